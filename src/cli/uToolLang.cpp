/*
 * Prints one JSON object naming the language the tool settles on and the texts that language would
 * show. RunLang parses the arguments and takes the language id from a number, a locale name or the
 * system. It then takes one of two paths: the main program's file chosen through ServedLanguageId,
 * or the player's file chosen by the id's ANSI code page. Either way the file is read against its
 * entry table, and the helpers above write the font and every entry.
 */
#include "uToolLang.h"

#include "uJsonWriter.h"
#include "uLang.h"

#include <QDir>
#include <QString>

namespace tavlo::cli {

namespace {

constexpr const char* kUsage = "usage: TavloTool lang [ID|LOCALE] [--player] [--folder DIR]\n";

std::string utf8(const QString& s) {
    return s.toStdString();
}

void font(TJsonWriter& j, const TLangFont& f) {
    j.key("font").beginObject();
    j.key("name").value(utf8(f.Name));
    j.key("pointSize").value(f.PointSize);
    j.key("charSet").value(f.CharSet);
    j.endObject();
}

// Writes the count of entries not taken from the file, then one object per table entry. Texts and
// FromFile are indexed by table position, so they must match the table's length. A table of 3 with
// FromFile {true, false, false} gives missingKeys 2.
void entries(TJsonWriter& j, const std::vector<TLangEntry>& table, const TLangFileTexts& texts) {
    int missing = 0;
    for (bool b : texts.FromFile)
        missing += b ? 0 : 1;
    j.key("missingKeys").value(missing);
    j.key("entries").beginArray();
    for (size_t i = 0; i < table.size(); ++i) {
        j.beginObject();
        j.key("section").value(table[i].Section);
        j.key("key").value(table[i].Key);
        j.key("text").value(utf8(texts.Texts[i]));
        j.key("fromFile").value(static_cast<bool>(texts.FromFile[i]));
        j.endObject();
    }
    j.endArray();
}

} // namespace

int RunLang(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string idText;
    bool player = false;
    QString folder = LanguageFolder();
    // Only the first bare word is taken as the id or locale. A second bare word, an unknown
    // option, or --folder as the last word prints the usage text and returns 2.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--player") {
            player = true;
        } else if (args[i] == "--folder" && i + 1 < args.size()) {
            folder = QDir(QString::fromStdString(args[++i])).absolutePath();
        } else if (!args[i].empty() && args[i][0] != '-' && idText.empty()) {
            idText = args[i];
        } else {
            err << kUsage;
            return 2;
        }
    }

    // A number is a language id; anything else a locale name such as ja_JP.UTF-8.
    uint16_t id = SystemLanguageId();
    const char* source = "locale";
    if (!idText.empty()) {
        const QString t = QString::fromStdString(idText);
        bool isNumber = false;
        const uint n = t.toUInt(&isNumber);
        if (isNumber) {
            // toUInt accepts 0 and values wider than 16 bits, so an input such as 70000 is refused
            // here rather than truncated by the cast below.
            if (n == 0 || n > 0xFFFF) {
                err << "TavloTool: language id " << idText << " is not between 1 and 65535\n";
                return 2;
            }
            id = static_cast<uint16_t>(n);
            source = "argument";
        } else {
            id = LanguageIdFromLocaleName(t);
            source = "argument";
        }
    }

    TJsonWriter j;
    j.beginObject();
    j.key("languageId").value(static_cast<uint32_t>(id));
    j.key("from").value(source);
    // The locale name is reported only when no argument was given, since only then did it decide
    // the id.
    if (idText.empty()) j.key("locale").value(utf8(MessagesLocaleName()));
    if (!player) {
        // The file follows the id ServedLanguageId returns for this folder, written as
        // textLanguageId beside the id asked for. The font still follows the id asked for.
        const uint16_t textId = ServedLanguageId(id, folder);
        const QString file = LanguageFileName(textId);
        const TLangFileTexts texts = ReadLanguageFile(LangEntries(), QDir(folder).filePath(file),
                                                      LanguageFileCodePage(file));
        j.key("textLanguageId").value(static_cast<uint32_t>(textId));
        j.key("file").value(utf8(file));
        j.key("path").value(utf8(texts.Path));
        j.key("found").value(texts.Found);
        font(j, LanguageFontFor(id));
        entries(j, LangEntries(), texts);
    } else {
        // The player picks both its file and its font by ANSI code page rather than by language
        // id.
        const int codePage = AnsiCodePage(id);
        const QString file = PlayerLanguageFileName(codePage);
        const TLangFileTexts texts = ReadLanguageFile(
            PlayerLangEntries(), QDir(folder).filePath(file), LanguageFileCodePage(file));
        j.key("codePage").value(codePage);
        j.key("file").value(utf8(file));
        j.key("path").value(utf8(texts.Path));
        j.key("found").value(texts.Found);
        font(j, PlayerLanguageFontFor(codePage));
        entries(j, PlayerLangEntries(), texts);
    }
    j.endObject();
    out << j.str() << '\n';
    return 0;
}

} // namespace tavlo::cli
