/*
 * Checks the settings dialog built from a TSettings and a TConfigEnvironment: its pages are filled
 * from the settings, Values() gives settings back, and environment fields turn controls on or off.
 * These fields are the monitor count, device lists, volume callbacks and record state. OK checks
 * the folders and pictures in a fixed order before closing. ShowSettingsDialog is driven through
 * hooks that record their calls, while a zero-delay timer presses the modal dialog's buttons. The
 * preview window and PaintNotePreview are checked pixel by pixel against the note colour,
 * background and logo.
 */
#include "TestHelpers.h"
#include "uConfig.h"
#include "uHelpers.h"
#include "uLang.h"
#include "uPreview.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::test::touch;

namespace {

// Each test starts from the default settings for a 1920-pixel-wide screen, with folders that
// really exist, so OK's checks pass unless a test breaks them on purpose.
struct ConfigDialog : ::testing::Test {
    QTemporaryDir dir;
    TSettings s;
    TConfigEnvironment env;

    void SetUp() override {
        s = DefaultSettings(1920);
        s.DocFolder = dir.filePath("prj");
        s.RecordFolder = dir.filePath("rec");
        QDir().mkpath(s.DocFolder);
        QDir().mkpath(s.RecordFolder);
        // The profile combo boxes list the files under "Video Profiles" and "Audio Profiles" in
        // this folder, so they stay empty unless a test creates them.
        env.ProfilesFolder = dir.path();
    }
};

} // namespace

// Every field is set away from its default, so a page that ignored the settings would fail, and
// Values() must still return them unchanged.
TEST_F(ConfigDialog, PagesAreFilledFromTheSettings) {
    s.PresetPenWidth = {2, 4, 6, 9};
    s.NoteColor = 11;
    s.BGFile = "/pictures/bg.png";
    s.BGTrans = 100;
    s.LogoFile = "/pictures/logo.png";
    s.LogoPos = 4;
    s.LogoTrans = 30;
    s.UseDual = true;
    s.ContentsType = 2;
    s.VideoPos = 1;
    s.Nameing = true;
    s.ConfirmRecord = false;
    s.ConfirmEraser = false;
    s.ShowImportMsg = false;
    // The fixture's env has no devices and no volume readers. Only the pages filled from s are
    // checked here.
    TfrmConfig d(s, env);

    EXPECT_EQ(d.windowTitle(), LangText("Config", 300));
    // The page titles come from the language table in this order, so the expected page order is
    // part of the test.
    const QStringList tabs = {LangText("Config", 301), LangText("Config", 342),
                              LangText("Config", 312), LangText("Config", 315),
                              LangText("Config", 319), LangText("Config", 324),
                              LangText("Config", 332), LangText("Config", 323)};
    ASSERT_EQ(d.pc->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.pc->tabText(i), tabs[i]);

    EXPECT_EQ(d.edtDocFolder->text(), s.DocFolder);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d.udFPenWidth[k]->value(), s.PresetPenWidth[k]);
    EXPECT_EQ(d.udFPenWidth[0]->minimum(), 1);
    EXPECT_EQ(d.udFPenWidth[0]->maximum(), 10);
    // All sixteen note colours are listed, and the index is the NoteColor value itself.
    EXPECT_EQ(d.cbNoteColor->count(), 16);
    EXPECT_EQ(d.cbNoteColor->currentIndex(), 11);
    EXPECT_EQ(d.cbNoteColor->currentText(), LangText("Hint", 916));
    EXPECT_EQ(d.edtBGFile->text(), s.BGFile);
    EXPECT_EQ(d.tbBGTrans->value(), 100);
    EXPECT_EQ(d.lblBGTransValue->text(), QString("100"));
    // LogoPos counts from 1 but the button array from 0: LogoPos 4 checks btnLogoPos[3].
    EXPECT_TRUE(d.btnLogoPos[3]->isChecked());
    EXPECT_EQ(d.lblLogoTransValue->text(), QString("30"));
    EXPECT_TRUE(d.chkUseDual->isChecked());
    EXPECT_FALSE(d.chkUseDual->isEnabled()); // one monitor
    EXPECT_EQ(d.cbContentsType->currentIndex(), 2);
    EXPECT_EQ(d.cbContentsType->itemText(3), LangText("Config", 359));
    EXPECT_EQ(d.cbVideoPos->currentIndex(), 1);
    // chkRecord reflects the Nameing field.
    EXPECT_TRUE(d.chkRecord->isChecked());
    EXPECT_FALSE(d.chkConfirmRec->isChecked());
    EXPECT_FALSE(d.chkConfirmEraser->isChecked());
    EXPECT_FALSE(d.chkShowImportMsg->isChecked());
    EXPECT_TRUE(d.lblVersion->text() == QString("Version: 4.0.0.0"));

    // Unchanged, the dialog gives back what it was given.
    EXPECT_EQ(d.Values(), s);
    EXPECT_EQ(d.ChosenToolbarPosition(), TToolbarPosition::Floating);

    d.tbLogoTrans->setValue(200); // the label follows the bar as it moves
    EXPECT_EQ(d.lblLogoTransValue->text(), QString("200"));
    // Values() reads the controls as they are now, so a moved bar shows up without pressing OK.
    EXPECT_EQ(d.Values().LogoTrans, 200);
}

