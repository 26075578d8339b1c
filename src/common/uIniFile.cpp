/*
 * Holds an INI file as a list of lines, each keeping its raw text, so lines that are never written
 * go back out unchanged. fromBytes decodes the bytes (UTF-8 first, then an optional legacy code
 * page) and classifies each line as a section, a key or other. Lookups scan m_lines from the top
 * and compare names case-insensitively, so the first match wins. A write replaces a key line in
 * place, inserts a new key after the last non-blank line of its section, or appends a new section.
 * load replaces the whole model, and toBytes/save emit every Raw followed by "\n".
 */
#include "uIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <climits>

namespace tavlo {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Only space and tab count as blanks; any other character, such as a form feed, stays part of a
// name or value.
QString trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The ICU names of the Windows code pages language files were written in.
const char* codecForCodePage(int codePage) {
    // An unknown number returns nullptr, and decodeText then makes no legacy attempt.
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    default:
        return nullptr;
    }
}

QString decodeText(const QByteArray& bytes, int legacyCodePage) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    // Stateless decoding takes the whole buffer at once, and hasError reports any invalid sequence
    // in it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    // Valid UTF-8 wins even when a legacy code page is given; plain ASCII always takes this path.
    if (!utf8.hasError()) return text;
    if (const char* name = codecForCodePage(legacyCodePage)) {
        QStringDecoder legacy(name, QStringDecoder::Flag::Stateless);
        if (legacy.isValid()) {
            QString t = legacy.decode(view);
            if (!legacy.hasError()) return t;
        }
    }
    // Reached when no codec is known for the page, the codec is invalid, or it also reports
    // errors.
    return text; // bad bytes became U+FFFD
}

} // namespace

// Rejects input with no digits after the sign or prefix ("", "-", "0x"), and any blank between the
// sign and the digits. A sign may come before a hex prefix: "-$10" gives -16.
std::optional<int> ParseIniInteger(const QString& text) {
    const QString t = trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    if (t.mid(i, 1) == u"$") {
        base = 16;
        i += 1;
    } else if (t.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    if (i == t.size()) return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return std::nullopt;
        v = v * base + d;
        // Stopping at INT_MAX + 1 keeps the long long from overflowing (at most 2^31 * 16 + 15)
        // and still lets "-2147483648" through. "$FFFFFFFF" stops here, so hex never wraps to a
        // negative value.
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    // "2147483648" passes the loop but fails here because it is not negated.
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

TIniFile TIniFile::fromBytes(const QByteArray& bytes, int legacyCodePage) {
    TIniFile ini;
    const QString text = decodeText(bytes, legacyCodePage);
    qsizetype start = 0;
    // A last line without "\n" is still read, and text ending in "\n" gives no extra empty line.
    // Empty text gives no lines at all.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        QStringView raw = QStringView(text).mid(start, end - start);
        if (raw.endsWith(u'\r')) raw.chop(1);
        start = end + 1;

        TLine line;
        line.Raw = raw.toString();
        const QString trimmed = trimBlanks(raw);
        // Without a "]" the name is the rest of the line: "[abc" names "abc". Anything after "]"
        // is ignored.
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            line.Kind = TLineKind::Section;
            line.Name = trimBlanks(QStringView(trimmed).mid(1, close < 0 ? -1 : close - 1));
        } else if (!trimmed.startsWith(u';')) {
            const qsizetype eq = trimmed.indexOf(u'=');
            // eq > 0 keeps a line such as "=x" (an empty key) as Other. The value keeps any later
            // "=".
            if (eq > 0) {
                line.Kind = TLineKind::Key;
                line.Name = trimBlanks(QStringView(trimmed).left(eq));
                line.Value = trimBlanks(QStringView(trimmed).mid(eq + 1));
            }
        }
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

bool TIniFile::load(const QString& path, int legacyCodePage, QString* error) {
    // Cleared first so that every failure below leaves an empty model.
    m_lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    if (f.size() > kMaxFileSize) {
        if (error) *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileSize);
        return false;
    }
    // Reads at most one byte past the limit, so a file that grew after the size check is still
    // refused.
    const QByteArray bytes = f.read(kMaxFileSize + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize) {
        if (error)
            *error = f.error() != QFileDevice::NoError ? f.errorString()
                                                       : QStringLiteral("file too large");
        return false;
    }
    *this = fromBytes(bytes, legacyCodePage);
    return true;
}

QByteArray TIniFile::toBytes() const {
    QString text;
    for (const TLine& l : m_lines) {
        text += l.Raw;
        text += u'\n';
    }
    // Always UTF-8, so a legacy-coded file is rewritten as UTF-8. A skipped byte-order mark is not
    // written back, "\r\n" becomes "\n", and the last line gains a "\n".
    return text.toUtf8();
}

bool TIniFile::save(const QString& path, QString* error) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        // Discards the temporary file, so the file at path is left untouched.
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

int TIniFile::findSection(const QString& section) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].Kind == TLineKind::Section && sameName(m_lines[i].Name, section))
            return static_cast<int>(i);
    return -1;
}

