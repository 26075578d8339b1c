// The settings record of the main program and its file, "~/Documents/Tavlo 4/Config.ini": read
// once at start (LoadSettings), written once at exit (SaveSettings). The player keeps its window
// position in the same file (LoadPlayerPosition / SavePlayerPosition).
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <climits>

namespace tavlo {

// Floating palette geometry the position defaults and the reset rule are made of.
constexpr int kFloatingPaletteSize = 185; // the round main palette is 185 x 185
constexpr int kFloatingRightOffset = 239; // default left = screen width - 239
constexpr int kFloatingDefaultTop = 27;

struct TSettings {
    // [Position]
    int FloatingX = 0; // left of the floating palette; the default depends on the screen
    int FloatingY = kFloatingDefaultTop;
    bool UseDual = false;
    // [Gallery] User: one "name|path" entry per clip-art folder of the user
    QStringList UserClipartFolders;
    // [Folder]
    QString DocFolder; // project open/save dialogs
    QString SaveNote;  // notes saved as pictures
    // [Record]
    QString RecordFolder;
    bool Nameing = false; // ask for a file name before recording
    QString RecordName;   // kept and written back; nothing uses it
    int ContentsType = 3; // 0 video, 1 voice, 2 screen, 3 ask each time
    int VideoDevice = 0;  // indices into the device lists; may point past their end
    int InputType = 0;
    QString VideoProfile; // ".prx" file name in "Video Profiles"
    int AudioDevice = 0;
    QString AudioProfile;
    int VideoPos =
        3; // camera preview corner: 0 upper left, 1 lower left, 2 upper right, 3 lower right
    // [Note]
    int NoteColor = 15; // index into the pen colour table (15 white)
    QString LogoFile;
    int LogoPos = 9; // 1..9; other values draw the logo at (0, 0)
    int LogoTrans = 255;
    QString BGFile;
    int BGTrans = 255;
    // [Pen]
    int PenColorIndex = 0;
    int PenWidth = 1; // written at exit; every start begins with 1
    std::array<int, 4> PresetPenWidth{1, 3, 7, 10};
    // [Option]
    bool ConfirmEraser = true; // Eraser: ask before erasing all
    bool ConfirmRecord = true; // Record: ask before recording
    bool UsePenOnlyDrawing = false;
    int ToolPos = 5; // toolbar position code: 1 bottom, 2 top, 3 left, 4 right, 0 and 5 floating
    bool RememberToolPos = true;
    bool ShowImportMsg = true;
    // [Position] of the player's control bar; -1 = not placed yet
    int PlayerLeft = -1;
    int PlayerTop = -1;