// The desktop environment the tests run on: one monitor, no video devices, profiles under the
// program data folder, and the same version the About page shows.
TEST(ConfigEnvironment, TheDesktopsShare) {
    const TConfigEnvironment env = DesktopConfigEnvironment();
    EXPECT_EQ(env.MonitorCount, 1);
    EXPECT_FALSE(env.CanvasSize.isEmpty());
    EXPECT_EQ(env.ProfilesFolder, ProgramDataFolder());
    EXPECT_EQ(env.Version, QString("4.0.0.0"));
    EXPECT_TRUE(env.VideoDevices.isEmpty());
}

// LogoPos values 0, 10 and -3 have no button, so all fall back to the ninth one. Group ids count
// from 1, like LogoPos, so its id is 9.
TEST_F(ConfigDialog, LogoPositionsWithoutAButtonPressTheBottomRightOne) {
    for (int pos : {0, 10, -3}) {
        s.LogoPos = pos;
        TfrmConfig d(s, env);
        EXPECT_TRUE(d.btnLogoPos[8]->isChecked()) << pos;
        EXPECT_EQ(d.grpLogoPos->checkedId(), 9);
    }
}

// With RememberToolPos off, ToolPos 2 checks rbTop even though the environment says Right.
// chkToolPos locks or unlocks all five radio buttons together.
TEST_F(ConfigDialog, ToolbarPositionRadioButtons) {
    s.RememberToolPos = false;
    s.ToolPos = 2; // the top bar
    env.ToolbarPosition = TToolbarPosition::Right;
    TfrmConfig d(s, env);
    EXPECT_TRUE(d.rbTop->isChecked());
    EXPECT_TRUE(d.rbRight->isEnabled());
    d.chkToolPos->setChecked(true);
    for (QRadioButton* rb : {d.rbTop, d.rbBottom, d.rbRight, d.rbLeft, d.rbFloating})
        EXPECT_FALSE(rb->isEnabled());
    d.chkToolPos->setChecked(false);
    EXPECT_TRUE(d.rbFloating->isEnabled());
    d.rbLeft->setChecked(true);
    EXPECT_EQ(d.ChosenToolbarPosition(), TToolbarPosition::Left);

    // Storing the position at exit: the radio buttons show the position in use and are locked.
    s.RememberToolPos = true;
    // With RememberToolPos on, the environment's position wins over ToolPos: rbRight is checked,
    // locked and returned.
    TfrmConfig locked(s, env);
    EXPECT_TRUE(locked.rbRight->isChecked());
    EXPECT_FALSE(locked.rbRight->isEnabled());
    EXPECT_EQ(locked.ChosenToolbarPosition(), TToolbarPosition::Right);
}

