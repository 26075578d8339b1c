/*
 * Maps the settings record to its INI file through the key table that VisitSettings walks. Loading
 * starts from the defaults, lays each usable key over them, and notes missing and damaged keys in
 * a report. Writing loads the existing file first, so foreign lines and keys the player already
 * saved survive, then fills in every key. The player's position functions read and write only
 * [Position] Left and Top of the same file. Every folder path is built from the user's Documents
 * folder.
 */
#include "uSettings.h"

#include "uIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <type_traits>

namespace tavlo {

namespace {

// Report entries take the form "Section/Key", for example "Note/Color".
QString keyName(const TSettingInfo& k) {
    return QString::fromLatin1(k.Section) + u'/' + QString::fromLatin1(k.Key);
}

// Reads the file for an update. A file that cannot be read is rewritten from the record alone,
// which is what the program would hold after starting with it.
TIniFile readForUpdate(const QString& path) {
    TIniFile ini;
    ini.load(path);
    return ini;
}

// Every missing parent folder is created before saving, so the first save into a fresh Documents
// folder does not fail.
bool saveCreatingFolder(const TIniFile& ini, const QString& path, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    return ini.save(path, error);
}

} // namespace

QString PersonalFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the desktop names no Documents folder, the code falls back to one under the home
    // directory; cleanPath normalises separators and trailing slashes.
    if (documents.isEmpty()) documents = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(documents);
}

QString SettingsFolder() {
    return PersonalFolder() + QStringLiteral("/Tavlo 4");
}

QString ConfigFilePath() {
    return SettingsFolder() + QStringLiteral("/Config.ini");
}

TSettings DefaultSettings(int screenWidth) {
    TSettings s;
    // On a 1920-pixel-wide screen the palette starts at left 1920 - 239 = 1681 and top 27.
    s.FloatingX = screenWidth - kFloatingRightOffset;
    s.FloatingY = kFloatingDefaultTop;
    const QString folder = SettingsFolder();
    s.DocFolder = folder + QStringLiteral("/Tavlo Prj");
    s.SaveNote = folder + QStringLiteral("/Saved Notes");
    s.RecordFolder = folder + QStringLiteral("/Tavlo Contents");
    return s;
}

QStringList SplitGalleryUser(const QString& value) {
    QStringList entries;
    // For example, "a|x;  b|y;;   " gives ["a|x", "b|y"]. Only leading spaces are stripped, and
    // parts made only of spaces are dropped.
    for (const QString& part : value.split(u';')) {
        qsizetype b = 0;
        while (b < part.size() && part[b] == u' ')
            ++b;
        if (b < part.size()) entries << part.mid(b);
    }
    return entries;
}

QString JoinGalleryUser(const QStringList& entries) {
    return entries.join(u';');
}

bool ResetFloatingPosition(TSettings& s, const TSettingsScreen& screen) {
    // The palette is reset when either coordinate lies more than one palette size off the left or
    // top edge. With size 185, X = -200 resets and X = -185 stays. The right and bottom edges are
    // not checked.
    if (s.FloatingX >= -screen.PaletteWidth && s.FloatingY >= -screen.PaletteHeight) return false;
    s.FloatingX = screen.ScreenWidth - kFloatingRightOffset;
    s.FloatingY = kFloatingDefaultTop;
    return true;
}