    bool operator==(const TSettings&) const = default;
};

// What LoadSettings needs to know about the screen: the default palette position hangs on its
// width, and a palette that was left far off screen is brought back.
struct TSettingsScreen {
    int ScreenWidth = 0;
    int PaletteWidth = kFloatingPaletteSize;
    int PaletteHeight = kFloatingPaletteSize;
};

// The desktop's Documents folder (the personal folder), "~/Documents" when the desktop names none.
QString PersonalFolder();
// PersonalFolder() + "/Tavlo 4" and the settings file in it.
QString SettingsFolder();
QString ConfigFilePath();

// Every value as a first start without a settings file has it.
TSettings DefaultSettings(int screenWidth);

// How a file was read: which keys were missing (and took their defaults) and which held a value
// that could not be used (text where a number belongs, a number out of range).
struct TSettingsReport {
    QString Path;
    bool FileFound = false;
    QString Error;         // why the file could not be read, when it exists
    QStringList Defaulted; // "Section/Key"
    QStringList Damaged;   // "Section/Key"
};

// Reads every key into a new record. A missing or unreadable file gives the defaults, a missing
// key or a damaged value gives that key's default; nothing is ever refused. PenWidth is always 1.
// A floating palette position more than one palette size left of or above the screen is reset
// to (screen width - 239, 27).
TSettings LoadSettings(const TSettingsScreen& screen, const QString& path = ConfigFilePath(),
                       TSettingsReport* report = nullptr);

// The palette position rule of LoadSettings on its own; true when it moved the palette.
bool ResetFloatingPosition(TSettings& settings, const TSettingsScreen& screen);

// At exit: stores the floating palette's position and the current pen width into the record,
// then writes every key. Keys are written in table order into a new file, and in place into an
// existing one, whose other lines stay as they are. The player's Left and Top are written only
// when the file lacks them: the player saves them itself, possibly after this program read the
// file. The folder is created when missing; the file is replaced atomically, so a failure leaves
// the previous file intact. Returns false with the reason in `error`.
bool SaveSettings(TSettings& settings, QPoint floatingPalette, int penWidth,
                  const QString& path = ConfigFilePath(), QString* error = nullptr);
// The writing part of SaveSettings, for a record that is already up to date.
bool WriteSettings(const TSettings& settings, const QString& path = ConfigFilePath(),
                   QString* error = nullptr);

// The player's control bar position ([Position] Left and Top; (-1, -1) when not saved or not
// readable), and its saving, which leaves every other key of the file alone.
QPoint LoadPlayerPosition(const QString& path = ConfigFilePath());
bool SavePlayerPosition(QPoint position, const QString& path = ConfigFilePath(),
                        QString* error = nullptr);

// The [Gallery] User value: entries split at ";" with leading blanks removed (empty entries
// dropped), and joined back with ";" and no trailing separator.
QStringList SplitGalleryUser(const QString& value);
QString JoinGalleryUser(const QStringList& entries);

// ---- The key table ---------------------------------------------------------------------------

enum TSettingFlag : unsigned {
    kSettingPlain = 0,
    kSettingReadIgnored = 1, // written, but the value read is not used ([Pen] Width)
    kSettingPlayerOwned = 2, // the player's keys ([Position] Left, Top)
    kSettingAlwaysZero = 4,  // written as 0 and never read ([Spot], [Warp])
};

struct TSettingInfo {
    const char* Section;
    const char* Key;
    int Min = INT_MIN; // integers outside [Min, Max] are damaged
    int Max = INT_MAX;
    unsigned Flags = kSettingPlain;
};

// Calls `visit(info, value)` for every key of the settings file in the order it is written,
// with a reference to its field (int, bool, QString or QStringList). The [Spot] and [Warp] keys
// come with a scratch int of 0. `S` is TSettings or const TSettings.
template <class S, class F>
void VisitSettings(S& s, F&& visit) {
    int zero = 0;
    visit(TSettingInfo{"Position", "FloatingX"}, s.FloatingX);
    visit(TSettingInfo{"Position", "FloatingY"}, s.FloatingY);
    visit(TSettingInfo{"Position", "UseDual"}, s.UseDual);
    visit(TSettingInfo{"Gallery", "User"}, s.UserClipartFolders);
    visit(TSettingInfo{"Folder", "DocFolder"}, s.DocFolder);
    visit(TSettingInfo{"Folder", "SaveNote"}, s.SaveNote);
    visit(TSettingInfo{"Record", "Folder"}, s.RecordFolder);
    visit(TSettingInfo{"Record", "Nameing"}, s.Nameing);
    visit(TSettingInfo{"Record", "Name"}, s.RecordName);
    visit(TSettingInfo{"Record", "ContentsType", 0, 3}, s.ContentsType);
    visit(TSettingInfo{"Record", "VideoDevice"}, s.VideoDevice);
    visit(TSettingInfo{"Record", "InputType"}, s.InputType);
    visit(TSettingInfo{"Record", "VideoProfile"}, s.VideoProfile);
    visit(TSettingInfo{"Record", "AudioDevice"}, s.AudioDevice);
    visit(TSettingInfo{"Record", "AudioProfile"}, s.AudioProfile);
    visit(TSettingInfo{"Record", "VideoPos", 0, 3}, s.VideoPos);
    visit(TSettingInfo{"Spot", "Color", 0, 0, kSettingAlwaysZero}, zero);
    visit(TSettingInfo{"Spot", "Trans", 0, 0, kSettingAlwaysZero}, zero);
    visit(TSettingInfo{"Spot", "Size", 0, 0, kSettingAlwaysZero}, zero);
    visit(TSettingInfo{"Warp", "Color", 0, 0, kSettingAlwaysZero}, zero);
    visit(TSettingInfo{"Warp", "Trans", 0, 0, kSettingAlwaysZero}, zero);
    visit(TSettingInfo{"Note", "Color", 0, 15}, s.NoteColor); // the 16 plain note colours
    visit(TSettingInfo{"Note", "LogoFile"}, s.LogoFile);
    visit(TSettingInfo{"Note", "LogoPos"}, s.LogoPos);
    visit(TSettingInfo{"Note", "LogoTrans", 0, 255}, s.LogoTrans);
    visit(TSettingInfo{"Note", "BGFile"}, s.BGFile);
    visit(TSettingInfo{"Note", "BGTrans", 0, 255}, s.BGTrans);
    visit(TSettingInfo{"Pen", "Color", 0, 16}, s.PenColorIndex); // 16 = automatic colour
    visit(TSettingInfo{"Pen", "Width", 1, 10, kSettingReadIgnored}, s.PenWidth);
    visit(TSettingInfo{"Pen", "FPenWidth1", 1, 10}, s.PresetPenWidth[0]);
    visit(TSettingInfo{"Pen", "FPenWidth2", 1, 10}, s.PresetPenWidth[1]);
    visit(TSettingInfo{"Pen", "FPenWidth3", 1, 10}, s.PresetPenWidth[2]);
    visit(TSettingInfo{"Pen", "FPenWidth4", 1, 10}, s.PresetPenWidth[3]);
    visit(TSettingInfo{"Option", "Eraser"}, s.ConfirmEraser);
    visit(TSettingInfo{"Option", "Record"}, s.ConfirmRecord);
    visit(TSettingInfo{"Option", "UsePenOnlyDrawing"}, s.UsePenOnlyDrawing);
    visit(TSettingInfo{"Option", "ToolPos", 0, 5}, s.ToolPos);
    visit(TSettingInfo{"Option", "RememberToolPos"}, s.RememberToolPos);
    visit(TSettingInfo{"Option", "ShowImportMsg"}, s.ShowImportMsg);
    visit(TSettingInfo{"Position", "Left", INT_MIN, INT_MAX, kSettingPlayerOwned}, s.PlayerLeft);
    visit(TSettingInfo{"Position", "Top", INT_MIN, INT_MAX, kSettingPlayerOwned}, s.PlayerTop);
}

} // namespace tavlo