// Each case breaks one field and every field checked after it, so the message shown proves which
// check runs first. The order is: project folder, recording folder, background, logo.
TEST_F(ConfigDialog, OkChecksInOrderAndStaysOnTheFaultyPage) {
    struct TCase {
        const char* Name;
        void (*Break)(TSettings&, const QString& missing);
        int Key;
        const char* Page;
        const char* Field;
    } cases[] = {
        {"all wrong: the project folder first",
         [](TSettings& v, const QString& m) {
             v.DocFolder = v.RecordFolder = v.BGFile = v.LogoFile = m;
         },
         108, "tsFolder", "edtDocFolder"},
        {"recording folder", [](TSettings& v, const QString& m) { v.RecordFolder = v.BGFile = m; },
         109, "tsRecord", "edtRecFolder"},
        {"background", [](TSettings& v, const QString& m) { v.BGFile = v.LogoFile = m; }, 130,
         "tsNote", "edtBGFile"},
        {"logo", [](TSettings& v, const QString& m) { v.LogoFile = m; }, 132, "tsNote",
         "edtLogoFile"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettings broken = s;
        // This path is never created, so every file or folder set to it fails its existence check.
        c.Break(broken, dir.filePath("missing"));
        TfrmConfig d(broken, env);
        QStringList messages;
        // Messages are collected instead of shown, so no message box blocks the test, and exactly
        // one is expected.
        d.ShowMessage = [&](const QString& t) { messages << t; };
        d.show();
        // Starting on the About page makes the switch to the faulty page visible.
        d.pc->setCurrentWidget(d.tsAbout);
        d.btnOk->click();
        // A refused OK leaves the dialog open with result 0, on the faulty page, with focus in the
        // faulty field.
        EXPECT_EQ(messages, QStringList{LangText("Messages", c.Key)});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(d.pc->currentWidget()->objectName(), QString(c.Page));
        ASSERT_TRUE(d.focusWidget());
        EXPECT_EQ(d.focusWidget()->objectName(), QString(c.Field));
    }

    // Fixed, OK closes the dialog.
    TSettings good = s;
    // The background file must exist for OK to pass, so an empty file is made for it.
    touch(dir.filePath("bg.png"));
    good.BGFile = dir.filePath("bg.png");
    TfrmConfig d(good, env);
    QStringList messages;
    d.ShowMessage = [&](const QString& t) { messages << t; };
    d.show();
    d.btnOk->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

// The fixture's environment lists no devices and sets no volume readers, so every device control
// is off. Yet the stored device choices must survive in Values().
TEST_F(ConfigDialog, AMachineWithoutRecordingDevicesOrSound) {
    s.VideoDevice = 1;
    s.AudioDevice = 0;
    s.VideoProfile = "Camera.prx";
    TfrmConfig d(s, env);
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.cbVideoDevice, d.cbInputType, d.cbVideoProfile,
                                         d.cbVideoPos, d.cbAudioDevice, d.cbAudioProfile})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d.cbContentsType->isEnabled());
    // Without volume readers both bars are disabled, and each error label takes its own message.
    EXPECT_FALSE(d.tbSound->isEnabled());
    EXPECT_FALSE(d.tbMic->isEnabled());
    EXPECT_FALSE(d.lblSoundError->isHidden());
    EXPECT_EQ(d.lblSoundError->text(), LangText("Messages", 147));
    EXPECT_EQ(d.lblMicError->text(), LangText("Messages", 148));
    // The stored choices survive a dialog that could not show them.
    const TSettings v = d.Values();
    EXPECT_EQ(v.VideoDevice, 1);
    EXPECT_EQ(v.AudioDevice, 0);
    EXPECT_EQ(v.VideoProfile, QString("Camera.prx"));
}