// Stops at the next section line, so a later section with the same name is never searched.
int TIniFile::findKey(int sectionLine, const QString& key) const {
    for (size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        const TLine& l = m_lines[i];
        if (l.Kind == TLineKind::Section) break;
        if (l.Kind == TLineKind::Key && sameName(l.Name, key)) return static_cast<int>(i);
    }
    return -1;
}

// Blank lines at the section's end are skipped, and comments count as non-blank. Example: [A],
// x=1, "", [B] gives 2, so a new key lands before the blank line that separates the sections.
int TIniFile::sectionInsertPoint(int sectionLine) const {
    int after = sectionLine + 1;
    for (size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        const TLine& l = m_lines[i];
        if (l.Kind == TLineKind::Section) break;
        if (!trimBlanks(l.Raw).isEmpty()) after = static_cast<int>(i) + 1;
    }
    return after;
}

std::optional<QString> TIniFile::value(const QString& section, const QString& key) const {
    const int s = findSection(section);
    if (s < 0) return std::nullopt;
    const int k = findKey(s, key);
    if (k < 0) return std::nullopt;
    return m_lines[k].Value;
}

QString TIniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

int TIniFile::readInteger(const QString& section, const QString& key, int def) const {
    const std::optional<QString> v = value(section, key);
    if (!v) return def;
    return ParseIniInteger(*v).value_or(def);
}

bool TIniFile::readBool(const QString& section, const QString& key, bool def) const {
    // A text such as "yes" is not a number and gives def; "0x0" gives false.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line break inside a value would start a new line that reads back as another key.
    QString v = value;
    // "\r\n" becomes two spaces.
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    // Raw is written with no blanks around "=". The value is trimmed as reading would trim it, so
    // value() returns what a fresh load would.
    TLine line{TLineKind::Key, key + u'=' + v, key, trimBlanks(v)};

    const int s = findSection(section);
    if (s < 0) {
        // A blank line goes before the new section unless the model is empty or its last line is
        // already blank.
        if (!m_lines.empty() && !trimBlanks(m_lines.back().Raw).isEmpty())
            m_lines.push_back(TLine{});
        m_lines.push_back(TLine{TLineKind::Section, u'[' + section + u']', section, {}});
        m_lines.push_back(std::move(line));
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // Rebuilding Raw drops whatever blanks or layout the old line had around "=".
        line.Raw = m_lines[k].Name + u'=' + v; // keep the key's spelling as the file has it
        line.Name = m_lines[k].Name;
        m_lines[k] = std::move(line);
        return;
    }
    m_lines.insert(m_lines.begin() + sectionInsertPoint(s), std::move(line));
}

void TIniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void TIniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Duplicates are removed without regard to case, and the first spelling is kept.
QStringList TIniFile::sections() const {
    QStringList out;
    for (const TLine& l : m_lines)
        if (l.Kind == TLineKind::Section && !out.contains(l.Name, Qt::CaseInsensitive))
            out << l.Name;
    return out;
}

QStringList TIniFile::keys(const QString& section) const {
    QStringList out;
    const int s = findSection(section);
    if (s < 0) return out;
    for (size_t i = s + 1; i < m_lines.size(); ++i) {
        const TLine& l = m_lines[i];
        if (l.Kind == TLineKind::Section) break;
        if (l.Kind == TLineKind::Key && !out.contains(l.Name, Qt::CaseInsensitive)) out << l.Name;
    }
    return out;
}

} // namespace tavlo
