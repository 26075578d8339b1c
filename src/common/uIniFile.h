// INI text files with the semantics of the classic profile-file interface, which the settings
// file and the language files were designed around:
//   - section and key names are compared without regard to letter case;
//   - the first section of a name and, inside it, the first key of a name win; later duplicates
//     are kept in the file but never read or written;
//   - a line is "key=text": the text is everything after the first "=", with the blanks around
//     key and text removed; there is no escaping and no quoting, so a text is one line as written;
//   - lines before the first section, lines without "=" and comment lines (";" first) are kept
//     as they are and never read.
// Numbers are read and written with fixed rules (decimal, "C" locale), never the user's locale.
// Writing keeps every other line of the file where it was; a new key goes to the end of its
// section and a new section to the end of the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavlo {

class TIniFile {
public:
    // Files larger than this are refused as damaged: a settings or language file is a few KiB.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    TIniFile() = default;

    // Parses text that is UTF-8 (a leading byte-order mark is skipped). Text that is not valid
    // UTF-8 is decoded with `legacyCodePage` when one is given and known (a Windows code page
    // number such as 1252 or 932: language files written on older systems), else with U+FFFD
    // for every bad byte.
    static TIniFile fromBytes(const QByteArray& bytes, int legacyCodePage = 0);

    // Reads `path`. A missing, unreadable or oversized file leaves an empty file model and
    // returns false with the reason in `error` (when given); the caller then uses its defaults.
    bool load(const QString& path, int legacyCodePage = 0, QString* error = nullptr);

    // The file model as UTF-8 text with "\n" line ends.
    QByteArray toBytes() const;

    // Writes the file model to `path` atomically: a temporary file in the same folder is
    // written, flushed and renamed over `path`, so a crash leaves either the old or the new
    // file, never a truncated one. The folder must exist. Returns false with the reason.
    bool save(const QString& path, QString* error = nullptr) const;

    // The text of [section] key, or nothing when the section or the key is missing. An empty
    // value ("key=") is an empty string, not nothing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const {
        return value(section, key).has_value();
    }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A missing key or a text that is not a whole number in range gives `def`.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Booleans are integers; any non-zero number is true.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Section names in file order (first occurrences only), and the keys of a section.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine {
        TLineKind Kind = TLineKind::Other;
        QString Raw;   // the line as read, written back unchanged unless its value is set
        QString Name;  // section or key name, trimmed
        QString Value; // keys only, trimmed
    };

    // Index of the first line "[section]", or -1.
    int findSection(const QString& section) const;
    // Index of the first line "key=..." in the section starting at `sectionLine`, or -1.
    int findKey(int sectionLine, const QString& key) const;
    // One past the last key or other non-blank line of the section starting at `sectionLine`.
    int sectionInsertPoint(int sectionLine) const;

    std::vector<TLine> m_lines;
};

// Parses a whole number as the settings file stores it: optional blanks, an optional sign and
// decimal digits, or a hexadecimal number written "$1F" or "0x1F"; nothing else, and nothing
// outside the 32-bit range.
std::optional<int> ParseIniInteger(const QString& text);

} // namespace tavlo
