// Interface texts by [section] and numeric key, with built-in English defaults, the choice of
// language file from the desktop's locale, and the dialog fonts that follow the language.
//
// Language files are INI files (see uIniFile.h) in the "Language" folder of the program data
// folder, UTF-8: "[Section]" lines and "key=text" lines, the key being the entry's number.
// A missing file, section or key gives the entry's built-in default; an empty value stays empty.
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <vector>

namespace tavlo {

struct TLangEntry {
    const char* Section;
    int Key;
    const char* Default; // UTF-8
};

// The entry table: every text the main program shows, with its English default.
const std::vector<TLangEntry>& LangEntries();

// The text of [section] key in the language chosen at start-up; the English default until a
// language file has been loaded, and for entries the file lacks. Section names compare without
// regard to letter case; an entry that is not in the table gives an empty text.
QString LangText(const char* section, int key);

// ---- Language ids ----------------------------------------------------------------------------
// Language ids are the 16-bit Windows language ids the language files are keyed by (1033 US
// English, 1036 French, 1041 Japanese, ...); they come from the desktop's locale.

constexpr uint16_t kLangEnglishUS = 1033;

// The locale name the desktop's programs use for their messages: the first non-empty one of
// LC_ALL, LC_MESSAGES and LANG; "C" when none is set.
QString MessagesLocaleName();

// Maps a POSIX locale name ("fr_FR.UTF-8", "pt_BR", "sr_RS@latin", "zh-TW", "de") to its
// language id. A language with an unlisted country takes the language's main id (fr_SN ->
// 1036); "C", "POSIX" and unknown languages give 1033.
uint16_t LanguageIdFromLocaleName(const QString& locale);

// The language id of the desktop, taken from MessagesLocaleName() at the first call and kept
// unchanged for the whole run.
uint16_t SystemLanguageId();

// The ANSI code page a Windows system of that language uses (932, 936, 949, 950, 874,
// 1250..1258; 1252 for the rest). The player chooses its language file by it.
int AnsiCodePage(uint16_t languageId);
int SystemCodePage();

// ---- Language files of the main program ------------------------------------------------------

// The language file for a language id: "French.lng", "Japanese.lng", "Korean.lng",
// "Portuguese.lng", "Chinese_Sim.lng", or "English.lng" for every other id.
QString LanguageFileName(uint16_t languageId);

// ProgramDataFolder() + "/Language".
QString LanguageFolder();

// The language id whose texts SelectLanguage serves for `id`: `id` when its language file exists
// in `languageFolder` (English always), else 1033.
uint16_t ServedLanguageId(uint16_t id, const QString& languageFolder);

// The code page a language file was written in on older systems ("Japanese.lng" 932, ...),
// used only to read a file that is not UTF-8.
int LanguageFileCodePage(const QString& fileName);

// Chooses the language for `id` and loads its texts (from LanguageFolder() unless a folder is
// given). A language is served only when its file exists; otherwise the texts are English and
// TextLanguageId() becomes 1033. Fonts and the other uses of SystemLanguageId() do not change.
// Call once at start-up, before the first window is created.
void SelectLanguage(uint16_t id);
void SelectLanguage(uint16_t id, const QString& languageFolder);

// The language id the texts were chosen by: SystemLanguageId() or 1033 after the fallback;
// 1033 before SelectLanguage.
uint16_t TextLanguageId();

// Fills LanguageTexts() from the file of `id`; entries the file lacks take their defaults.
void LoadLanguageTexts(uint16_t id);
void LoadLanguageTexts(uint16_t id, const QString& languageFolder);

// One text per entry of LangEntries(), in the same order.
const std::vector<QString>& LanguageTexts();

// The result of reading a language file against an entry table.
struct TLangFileTexts {
    QString Path;
    bool Found = false;         // the file exists and could be read
    std::vector<QString> Texts; // one per entry
    std::vector<bool> FromFile; // false where the entry took its default
};
// Reads `path` for every entry of `entries`. `legacyCodePage` decodes a file that is not UTF-8.
TLangFileTexts ReadLanguageFile(const std::vector<TLangEntry>& entries, const QString& path,
                                int legacyCodePage);

// ---- Fonts -----------------------------------------------------------------------------------

// The dialog font of a language: the face the program was designed with, its size in points and
// the character set, which picks the script variant of the fallback fonts (128 Japanese).
struct TLangFont {
    QString Name;
    int PointSize = 8;
    int CharSet = 0; // 0 ANSI, 1 default, 128 Shift-JIS
    bool operator==(const TLangFont&) const = default;
};

TLangFont LanguageFontFor(uint16_t languageId);
// A QFont of that face, with the faces of this desktop that stand in for it as fallbacks.
QFont MakeLanguageFont(const TLangFont& font);
// The dialog font of SystemLanguageId() (never TextLanguageId()).
QFont LanguageFont();

// Gives a window the dialog font of the system language; each window calls it when it is
// created or shown, before it becomes visible. Any widget type (anything with setFont).
template <class TWindow>
void ApplyLanguageFont(TWindow* window) {
    if (window) window->setFont(LanguageFont());
}

// ---- The player's texts ----------------------------------------------------------------------
// The player reads its own files ("English_p.lng", ...), chosen by the code page, with its own
// sections and keys; its defaults are empty.

const std::vector<TLangEntry>& PlayerLangEntries();

// 932 "Japanese_p.lng", 936 "Chinese_Sim_p.lng", 949 "Korean_p.lng", any other "English_p.lng".
QString PlayerLanguageFileName(int codePage);

// 932 "MS UI Gothic" 9 pt Shift-JIS, 936 "simsun" 9 pt default, other "Tahoma" 8 pt ANSI.
TLangFont PlayerLanguageFontFor(int codePage);
QFont PlayerLanguageFont(); // by SystemCodePage()

// Fills the player's texts from the file of `codePage` (from LanguageFolder() unless given).
void LoadPlayerLanguageTexts(int codePage);
void LoadPlayerLanguageTexts(int codePage, const QString& languageFolder);

// The player's text of [section] key; empty before LoadPlayerLanguageTexts, for an entry the
// file lacks, and for an entry not in the player's table.
QString PlayerLangText(const char* section, int key);

} // namespace tavlo
