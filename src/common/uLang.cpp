/*
 * Holds the interface texts of the main program and of the player in one program-wide state,
 * looked up by section and numeric key. Both text vectors start as the tables' built-in defaults.
 * SelectLanguage and the Load functions replace a whole vector with ReadLanguageFile's result,
 * entry for entry in table order. LangText and PlayerLangText find an entry's index through a hash
 * built once per table, then read the text at that index, so each vector must keep its table's
 * length and order. Separate functions map a language id or code page to a dialog font, and
 * MakeLanguageFont adds fallback families.
 */
#include "uLang.h"

#include "uHelpers.h"
#include "uIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstring>

namespace tavlo {

namespace {

// Where an entry sits in its table, by key; sections are compared on lookup. The keys of each
// table are unique, so one key finds at most one entry.
class TEntryIndex {
public:
    // QHash::insert replaces the value of a repeated key, so the index relies on the keys being
    // unique.
    explicit TEntryIndex(const std::vector<TLangEntry>& entries) {
        for (size_t i = 0; i < entries.size(); ++i)
            m_byKey.insert(entries[i].Key, static_cast<int>(i));
    }
    int find(const std::vector<TLangEntry>& entries, const char* section, int key) const {
        const auto it = m_byKey.constFind(key);
        // A missing key or a null section gives -1 before qstricmp is reached. A key found under
        // another section also gives -1, and the caller then returns an empty text.
        if (it == m_byKey.cend() || !section) return -1;
        // qstricmp ignores letter case, so "main" finds an entry of section "Main".
        return qstricmp(entries[*it].Section, section) == 0 ? *it : -1;
    }

private:
    QHash<int, int> m_byKey;
};

const TEntryIndex& mainIndex() {
    // Built on the first lookup. The stored positions index into the same vector that
    // LangEntries() returns.
    static const TEntryIndex index(LangEntries());
    return index;
}

const TEntryIndex& playerIndex() {
    static const TEntryIndex index(PlayerLangEntries());
    return index;
}

// One text per entry, in table order, so the index from TEntryIndex picks the matching text.
std::vector<QString> defaultsOf(const std::vector<TLangEntry>& entries) {
    std::vector<QString> texts;
    texts.reserve(entries.size());
    for (const TLangEntry& e : entries)
        texts.push_back(QString::fromUtf8(e.Default));
    return texts;
}

// Program-wide state: filled once at start-up on the user-interface thread, read afterwards.
struct TLangState {
    // These initialisers run when state() first builds the object, so lookups give the defaults
    // before any file is loaded.
    std::vector<QString> Texts = defaultsOf(LangEntries());
    uint16_t TextLanguageId = kLangEnglishUS;
    std::vector<QString> PlayerTexts = defaultsOf(PlayerLangEntries());
};

TLangState& state() {
    static TLangState s;
    return s;
}

QString joinPath(const QString& folder, const QString& name) {
    // QDir::filePath adds the separator between folder and name.
    return QDir(folder).filePath(name);
}

} // namespace

QString LangText(const char* section, int key) {
    const int i = mainIndex().find(LangEntries(), section, key);
    return i < 0 ? QString() : state().Texts[i];
}

QString LanguageFileName(uint16_t id) {
    // Several ids share one file. For example, 1036 and 3084 both give "French.lng".
    switch (id) {
    case 1036:
    case 2060:
    case 3084:
    case 4108:
    case 5132:
    case 6156:
        return QStringLiteral("French.lng");
    case 1041:
        return QStringLiteral("Japanese.lng");
    case 1042:
        return QStringLiteral("Korean.lng");
    case 1046:
    case 2070:
        return QStringLiteral("Portuguese.lng");
    case 2052:
    case 4100:
        return QStringLiteral("Chinese_Sim.lng");
    default:
        return QStringLiteral("English.lng");
    }
}

int LanguageFileCodePage(const QString& fileName) {
    // The match is by prefix, so "Japanese_p.lng" also gets 932 and the player's files are decoded
    // the same way.
    if (fileName.startsWith(u"Japanese")) return 932;
    if (fileName.startsWith(u"Korean")) return 949;
    if (fileName.startsWith(u"Chinese_Sim")) return 936;
    return 1252;
}

uint16_t ServedLanguageId(uint16_t id, const QString& languageFolder) {
    // The English file is the fallback itself: it is served with or without a file.
    const QString file = LanguageFileName(id);
    // The files are compared by name. An id whose file is "English.lng", such as 1031, is
    // therefore returned unchanged rather than as 1033.
    if (file != LanguageFileName(kLangEnglishUS) &&
        !QFileInfo(joinPath(languageFolder, file)).isFile())
        return kLangEnglishUS;
    return id;
}

QString LanguageFolder() {
    return joinPath(ProgramDataFolder(), QStringLiteral("Language"));
}

TLangFileTexts ReadLanguageFile(const std::vector<TLangEntry>& entries, const QString& path,
                                int legacyCodePage) {
    TLangFileTexts r;
    r.Path = path;
    TIniFile ini;
    // When the file is missing, load is not called; any entry whose value is absent below takes
    // its default.
    r.Found = QFileInfo(path).isFile() && ini.load(path, legacyCodePage);
    r.Texts.reserve(entries.size());
    r.FromFile.reserve(entries.size());
    for (const TLangEntry& e : entries) {
        const std::optional<QString> v =
            ini.value(QString::fromUtf8(e.Section), QString::number(e.Key));
        // A value present but empty stays empty; only an absent value takes the default.
        r.Texts.push_back(v ? *v : QString::fromUtf8(e.Default));
        r.FromFile.push_back(v.has_value());
    }
    return r;
}

void SelectLanguage(uint16_t id) {
    SelectLanguage(id, LanguageFolder());
}

void SelectLanguage(uint16_t id, const QString& languageFolder) {
    // The fallback is applied before storing, so TextLanguageId names the id whose file is read
    // next.
    id = ServedLanguageId(id, languageFolder);
    state().TextLanguageId = id;
    LoadLanguageTexts(id, languageFolder);
}

uint16_t TextLanguageId() {
    return state().TextLanguageId;
}

void LoadLanguageTexts(uint16_t id) {
    LoadLanguageTexts(id, LanguageFolder());
}

void LoadLanguageTexts(uint16_t id, const QString& languageFolder) {
    const QString file = LanguageFileName(id);
    // The whole vector is replaced with one text per LangEntries() entry, which keeps it aligned
    // with mainIndex().
    state().Texts =
        ReadLanguageFile(LangEntries(), joinPath(languageFolder, file), LanguageFileCodePage(file))
            .Texts;
}

const std::vector<QString>& LanguageTexts() {
    return state().Texts;
}

// ---- Fonts ----

TLangFont LanguageFontFor(uint16_t id) {
    // 1042 is not listed, so Korean takes Tahoma 8 pt ANSI and relies on the fallback faces.
    switch (id) {
    case 1036:
    case 2060:
    case 3084:
    case 4108:
    case 5132:
    case 6156:
    case 1046:
    case 2070:
        return {QStringLiteral("Tahoma"), 8, 1};
    case 1041:
        return {QStringLiteral("MS UI Gothic"), 9, 128};
    case 2052:
    case 4100:
        return {QStringLiteral("simsun"), 9, 1};
    default:
        return {QStringLiteral("Tahoma"), 8, 0};
    }
}

QFont MakeLanguageFont(const TLangFont& f) {
    // The designed faces are rarely installed here; the faces after them stand in, in the
    // script variant the character set asks for (Han characters differ between Japanese and
    // Chinese). Qt's own fallback still covers any script these lack, e.g. Korean.
    QStringList families{f.Name};
    // Charset 128 adds Japanese faces, and a "simsun" name adds simplified Chinese ones. Every
    // font ends with the three general faces, e.g. 2052 gives simsun, Noto Sans CJK SC, WenQuanYi
    // Micro Hei, DejaVu Sans, Noto Sans, Liberation Sans.
    if (f.CharSet == 128) {
        families << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("IPAGothic")
                 << QStringLiteral("VL Gothic");
    } else if (f.Name.compare(u"simsun", Qt::CaseInsensitive) == 0) {
        families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Micro Hei");
    }
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Noto Sans")
             << QStringLiteral("Liberation Sans");
    QFont font;
    font.setFamilies(families);
    font.setPointSize(f.PointSize);
    // Lets Qt choose a sans-serif face when none of the listed families is installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont LanguageFont() {
    // Follows SystemLanguageId, so the font stays that of the desktop even when the texts fell
    // back to English.
    return MakeLanguageFont(LanguageFontFor(SystemLanguageId()));
}

// ---- The player ----

QString PlayerLanguageFileName(int codePage) {
    switch (codePage) {
    case 932:
        return QStringLiteral("Japanese_p.lng");
    case 936:
        return QStringLiteral("Chinese_Sim_p.lng");
    case 949:
        return QStringLiteral("Korean_p.lng");
    default:
        return QStringLiteral("English_p.lng");
    }
}

TLangFont PlayerLanguageFontFor(int codePage) {
    // 949 is not listed, so Korean gets Tahoma 8 pt ANSI even though it has its own player file.
    switch (codePage) {
    case 932:
        return {QStringLiteral("MS UI Gothic"), 9, 128};
    case 936:
        return {QStringLiteral("simsun"), 9, 1};
    default:
        return {QStringLiteral("Tahoma"), 8, 0};
    }
}

QFont PlayerLanguageFont() {
    return MakeLanguageFont(PlayerLanguageFontFor(SystemCodePage()));
}

void LoadPlayerLanguageTexts(int codePage) {
    LoadPlayerLanguageTexts(codePage, LanguageFolder());
}

void LoadPlayerLanguageTexts(int codePage, const QString& languageFolder) {
    const QString file = PlayerLanguageFileName(codePage);
    // The result has one text per PlayerLangEntries() entry, which keeps it aligned with
    // playerIndex().
    state().PlayerTexts = ReadLanguageFile(PlayerLangEntries(), joinPath(languageFolder, file),
                                           LanguageFileCodePage(file))
                              .Texts;
}

QString PlayerLangText(const char* section, int key) {
    const int i = playerIndex().find(PlayerLangEntries(), section, key);
    // The index is only valid because PlayerTexts was filled from the same table in the same
    // order.
    return i < 0 ? QString() : state().PlayerTexts[i];
}

} // namespace tavlo