// Two video profiles and one audio profile are made on disk, and two devices are given. Only
// device 1 has inputs, so the input list and its enabled state follow the device combo.
TEST_F(ConfigDialog, DevicesInputsProfilesAndVolumes) {
    QDir().mkpath(dir.filePath("Video Profiles"));
    QDir().mkpath(dir.filePath("Audio Profiles"));
    touch(dir.filePath("Video Profiles/Camera 640.prx"));
    touch(dir.filePath("Video Profiles/Camera 320.prx"));
    touch(dir.filePath("Audio Profiles/Voice.prx"));
    env.VideoDevices = {"Camera A", "Camera B"};
    env.AudioDevices = {"Microphone"};
    // Called with the device index, which the dialog passes when it refills the input list.
    env.VideoInputs = [](int device) {
        return device == 1 ? QStringList{"Video Composite", "Video SVideo"} : QStringList{};
    };
    env.MonitorCount = 2;
    int sound = -1;
    env.ReadSoundVolume = [] { return std::optional<int>(40); };
    env.WriteSoundVolume = [&](int v) { sound = v; };
    env.ReadMicVolume = [] { return std::optional<int>(); }; // reading failed
    s.VideoDevice = 1;
    s.InputType = 1;
    s.VideoProfile = "Camera 640.prx";
    // An empty stored profile selects the first listed file, and Values() then returns that file
    // name.
    s.AudioProfile = "";
    TfrmConfig d(s, env);

    // Two monitors enable the dual-monitor box that one monitor disabled.
    EXPECT_TRUE(d.chkUseDual->isEnabled());
    EXPECT_EQ(d.cbVideoDevice->currentText(), QString("Camera B"));
    EXPECT_TRUE(d.cbInputType->isEnabled());
    EXPECT_EQ(d.cbInputType->currentText(), QString("Video SVideo"));
    EXPECT_EQ(d.cbVideoProfile->currentText(), QString("Camera 640.prx"));
    EXPECT_EQ(d.cbAudioProfile->currentText(), QString("Voice.prx")); // nothing stored: the first
    d.cbVideoDevice->setCurrentIndex(0);                              // a device without inputs
    EXPECT_FALSE(d.cbInputType->isEnabled());
    // Switching to a device without inputs empties and disables the input list.
    EXPECT_EQ(d.cbInputType->count(), 0);

    EXPECT_EQ(d.tbSound->value(), 40);
    EXPECT_EQ(d.tbSound->maximum(), 100);
    EXPECT_TRUE(d.lblSoundError->isHidden());
    d.tbSound->setValue(70); // the volume follows at once, not on OK
    EXPECT_EQ(sound, 70);
    EXPECT_FALSE(d.tbMic->isEnabled());
    EXPECT_FALSE(d.lblMicError->isHidden());

    const TSettings v = d.Values();
    EXPECT_EQ(v.VideoDevice, 0);
    EXPECT_EQ(v.InputType, s.InputType); // no input to choose: kept
    EXPECT_EQ(v.AudioProfile, QString("Voice.prx"));

    // While a screen recording runs, the recording folder cannot be changed.
    env.RecordState = TRecordState::ScreenRecording;
    TfrmConfig recording(s, env);
    EXPECT_FALSE(recording.edtRecFolder->isEnabled());
}