TSettings LoadSettings(const TSettingsScreen& screen, const QString& path,
                       TSettingsReport* report) {
    TSettingsReport local;
    // Without a caller's report, a local one absorbs the bookkeeping so the code below can always
    // write into r. It is cleared first so no entries from an earlier call remain.
    TSettingsReport& r = report ? *report : local;
    r = TSettingsReport{};
    r.Path = path;

    TSettings s = DefaultSettings(screen.ScreenWidth);
    TIniFile ini;
    QString error;
    r.FileFound = QFileInfo::exists(path);
    // A read error is recorded only for a file that exists; a missing file is an ordinary first
    // start and just yields the defaults.
    if (!ini.load(path, 0, &error) && r.FileFound) r.Error = error;

    VisitSettings(s, [&](const TSettingInfo& k, auto& value) {
        using T = std::decay_t<decltype(value)>;
        // The [Spot] and [Warp] keys are skipped before the lookup, so they never show up as
        // Defaulted or Damaged.
        if (k.Flags & kSettingAlwaysZero) return;
        const std::optional<QString> text =
            ini.value(QString::fromLatin1(k.Section), QString::fromLatin1(k.Key));
        if (!text) {
            r.Defaulted << keyName(k);
            return;
        }
        // [Pen] Width counts as present, so it is not listed as Defaulted, but its value is thrown
        // away.
        if (k.Flags & kSettingReadIgnored) return;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>) {
            const std::optional<int> n = ParseIniInteger(*text);
            // Bools accept any integer, with nonzero meaning true. Ints must also lie in [Min,
            // Max], so ContentsType "7" is Damaged and keeps its default of 3.
            const bool usable = n && (std::is_same_v<T, bool> || (*n >= k.Min && *n <= k.Max));
            if (!usable) {
                r.Damaged << keyName(k);
                return;
            }
            if constexpr (std::is_same_v<T, bool>)
                value = *n != 0;
            else
                value = *n;
        } else if constexpr (std::is_same_v<T, QString>) {
            value = *text;
        } else {
            static_assert(std::is_same_v<T, QStringList>);
            value = SplitGalleryUser(*text);
        }
    });
    // Whatever the file holds, each start begins with pen width 1.
    s.PenWidth = 1;
    // Its return value is not needed here; the report does not record the move.
    ResetFloatingPosition(s, screen);
    return s;
}

bool WriteSettings(const TSettings& s, const QString& path, QString* error) {
    TIniFile ini = readForUpdate(path);
    VisitSettings(s, [&](const TSettingInfo& k, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        const QString section = QString::fromLatin1(k.Section), key = QString::fromLatin1(k.Key);
        // The player writes its own Left and Top, possibly after this program read the file. The
        // record's copies are written only into a file that lacks them, so the player's newer
        // values are not overwritten.
        if ((k.Flags & kSettingPlayerOwned) && ini.contains(section, key)) return;
        // The [Spot] and [Warp] keys arrive as the scratch int, so they go out through
        // writeInteger as 0.
        if constexpr (std::is_same_v<T, bool>)
            ini.writeBool(section, key, value);
        else if constexpr (std::is_same_v<T, int>)
            ini.writeInteger(section, key, value);
        else if constexpr (std::is_same_v<T, QString>)
            ini.writeString(section, key, value);
        else
            ini.writeString(section, key, JoinGalleryUser(value));
    });
    return saveCreatingFolder(ini, path, error);
}

bool SaveSettings(TSettings& s, QPoint floatingPalette, int penWidth, const QString& path,
                  QString* error) {
    // The caller's record is changed as well as the file, so it matches what was written.
    s.FloatingX = floatingPalette.x();
    s.FloatingY = floatingPalette.y();
    s.PenWidth = penWidth;
    return WriteSettings(s, path, error);
}

QPoint LoadPlayerPosition(const QString& path) {
    TIniFile ini;
    ini.load(path);
    // Each coordinate falls back to -1, meaning not placed, when the file or key is missing or
    // unreadable.
    return {ini.readInteger(QStringLiteral("Position"), QStringLiteral("Left"), -1),
            ini.readInteger(QStringLiteral("Position"), QStringLiteral("Top"), -1)};
}

bool SavePlayerPosition(QPoint position, const QString& path, QString* error) {
    TIniFile ini = readForUpdate(path);
    ini.writeInteger(QStringLiteral("Position"), QStringLiteral("Left"), position.x());
    ini.writeInteger(QStringLiteral("Position"), QStringLiteral("Top"), position.y());
    return saveCreatingFolder(ini, path, error);
}

} // namespace tavlo
