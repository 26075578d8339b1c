// TfrmConfig: the settings dialog (main menu "Configuration"), with its pages Folder, Pen, Note,
// Dual Monitor, Record, Volume, Option and About, and the whole settings command around it
// (ShowSettingsDialog): the palette lowered, the checks on OK, the copy into the settings record
// and what the canvas must redo afterwards.
#pragma once

#include "uCanvasState.h"
#include "uConfigRules.h"
#include "uSettings.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tavlo {

// What the dialog shows that is not in the settings record.
struct TConfigEnvironment {
    QStringList VideoDevices; // capture device names, by their settings index
    QStringList AudioDevices;
    // The inputs (crossbar inputs) of a video device; none when unset.
    std::function<QStringList(int device)> VideoInputs;
    // The folder holding "Video Profiles" and "Audio Profiles" (the program's data folder).
    QString ProfilesFolder;
    int MonitorCount = 1;
    // While the screen is recorded the recording folder is locked.
    TRecordState RecordState = TRecordState::None;
    TToolbarPosition ToolbarPosition = TToolbarPosition::Floating; // the position in use
    QSize CanvasSize{1920, 1080};
    QString Version; // the program's version; the application's when empty
    // The playback and microphone volumes (0..100). Unset, or a read that gives nothing, leaves
    // the bar disabled with the message of a machine without a working sound card or
    // microphone.
    std::function<std::optional<int>()> ReadSoundVolume;
    std::function<std::optional<int>()> ReadMicVolume;
    std::function<void(int)> WriteSoundVolume;
    std::function<void(int)> WriteMicVolume;
};

// The environment this desktop gives: its monitors, the primary screen's size as the canvas
// size, the program's data folder for the profiles and the application's version. The canvas
// adds the device lists, the recording state, the toolbar position and the volume controls.
TConfigEnvironment DesktopConfigEnvironment();

class TfrmConfig : public QDialog {
    Q_OBJECT

public:
    TfrmConfig(const TSettings& settings, const TConfigEnvironment& env, QWidget* parent = nullptr);

    // The canvas's message helper for the checks on OK; a plain message box when unset.
    std::function<void(const QString&)> ShowMessage;

    // The dialog's values as a settings record (fields the dialog does not show keep the values
    // it was opened with), and the chosen toolbar position code.
    TSettings Values() const;
    TToolbarPosition ChosenToolbarPosition() const;

    QWidget* Page(TConfigPage page) const;

    // OK: the checks in their order; on a problem its message is shown, its page comes up with
    // the field focused, and the dialog stays open.
    void accept() override;

    QTabWidget* pc;
    QWidget* tsFolder;
    QWidget* tsPen;
    QWidget* tsNote;
    QWidget* tsDual;
    QWidget* tsRecord;
    QWidget* tsVolume;
    QWidget* tsOption;
    QWidget* tsAbout;
    // Folder
    QLineEdit* edtDocFolder;
    QPushButton* btnDocFolder;
    // Pen
    std::array<QSpinBox*, 4> udFPenWidth{};
    // Note
    QComboBox* cbNoteColor;
    QLineEdit* edtBGFile;
    QPushButton* btnBGFile;
    QPushButton* btnBGClear;
    QSlider* tbBGTrans;
    QLabel* lblBGTransValue;
    QLineEdit* edtLogoFile;
    QPushButton* btnLogoFile;
    QPushButton* btnLogoClear;
    std::array<QToolButton*, 9> btnLogoPos{};
    QButtonGroup* grpLogoPos;
    QSlider* tbLogoTrans;
    QLabel* lblLogoTransValue;
    QPushButton* btnPreview;
    // Dual Monitor
    QCheckBox* chkUseDual;
    // Record
    QComboBox* cbContentsType;
    QComboBox* cbVideoDevice;
    QComboBox* cbInputType;
    QComboBox* cbVideoProfile;
    QComboBox* cbAudioDevice;
    QComboBox* cbAudioProfile;
    QComboBox* cbVideoPos;
    QLabel* lblNoVideo; // shown when there is no camera
    QLabel* lblNoAudio; // shown when there is no microphone
    QLineEdit* edtRecFolder;
    QPushButton* btnRecFolder;
    QCheckBox* chkRecord;
    QCheckBox* chkConfirmRec;
    // Volume
    QSlider* tbSound;
    QSlider* tbMic;
    QLabel* lblSoundError;
    QLabel* lblMicError;
    // Option
    QCheckBox* chkConfirmEraser;
    QRadioButton* rbTop;
    QRadioButton* rbBottom;
    QRadioButton* rbRight;
    QRadioButton* rbLeft;
    QRadioButton* rbFloating;
    QCheckBox* chkToolPos;
    QCheckBox* chkShowImportMsg;
    // About
    QLabel* lblVersion;
    // Buttons
    QPushButton* btnKeyboard;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    QWidget* buildFolderPage();
    QWidget* buildPenPage();
    QWidget* buildNotePage();
    QWidget* buildDualPage();
    QWidget* buildRecordPage();
    QWidget* buildVolumePage();
    QWidget* buildOptionPage();
    QWidget* buildAboutPage();
    void fill();
    void fillInputs(int device);
    void message(const QString& text);
    void chooseFolder(QLineEdit* edit);
    void choosePicture(QLineEdit* edit, const QString& caption);
    void showPreview();
    void startKeyboard();
    QRadioButton* radioOfNumber(int number) const;

    TSettings m_settings;
    TConfigEnvironment m_env;
};

// What the canvas does around the dialog; every hook may be left unset.
struct TSettingsDialogHooks {
    std::function<void()> ResetZoom;        // back to 100 % first
    std::function<void()> StoreCurrentNote; // the note on screen into the note cache
    std::function<void(bool on)> SetPaletteTopmost;
    std::function<void(const QString&)> ShowMessage; // the canvas's message helper
    std::function<int()> NoteCount;
    // Blank notes and cached notes; without progress hooks a progress window of our own shows.
    TNoteRepaintHooks Notes;
    std::function<void(TToolbarPosition position)> SetToolbarPosition; // stores ToolPos again
    std::function<void()> RefreshNoteTools; // the current note and its tools anew
    TObjectList* Objects = nullptr;         // Reserved24 on a note colour change
};

// The copy-back of an accepted dialog with the hourglass cursor: settings record, note
// re-rendering, toolbar position, note tools. Returns the change report.
TConfigChanges ApplySettingsDialog(const TfrmConfig& dialog, TSettings& settings,
                                   TToolbarPosition currentPosition,
                                   const TSettingsDialogHooks& hooks);

// The Configuration command: zoom reset, note stored, palette lowered, the dialog shown modally,
// on OK ApplySettingsDialog, and the palette raised again in every case. nullopt on Cancel.
std::optional<TConfigChanges> ShowSettingsDialog(QWidget* parent, TSettings& settings,
                                                 const TConfigEnvironment& env,
                                                 const TSettingsDialogHooks& hooks);

} // namespace tavlo