// Every editable control the dialog owns must carry an object name that is not Qt's own and an
// accessible name. Named lookups then confirm the controls the other tests reach.
TEST_F(ConfigDialog, EveryControlHasItsNameAndAnAccessibleName) {
    TfrmConfig d(s, env);
    int checked = 0;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w);
        if (!control) continue;
        // The parts Qt builds inside its own controls are not ours to name.
        bool inner = false;
        // The loop climbs ancestors up to the dialog. Any spin box, combo box or tab bar above
        // marks a widget Qt built inside its own control.
        for (QWidget* p = w->parentWidget(); p && p != &d; p = p->parentWidget())
            inner = inner || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
                    qobject_cast<QTabBar*>(p);
        if (inner) continue;
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->objectName().isEmpty());
        EXPECT_FALSE(w->objectName().startsWith("qt_")) << w->objectName().toStdString();
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        ++checked;
    }
    // More than 45 controls must be checked, so a walk that skipped everything cannot pass.
    EXPECT_GT(checked, 45);
    for (const char* name : {"edtDocFolder",
                             "udFPenWidth1",
                             "udFPenWidth4",
                             "cbNoteColor",
                             "edtBGFile",
                             "tbBGTrans",
                             "edtLogoFile",
                             "btnLogoPos1",
                             "btnLogoPos9",
                             "tbLogoTrans",
                             "chkUseDual",
                             "cbContentsType",
                             "cbVideoDevice",
                             "cbInputType",
                             "cbVideoProfile",
                             "cbAudioDevice",
                             "cbAudioProfile",
                             "cbVideoPos",
                             "edtRecFolder",
                             "chkRecord",
                             "chkConfirmRec",
                             "tbSound",
                             "tbMic",
                             "chkConfirmEraser",
                             "rbTop",
                             "rbBottom",
                             "rbRight",
                             "rbLeft",
                             "rbFloating",
                             "chkToolPos",
                             "chkShowImportMsg",
                             "pc",
                             "tsFolder",
                             "tsAbout"})
        EXPECT_TRUE(d.findChild<QWidget*>(name)) << name;
}

// Hooks log their calls in order. The list then shows what ShowSettingsDialog does before the
// dialog, after OK and after Cancel.
TEST_F(ConfigDialog, TheSettingsCommandLowersThePaletteAndAppliesOnOk) {
    TObjectList objects(2);
    QStringList calls;
    TSettingsDialogHooks h;
    h.ResetZoom = [&] { calls << "ResetZoom"; };
    h.StoreCurrentNote = [&] { calls << "StoreCurrentNote"; };
    h.SetPaletteTopmost = [&](bool on) { calls << (on ? "Raise" : "Lower"); };
    // Seven notes make the cached-note render run for notes 1 to 7.
    h.NoteCount = [] { return 7; };
    h.Notes.RepaintBlankNotes = [&] { calls << "RepaintBlankNotes"; };
    h.Notes.RenderCachedNote = [&](int n) { calls << QString("Render(%1)").arg(n); };
    h.SetToolbarPosition = [&](TToolbarPosition p) {
        calls << QString("SetToolbarPosition(%1)").arg(int(p));
    };
    h.RefreshNoteTools = [&] { calls << "RefreshNoteTools"; };
    h.Objects = &objects;

    // OK after changing the logo opacity and the position (the default progress window shows
    // for the seven notes).
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmConfig*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->tbLogoTrans->setValue(99);
        d->rbBottom->setChecked(true);
        d->btnOk->click();
    });
    TSettings settings = s;
    const std::optional<TConfigChanges> ch = ShowSettingsDialog(nullptr, settings, env, h);
    ASSERT_TRUE(ch);
    // Changed lists only the "Section/Key" names whose values differ. Here that is the logo
    // opacity and the toolbar position.
    EXPECT_EQ(ch->Changed, (QStringList{"Note/LogoTrans", "Option/ToolPos"}));
    EXPECT_EQ(settings.LogoTrans, 99);
    // rbBottom is stored as ToolPos 1, the same number SetToolbarPosition receives.
    EXPECT_EQ(settings.ToolPos, 1);
    // First ResetZoom, StoreCurrentNote and Lower run before the dialog. Then come the blank notes
    // and one render per note, 1 to NoteCount, followed by the toolbar and note tools. Raise comes
    // last.
    EXPECT_EQ(calls, (QStringList{"ResetZoom", "StoreCurrentNote", "Lower", "RepaintBlankNotes",
                                  "Render(1)", "Render(2)", "Render(3)", "Render(4)", "Render(5)",
                                  "Render(6)", "Render(7)", "SetToolbarPosition(1)",
                                  "RefreshNoteTools", "Raise"}));
    EXPECT_EQ(objects[0].Reserved24, 0); // the note colour did not change
    // The override cursor used while notes are redrawn is gone afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Cancel changes nothing and raises the palette again.
    calls.clear();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmConfig*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->tbLogoTrans->setValue(10);
        d->btnCancel->click();
    });
    const TSettings before = settings;
    // Cancel returns an empty optional and leaves settings as they were, although the bar was
    // moved.
    EXPECT_FALSE(ShowSettingsDialog(nullptr, settings, env, h));
    EXPECT_EQ(settings, before);
    // After Cancel only the calls made before the dialog and the final Raise remain: no repaint,
    // render or toolbar change.
    EXPECT_EQ(calls, (QStringList{"ResetZoom", "StoreCurrentNote", "Lower", "Raise"}));
}

TEST_F(ConfigDialog, ThePreviewPaintsTheDialogsValues) {
    s.NoteColor = 4; // navy
    // The preview is built for a 1920x1080 canvas.
    TfrmPreview p(s, {1920, 1080});
    EXPECT_EQ(p.windowTitle(), LangText("NotePreview", 1600));
    EXPECT_EQ(p.tmrPaint->interval(), 100);
    EXPECT_TRUE(p.tmrPaint->isSingleShot());
    EXPECT_TRUE(p.tmrPaint->isActive());
    // Calls the timer's slot directly instead of waiting 100 ms for it.
    p.tmrPaintTimer();
    const QPixmap pm = p.imgPreview->pixmap();
    ASSERT_FALSE(pm.isNull());
    // 640x360 is the 1920x1080 canvas at one third.
    EXPECT_EQ(pm.size(), QSize(640, 360));
    // With no background picture, the corner pixel is the plain note colour.
    EXPECT_EQ(pm.toImage().pixel(2, 2), qRgb(0, 0, 0x80));
}

TEST(ConfigPreview, AMiniatureOfTheNote) {
    QTemporaryDir dir;
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    QImage bg(8, 8, QImage::Format_RGB32);
    bg.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(bg.save(dir.filePath("bg.png")));

    TSettings v;
    v.NoteColor = 11; // yellow
    v.LogoFile = dir.filePath("logo.png");
    v.LogoPos = 9;
    v.LogoTrans = 255;
    // The preview is 500x250 for a 1000x500 canvas, so every canvas coordinate is halved.
    const QImage plain = PaintNotePreview({500, 250}, {1000, 500}, v);
    ASSERT_EQ(plain.size(), QSize(500, 250));
    EXPECT_EQ(plain.pixel(3, 3), qRgb(255, 255, 0));
    // The logo at (1000 - 100 - 10, 500 - 50 - 10) on the canvas, halved.
    EXPECT_EQ(plain.pixel(447, 222), qRgb(0, 200, 0));
    EXPECT_EQ(plain.pixel(493, 243), qRgb(0, 200, 0));
    EXPECT_EQ(plain.pixel(442, 222), qRgb(255, 255, 0));
    EXPECT_EQ(plain.pixel(497, 247), qRgb(255, 255, 0));

    // The background inside its 10-pixel border, at half opacity over the note colour.
    v.BGFile = dir.filePath("bg.png");
    v.BGTrans = 128;
    const QImage withBg = PaintNotePreview({500, 250}, {1000, 500}, v);
    // The corner pixel (5,5) is in the border, so it stays the note colour; (20,20) is inside.
    EXPECT_EQ(withBg.pixel(5, 5), qRgb(255, 255, 0));
    const QColor inside = withBg.pixelColor(20, 20);
    // BGTrans 128 of 255 blends blue over yellow: red 255 × 127/255 = 127, blue 255 × 128/255 =
    // 128.
    EXPECT_NEAR(inside.red(), 127, 2);
    EXPECT_NEAR(inside.blue(), 128, 2);

    // Missing pictures leave the note colour and the word alone.
    v.BGFile = dir.filePath("none.png");
    v.LogoFile = dir.filePath("none.png");
    EXPECT_EQ(PaintNotePreview({500, 250}, {1000, 500}, v).pixel(447, 222), qRgb(255, 255, 0));
    // An empty preview size gives a null image rather than a painted one.
    EXPECT_TRUE(PaintNotePreview({}, {1000, 500}, v).isNull());
}
