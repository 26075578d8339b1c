// The floating palette and the settings dialog on the real canvas (offscreen): what the palette's
// clicks do to the tool state and the commands, the toolbar positions and ToolPos across a
// restart, the palette menu, dialogs over the palette, and what the settings dialog changes.
#include "CanvasDriver.h"
#include "TestUtil.h"
#include "uCanvas.h"
#include "uConfig.h"
#include "uFloatMain.h"
#include "uLang.h"
#include "uPaletteController.h"
#include "uProgress.h"
#include "uToolChrome.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <bit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// A point of the button's own shape: the middle run of its region.
QPoint insidePoint(const TEzRgnBtn* b) {
    // The click has to land inside the button's shape, not merely inside its rectangle. A region's
    // rectangles run from top to bottom, so the middle one lies in the shape's middle band. An
    // empty mask means no shape was set, and then the whole rectangle counts.
    const QRegion m = b->mask();
    if (m.isEmpty()) return b->rect().center();
    const std::vector<QRect> rects(m.begin(), m.end());
    return rects[rects.size() / 2].center();
}

// Older than any file the test run writes, so a later modification time shows that a note was
// written again.
const QDateTime kLongAgo(QDate(2001, 1, 1), QTime(8, 0));

// Answers every modal message box with its first button, noting its text and whether the
// palette was on top while it showed.
class TBoxAnswerer {
public:
    // Polls every 5 ms. The message box runs its own event loop, which keeps firing this timer, so
    // the box is found and answered from inside the call that opened it. The text and the
    // palette's layer are taken before the click, while the box still shows. The timer stops with
    // the object, so a block scope limits the answering to the calls inside it.
    explicit TBoxAnswerer(TfrmFloatMain* palette) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, palette] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            Texts << box->text();
            PaletteTopmost << palette->IsTopmost();
            box->buttons().first()->click();
        });
        m_timer.start();
    }
    QStringList Texts;
    QList<bool> PaletteTopmost;

private:
    QTimer m_timer;
};

// Each test gets a fresh, empty folder and a canvas whose Config.ini lives there. Settings written
// by one test never reach another, and a first start sees no settings at all.
struct CanvasPalette : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> canvas;

    QString ini() const { return dir.filePath("Config.ini"); }
    // SettingsPath is set right after construction and before show. The palettes are looked for
    // only once the events queued by showing have run.
    void start() {
        canvas = std::make_unique<TfrmCanvas>();
        canvas->SettingsPath = ini();
        canvas->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(canvas->Palettes());
    }
    // Quits as the program does: the settings are written at the canvas's destruction.
    void restart() {
        // The same ini() is used on both sides, so what the destruction writes is what the new
        // canvas reads; this is how ToolPos and the floating place are checked across a restart.
        canvas.reset();
        start();
    }
    void SetUp() override { start(); }
    // The canvas goes first, so whatever its destruction reports is taken along with the rest.
    void TearDown() override {
        canvas.reset();
        test::takeErrors();
    }
    // WriteOnly truncates, so the text replaces the whole file. The canvas must be reset
    // beforehand, or its destruction would write its own settings over this text.
    void writeIni(const QByteArray& text) {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    TFloatPalettes& p() const { return *canvas->Palettes(); }
    TfrmFloatMain* main() const { return p().Main.get(); }
    TToolState& tools() const { return canvas->Tools(); }
    TToolChrome* chrome() const { return canvas->Chrome(); }
    // `qualified` has the form "Form.button", as in the click table below.
    TEzRgnBtn* button(const QString& qualified) const {
        return p().Button(PaletteButtonNamed(qualified));
    }
    // Fails with the button's name when no such button exists. processEvents lets whatever the
    // click queued happen before the caller checks.
    void click(const QString& qualified) {
        TEzRgnBtn* b = button(qualified);
        ASSERT_TRUE(b) << qualified.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, insidePoint(b));
        QCoreApplication::processEvents();
    }
    // The seven sub-palettes that the main palette's sectors open.
    std::vector<TFloatWindow*> subPalettes() const {
        return {p().Color.get(), p().Pen.get(), p().Figure.get(), p().Eraser.get(),
                p().Note.get(),  p().Rec.get(), p().Zoom.get()};
    }
    // Folders the settings dialog's checks accept.
    void giveFolders() {
        QDir().mkpath(dir.filePath("prj"));
        QDir().mkpath(dir.filePath("rec"));
        SettingsOf(*canvas).DocFolder = dir.filePath("prj");
        SettingsOf(*canvas).RecordFolder = dir.filePath("rec");
    }
    // Runs the Configuration command; `edit` works on the open dialog and closes it.
    void configure(const std::function<void(TfrmConfig&)>& edit) {
        // The single shot is queued before trigger opens the modal dialog. The dialog's own event
        // loop runs it, so the lambda finds the dialog as the active modal widget. `edit`,
        // captured by reference, outlives the lambda because trigger returns only after the dialog
        // has closed. reject closes a dialog that `edit` left open, so trigger always comes back.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmConfig*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            edit(*d);
            if (d->isVisible()) d->reject();
        });
        chrome()->mnuConfig->trigger();
        QCoreApplication::processEvents();
    }
    // `n` counts notes from 1, while the file list counts from 0.
    QString cacheFile(int n) const {
        return QDir(canvas->Notes().CacheFolder())
            .filePath(canvas->Document().NoteCacheFiles[n - 1]);
    }
    // Every cached note dated long ago, so a re-rendering shows in the dates.
    void ageCache() {
        // setFileTime works only on an open file, hence ReadWrite. Every cached note is dated
        // back, so rendered() can tell which notes were written since.
        for (int n = 1; n <= canvas->Document().NoteCacheFiles.size(); ++n) {
            QFile f(cacheFile(n));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
        }
    }
    // True only for a file written after ageCache; a note left alone keeps the old date.
    bool rendered(int n) const { return QFileInfo(cacheFile(n)).lastModified() > kLongAgo; }
};

} // namespace

// The fixture's folder holds no Config.ini, so this is the canvas running on its default settings.
TEST_F(CanvasPalette, AFirstStartFloatsThePaletteWithTheTools) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Floating);
    EXPECT_EQ(SettingsOf(*canvas).ToolPos, 5);
    ASSERT_TRUE(main()->isVisible());
    EXPECT_EQ(main()->pos(), QPoint(screen.width() - 239, 27));
    EXPECT_TRUE(main()->IsTopmost());
    EXPECT_FALSE(chrome()->pnlTopBottom->isVisible());
    EXPECT_FALSE(chrome()->pnlLeftRight->isVisible());
    for (TFloatWindow* w : subPalettes())
        EXPECT_FALSE(w->isVisible()) << w->formName();

    // Free pen in black at width 1, as the tool state starts.
    EXPECT_EQ(main()->CenterPicture(), "f_s_m_pen");
    EXPECT_EQ(main()->imgMain->accessibleName(), "Pen");
    EXPECT_EQ(main()->HighlightedSector(), secFigure);
    EXPECT_TRUE(p().Figure->IsMarked("btnFreePen"));
    EXPECT_TRUE(p().Color->IsMarked("btnBlack"));
    EXPECT_TRUE(p().Color->IsMarked("btnPenWidth1"));
    // One note: no paging; idle: record but no stop; hidden buttons stay hidden.
    EXPECT_FALSE(main()->btnPrev->isEnabled());
    EXPECT_FALSE(main()->btnNext->isEnabled());
    EXPECT_TRUE(p().Rec->btnRec->isEnabled());
    EXPECT_FALSE(p().Rec->btnStop->isEnabled());
    EXPECT_FALSE(p().Color->btnAutoColor->isVisibleTo(p().Color.get())); // "Vista"
    EXPECT_FALSE(p().Note->btnCapture->isVisibleTo(p().Note.get()));
    EXPECT_FALSE(p().Rec->btnViewVideo->isVisibleTo(p().Rec.get()));
    EXPECT_EQ(main()->btnFigure->hint(), "Drawing Tools");
    EXPECT_EQ(p().Pen->btnMoveAll->hint(), "Extended Note"); // a plain note can move
}

// Closing the canvas ends the program: the application closes every window as it quits, and
// the palette, which refuses only the window manager's close, lets it.
TEST_F(CanvasPalette, QuittingClosesThePaletteUnlessTheTeacherCancels) {
    EXPECT_TRUE(main()->close());
    EXPECT_FALSE(main()->isVisible());

    // The quit reached the palette first and the teacher then kept the unsaved work.
    StateOf(*canvas).ModifiedFlag = true;
    // Queued before close: the unsaved-work question is a modal box, and its loop runs this shot,
    // which answers Cancel.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Cancel)->click();
    });
    // Cancel makes the canvas refuse to close, and the palette, closed a moment ago, is expected
    // to be visible again.
    EXPECT_FALSE(canvas->close());
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_TRUE(main()->isVisible());
    // Cleared so that the canvas's destruction at teardown finds no unsaved work.
    StateOf(*canvas).ModifiedFlag = false;
}

// Each click in order, on what the earlier ones left.
TEST_F(CanvasPalette, PaletteClicksRunTheToolCommands) {
    int erases = 0;
    // Counting the calls tells the eraser sector, which must never erase all, apart from the
    // erase-all button.
    tools().setEraseAllHandler([&] {
        ++erases;
        return false; // answered No
    });
    // The commands that the canvas carries out leave the tool state as signals; the spies count
    // them without anything acting on them.
    QSignalSpy zoom(&tools(), &TToolState::zoomRequested);
    QSignalSpy noteList(&tools(), &TToolState::noteListRequested);
    QSignalSpy record(&tools(), &TToolState::recordRequested);
    QSignalSpy windowMode(&tools(), &TToolState::canvasModeSwapRequested);
    TCanvasState& st = StateOf(*canvas);
    // The tool state's copy of the figure button's tag, compared with the palette button's own
    // tag.
    const auto figureTag = [&] {
        return tools().Button(FindPaletteButton("TfrmFloatMain", "btnFigure")).Tag;
    };

    struct TClick {
        const char* Why;
        const char* Button;
        std::function<void()> Check;
    };
    // State carries over from one entry to the next, so the order matters. The second
    // transparent-pen click expects the pen to stay off only because the brush pen is current by
    // then. The zoom counts rely on each entry's takeFirst.
    const std::vector<TClick> clicks = {
        {"the figure sector opens its palette and repeats the remembered figure",
         "TfrmFloatMain.btnFigure",
         [&] {
             EXPECT_TRUE(p().Figure->isVisible());
             // The figure palette opens 28 pixels left of and above the main palette's corner. A
             // main palette at (300, 200) puts it at (272, 172).
             EXPECT_EQ(p().Figure->pos(), main()->pos() - QPoint(28, 28));
             EXPECT_EQ(st.CurrentTool, TTool::FreePen);
         }},
        {"a figure is remembered by the main palette and the tool state", "TfrmFloatFigure.btnLine",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::Line);
             EXPECT_EQ(main()->btnFigure->tag(), 3);
             EXPECT_EQ(figureTag(), 3);
             EXPECT_EQ(main()->CenterPicture(), "f_s_m_line");
             EXPECT_TRUE(p().Figure->IsMarked("btnLine"));
             EXPECT_FALSE(p().Figure->IsMarked("btnFreePen"));
         }},
        {"the transparent pen", "TfrmFloatFigure.btnPenTrans",
         [&] {
             EXPECT_TRUE(st.TransparentPen);
             EXPECT_EQ(main()->CenterPicture(), "f_s_m_trans_line");
             EXPECT_TRUE(p().Figure->IsMarked("btnPenTrans"));
         }},
        {"the brush pen turns the transparent pen off and disables its button",
         "TfrmFloatFigure.btnBrushPen",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::BrushPen);
             EXPECT_FALSE(st.TransparentPen);
             EXPECT_FALSE(p().Figure->btnPenTrans->isEnabled());
             EXPECT_EQ(main()->CenterPicture(), "f_s_m_brushpen");
         }},
        {"the transparent button does nothing while the brush pen is current",
         "TfrmFloatFigure.btnPenTrans", [&] { EXPECT_FALSE(st.TransparentPen); }},
        {"the colour sector only opens its palette", "TfrmFloatMain.btnColor",
         [&] {
             EXPECT_TRUE(p().Color->isVisible());
             EXPECT_TRUE(p().Figure->isVisible());
             EXPECT_EQ(st.CurrentTool, TTool::BrushPen);
         }},
        {"a colour, the figure staying", "TfrmFloatColor.btnRed",
         [&] {
             // Colours are in 0x00BBGGRR order, as NaviBackColor is, so red is 0x0000FF.
             EXPECT_EQ(st.PenColor, 0x0000FFu);
             EXPECT_EQ(SettingsOf(*canvas).PenColorIndex, 9);
             EXPECT_TRUE(p().Color->IsMarked("btnRed"));
             EXPECT_FALSE(p().Color->IsMarked("btnBlack"));
             EXPECT_EQ(st.CurrentTool, TTool::BrushPen);
         }},
        {"a preset width is marked", "TfrmFloatColor.btnPenWidth3",
         [&] {
             EXPECT_EQ(st.PenWidth, 7);
             EXPECT_TRUE(p().Color->IsMarked("btnPenWidth3"));
             EXPECT_FALSE(p().Color->IsMarked("btnPenWidth1"));
             EXPECT_TRUE(p().Color->IsMarked("btnRed")); // colour marks stay
         }},
        {"the eraser sector opens the object eraser and never erases all",
         "TfrmFloatMain.btnEraser",
         [&] {
             EXPECT_TRUE(p().Eraser->isVisible());
             EXPECT_EQ(st.CurrentTool, TTool::EraserSel);
             EXPECT_EQ(erases, 0);
             EXPECT_EQ(main()->CenterPicture(), "f_s_m_eraser_select");
             EXPECT_TRUE(p().Eraser->IsMarked("btnEraserSel"));
         }},
        {"the region eraser is remembered", "TfrmFloatEraser.btnEraserArea",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::EraserFreeSel);
             EXPECT_EQ(main()->btnEraser->tag(), 3);
         }},
        {"erase all asks once and is not remembered", "TfrmFloatEraser.btnEraserAll",
         [&] {
             EXPECT_EQ(erases, 1);
             EXPECT_EQ(main()->btnEraser->tag(), 3);
             EXPECT_EQ(st.CurrentTool, TTool::EraserFreeSel); // answered No: nothing changed
         }},
        {"the eraser sector repeats the region eraser", "TfrmFloatMain.btnEraser",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::EraserFreeSel);
             EXPECT_EQ(erases, 1);
         }},
        {"the mode sector selects", "TfrmFloatMain.btnPenMode",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::Select);
             EXPECT_EQ(main()->CenterPicture(), "f_s_m_select_mode");
             EXPECT_EQ(main()->HighlightedSector(), secMode);
         }},
        {"move-all on a note that can move", "TfrmFloatPen.btnMoveAll",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::MoveAll);
             EXPECT_EQ(main()->btnPenMode->tag(), 2);
         }},
        {"the zoom sector starts with the zoom rectangle", "TfrmFloatMain.btnZoom",
         [&] {
             EXPECT_TRUE(p().Zoom->isVisible());
             EXPECT_EQ(st.CurrentTool, TTool::ZoomRect);
             EXPECT_EQ(zoom.count(), 0);
         }},
        {"zooming out goes through the zoom command and brings the palette's figure back",
         "TfrmFloatZoom.btnZoomOut",
         [&] {
             // takeFirst removes the emission, so each entry sees only its own. The count is 1
             // here, 0 after taking, and 1 again after btnZoomRect.
             ASSERT_EQ(zoom.count(), 1);
             EXPECT_EQ(zoom.takeFirst().at(0).toInt(), 2);
             EXPECT_EQ(st.CurrentTool, TTool::BrushPen);
             EXPECT_EQ(main()->btnZoom->tag(), 0);
         }},
        {"the zoom rectangle is remembered", "TfrmFloatZoom.btnZoomRect",
         [&] {
             ASSERT_EQ(zoom.count(), 1);
             EXPECT_EQ(zoom.takeFirst().at(0).toInt(), 3);
             EXPECT_EQ(main()->btnZoom->tag(), 3);
         }},
        {"the zoom sector repeats the zoom rectangle", "TfrmFloatMain.btnZoom",
         [&] {
             EXPECT_EQ(st.CurrentTool, TTool::ZoomRect);
             EXPECT_EQ(main()->CenterPicture(), "f_s_m_zoomrect");
         }},
        {"the note sector", "TfrmFloatMain.btnNote", [&] { EXPECT_TRUE(p().Note->isVisible()); }},
        {"a new note on the blackboard", "TfrmFloatNote.btnBlackBoard",
         [&] {
             // The new note becomes note 2 and is shown, so only paging back is possible.
             EXPECT_EQ(canvas->Document().NoteCount(), 2);
             EXPECT_EQ(st.CurrentNote, 2);
             EXPECT_TRUE(main()->btnPrev->isEnabled());
             EXPECT_FALSE(main()->btnNext->isEnabled());
         }},
        {"the previous note", "TfrmFloatMain.btnPrev",
         [&] {
             EXPECT_EQ(st.CurrentNote, 1);
             EXPECT_FALSE(main()->btnPrev->isEnabled());
             EXPECT_TRUE(main()->btnNext->isEnabled());
         }},
        {"the note list", "TfrmFloatNote.btnNoteList", [&] { EXPECT_EQ(noteList.count(), 1); }},
        {"the record sector", "TfrmFloatMain.btnRec", [&] { EXPECT_TRUE(p().Rec->isVisible()); }},
        {"recording", "TfrmFloatRec.btnRec", [&] { EXPECT_EQ(record.count(), 1); }},
        {"window mode keeps the palette's place first", "TfrmFloatPen.btnSwapMode",
         [&] {
             EXPECT_EQ(windowMode.count(), 1);
             EXPECT_EQ(QPoint(SettingsOf(*canvas).FloatingX, SettingsOf(*canvas).FloatingY),
                       main()->pos());
         }},
    };
    // SCOPED_TRACE adds each entry's Why to the failures of its check, so a failure names the
    // click that led to it.
    for (const TClick& c : clicks) {
        SCOPED_TRACE(c.Why);
        click(QString::fromLatin1(c.Button));
        c.Check();
    }
    // Nothing along the whole sequence of clicks reported an error.
    EXPECT_TRUE(test::takeErrors().isEmpty());
}

TEST_F(CanvasPalette, PointerOverTheCanvasClosesTheSubPalettes) {
    click("TfrmFloatMain.btnColor");
    ASSERT_TRUE(p().Color->isVisible());
    EXPECT_EQ(main()->HighlightedSector(), secColor);
    EXPECT_EQ(main()->btnColor->idlePicture(), "f_color_sel");
    EXPECT_EQ(main()->btnFigure->idlePicture(), "f_figure");
    click("TfrmFloatMain.btnNote"); // one sub-palette does not close another
    EXPECT_TRUE(p().Color->isVisible());
    EXPECT_TRUE(p().Note->isVisible());

    canvas->pbMouseMove(Qt::NoButton, Qt::NoModifier, 100, 100);
    for (TFloatWindow* w : subPalettes())
        EXPECT_FALSE(w->isVisible()) << w->formName();
    EXPECT_EQ(main()->HighlightedSector(), secFigure);
    EXPECT_EQ(main()->btnFigure->idlePicture(), "f_figure_sel");

    // Docked, the palette stays out of the way.
    chrome()->mnuBottom->trigger();
    // Shown by hand, since the docked toolbar has no floating sectors to open it; the plain move
    // must then leave it open.
    main()->SubPalette(secZoom)->show();
    canvas->pbMouseMove(Qt::NoButton, Qt::NoModifier, 100, 100);
    EXPECT_TRUE(p().Zoom->isVisible());
    p().Zoom->hide();
}

TEST_F(CanvasPalette, PositionsAndToolPosAcrossARestart) {
    // Moving the palette writes FloatingX and FloatingY at once, not only at exit.
    main()->move(300, 200);
    EXPECT_EQ(QPoint(SettingsOf(*canvas).FloatingX, SettingsOf(*canvas).FloatingY),
              QPoint(300, 200));
    click("TfrmFloatMain.btnZoom");
    ASSERT_TRUE(p().Zoom->isVisible());

    // Docking hides the main palette and the sub-palette it had open.
    chrome()->mnuLeft->trigger();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Left);
    EXPECT_EQ(SettingsOf(*canvas).ToolPos, 3);
    EXPECT_TRUE(chrome()->pnlLeftRight->isVisible());
    EXPECT_FALSE(main()->isVisible());
    EXPECT_FALSE(p().Zoom->isVisible());

    // After a restart while docked left, the toolbar stays docked left and the palette stays
    // hidden.
    restart();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Left);
    EXPECT_TRUE(chrome()->pnlLeftRight->isVisible());
    EXPECT_FALSE(main()->isVisible());

    chrome()->mnuFloating->trigger();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Floating);
    EXPECT_EQ(SettingsOf(*canvas).ToolPos, 5);
    EXPECT_TRUE(main()->isVisible());
    // Back to floating, the palette returns to the place it had before docking, and the restart
    // kept that place.
    EXPECT_EQ(main()->pos(), QPoint(300, 200));
    EXPECT_FALSE(chrome()->pnlLeftRight->isVisible());
    EXPECT_FALSE(main()->MenuItem("mnuFloating")->isEnabled());

    // The palette's own menu moves the toolbar as the main menu does.
    main()->MenuItem("mnuTop")->trigger();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Top);
    EXPECT_TRUE(chrome()->pnlTopBottom->isVisible());
    restart();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Top);

    // With "store the toolbar position" unchecked the start position stays.
    SettingsOf(*canvas).RememberToolPos = false;
    // With remembering off, the in-memory ToolPos still follows the menu. Yet the restart brings
    // back the Top position saved earlier, so the new one was not written.
    chrome()->mnuRight->trigger();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Right);
    EXPECT_EQ(SettingsOf(*canvas).ToolPos, 2);
    restart();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Top);

    // A palette saved beyond the screen comes back inside it; one far above it to the default.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Reset before writing, so the canvas's destruction cannot write over the hand-made file.
    canvas.reset();
    writeIni("[Position]\nFloatingX=5000\nFloatingY=4000\n[Option]\nToolPos=0\n");
    start();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Floating);
    // 5000, 4000 lies beyond the screen, so the palette is pulled back inside it: its corner ends
    // up at the screen's width and height less 185.
    EXPECT_EQ(main()->pos(), QPoint(screen.width() - 185, screen.height() - 185));
    canvas.reset();
    // A place far above the screen is not pulled in. It is replaced by the first-start place
    // checked in the first test.
    writeIni("[Position]\nFloatingX=40\nFloatingY=-400\n");
    start();
    EXPECT_EQ(main()->pos(), QPoint(screen.width() - 239, 27));
}

TEST_F(CanvasPalette, ThePaletteMenuFollowsTheMainMenu) {
    const auto item = [&](const char* name) { return main()->MenuItem(QLatin1String(name)); };
    // Emitting aboutToShow updates the items as opening the menu would, without showing the menu.
    emit main()->mnuMenu->aboutToShow();
    for (const char* name : {"mnuConfig", "mnuVk", "mnuTools", "mnuLeft", "mnuPosition", "mnuClose",
                             "mnuNew", "mnuOpen", "mnuSave", "mnuSaveas"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    // Items without a command are not offered, as in the main menu.
    for (const char* name : {"mnuSaveNote", "mnuSpotlight", "mnuWarpScreen", "mnuFloating"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;

    int saves = 0;
    // Giving mnuSave a command enables it in the palette menu as well.
    chrome()->setMenuCommand("mnuSave", [&] { ++saves; });
    EXPECT_TRUE(item("mnuSave")->isEnabled());
    item("mnuSave")->trigger();
    EXPECT_EQ(saves, 1);
    // "_Save" after a save: off in both menus; a stroke turns it on in both again.
    canvas->PaletteController()->SetSaveEnabled(false);
    EXPECT_FALSE(item("mnuSave")->isEnabled());
    EXPECT_FALSE(chrome()->mnuSave->isEnabled());
    // trigger does nothing on a disabled QAction, so saves stays at 1.
    item("mnuSave")->trigger();
    EXPECT_EQ(saves, 1);
    // The stroke modifies the note, which turns saving on again in both menus.
    test::drag(*canvas, {100, 100}, {200, 150});
    EXPECT_TRUE(item("mnuSave")->isEnabled());
    EXPECT_TRUE(chrome()->mnuSave->isEnabled());

    // Spotlight and warp screen exclude each other in both menus.
    chrome()->setMenuCommand("mnuSpotlight", [] {});
    chrome()->setMenuCommand("mnuWarpScreen", [] {});
    EXPECT_TRUE(item("mnuSpotlight")->isEnabled());
    canvas->SetPresentationToolShown(true);
    for (const char* name : {"mnuSpotlight", "mnuWarpScreen"}) {
        EXPECT_FALSE(item(name)->isEnabled()) << name;
        EXPECT_FALSE(chrome()->menuItem(name)->isEnabled()) << name;
    }
    canvas->SetPresentationToolShown(false);
    EXPECT_TRUE(item("mnuWarpScreen")->isEnabled());
    EXPECT_TRUE(chrome()->mnuSpotlight->isEnabled());

    // A lecture being recorded locks the same items; the record palette follows.
    tools().SetRecordState(TRecordState::Recording);
    for (const char* name : {"mnuSave", "mnuConfig", "mnuTools", "mnuPosition"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_TRUE(item("mnuClose")->isEnabled());
    EXPECT_FALSE(p().Rec->btnRec->isEnabled());
    EXPECT_TRUE(p().Rec->btnStop->isEnabled());
    tools().SetRecordState(TRecordState::ScreenRecording);
    EXPECT_FALSE(p().Pen->btnSwapModeInteligent->isVisibleTo(p().Pen.get()));
    EXPECT_TRUE(item("mnuConfig")->isEnabled());
    // Back to idle, so the later checks and the teardown find no recording.
    tools().SetRecordState(TRecordState::Idle);
    EXPECT_TRUE(p().Pen->btnSwapModeInteligent->isVisibleTo(p().Pen.get()));
    EXPECT_TRUE(p().Rec->btnRec->isEnabled());

    // While a project opens the sectors and paging do nothing.
    canvas->PaletteController()->SetOpeningProject(true);
    click("TfrmFloatMain.btnFigure");
    EXPECT_FALSE(p().Figure->isVisible());
    canvas->PaletteController()->SetOpeningProject(false);
    click("TfrmFloatMain.btnFigure");
    EXPECT_TRUE(p().Figure->isVisible());
}

TEST_F(CanvasPalette, DialogsTakeThePaletteOutOfTheTopLayerForTheirTime) {
    click("TfrmFloatMain.btnColor");
    {
        // Answered inside AskDialog's modal loop. The single recorded layer shows that the palette
        // was lowered while the box showed.
        TBoxAnswerer answer(main());
        canvas->AskDialog("Note is not selected.", mtInformation, mbOK);
        ASSERT_EQ(answer.PaletteTopmost, QList<bool>{false});
    }
    // After the box, both the main palette and the colour palette it had open are on top again.
    EXPECT_TRUE(main()->IsTopmost());
    EXPECT_TRUE(p().Color->IsTopmost());
    EXPECT_TRUE(main()->isVisible());
    EXPECT_TRUE(p().Color->isVisible());

    // Inside another modal dialog the palette stays lowered after the message.
    main()->SetPaletteTopmost(false);
    {
        TBoxAnswerer answer(main());
        canvas->AskDialog("Note is not selected.", mtInformation, mbOK);
    }
    EXPECT_FALSE(main()->IsTopmost());
    { const TPaletteLowered lowered(main()); }
    EXPECT_FALSE(main()->IsTopmost());
    main()->SetPaletteTopmost(true);
}

// A new note colour: every object's Reserved24, the plain notes repainted, every cached note
// rendered again with a progress window (seven notes), the note on screen in the new colour.
TEST_F(CanvasPalette, SettingsDialogNoteColourReachesEveryNote) {
    // The stroke from (100, 100) to (300, 120) passes through its midpoint (200, 110), which is
    // checked below as not yellow in the first note's cache.
    giveFolders();
    test::drag(*canvas, {100, 100}, {300, 120});
    // Five plain notes and then a blackboard make seven notes, with the blackboard last and on
    // screen.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(canvas->AddNote(1));
    ASSERT_TRUE(canvas->AddNote(2)); // a blackboard keeps its paper
    ASSERT_EQ(canvas->Document().NoteCount(), 7);

    // A zero-interval timer keeps firing inside the dialog's event loops and notes the bar's
    // maximum while the progress window shows. The expected 7 is one step for each note.
    int progressMaximum = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* w = canvas->findChild<TfrmProgress*>(); w && w->isVisible())
            progressMaximum = w->pbProgress->maximum();
    });
    watch.start(0);
    bool loweredWhileOpen = true;
    configure([&](TfrmConfig& d) {
        // The palette's layer is read inside the dialog, which lowers the palette while it is
        // open.
        loweredWhileOpen = !main()->IsTopmost();
        // The note on screen was stored when the dialog opened.
        EXPECT_EQ(canvas->Document().NoteCacheFiles.size(), 7);
        d.cbNoteColor->setCurrentIndex(11); // yellow
        d.btnOk->click();
    });
    watch.stop();
    EXPECT_TRUE(loweredWhileOpen);
    EXPECT_TRUE(main()->IsTopmost());
    EXPECT_EQ(SettingsOf(*canvas).NoteColor, 11);
    EXPECT_EQ(progressMaximum, 7);
    // Once the dialog returns, the progress window is gone, not merely hidden.
    EXPECT_EQ(canvas->findChild<TfrmProgress*>(), nullptr);

    // Yellow in 0x00BBGGRR order is 0x00FFFF, and every object must carry it.
    for (const TDrawObj& o : canvas->Document().ObjectList)
        EXPECT_EQ(o.Reserved24, 0x00FFFF);
    const QRgb yellow = qRgb(255, 255, 0);
    const QString work = canvas->Notes().WorkFolder();
    // (5, 500) lies away from the stroke. It is yellow on the six plain notes but not on note 7,
    // the blackboard.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const QImage background(QDir(work).filePath(canvas->Document().NoteFiles[n - 1]));
        const QImage cached(cacheFile(n));
        ASSERT_FALSE(cached.isNull());
        EXPECT_EQ(background.pixel(5, 500) == yellow, n != 7);
        EXPECT_EQ(cached.pixel(5, 500) == yellow, n != 7);
    }
    // The blackboard is on screen; the first note shows its stroke on yellow.
    EXPECT_NE(canvas->NoteBitmap().pixel(5, 500), yellow);
    // (5, 5) is paper, and (200, 110) is the stroke's middle.
    const QImage first(cacheFile(1));
    EXPECT_EQ(first.pixel(5, 5), yellow);
    EXPECT_NE(first.pixel(200, 110), yellow);
    EXPECT_TRUE(test::takeErrors().isEmpty());
}

TEST_F(CanvasPalette, OnlyANewLookRendersTheNotesAgain) {
    giveFolders();
    // A logo file, so that a change to the logo's transparency changes each rendered note.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    SettingsOf(*canvas).LogoFile = dir.filePath("logo.png");
    ASSERT_TRUE(canvas->AddNote(1));
    canvas->PreviousNote();
    // Note 1 is on screen, so only note 2's cache date tells whether the notes were rendered
    // again.
    ASSERT_EQ(canvas->Document().NoteCacheFiles.size(), 2);
    // Note 1 is on screen and stored whenever the dialog opens; note 2 is only in the cache.

    ageCache();
    // OK with nothing changed: note 2 keeps its old date.
    configure([](TfrmConfig& d) { d.btnOk->click(); });
    EXPECT_FALSE(rendered(2));

    bool progressShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { progressShown = progressShown || canvas->findChild<TfrmProgress*>(); });
    watch.start(0);
    configure([](TfrmConfig& d) {
        d.tbLogoTrans->setValue(100);
        d.btnOk->click();
    });
    watch.stop();
    EXPECT_EQ(SettingsOf(*canvas).LogoTrans, 100);
    EXPECT_TRUE(rendered(2));
    EXPECT_FALSE(progressShown); // two notes: no progress window

    ageCache();
    // Cancel drops the change: LogoTrans stays at 100 and no note is rendered.
    configure([](TfrmConfig& d) {
        d.tbLogoTrans->setValue(50);
        d.btnCancel->click();
    });
    EXPECT_EQ(SettingsOf(*canvas).LogoTrans, 100);
    EXPECT_FALSE(rendered(2));
}

TEST_F(CanvasPalette, SettingsDialogChecksWidthsAndPosition) {
    giveFolders();
    // A zoom other than 100 %, so the settings' reset has a zoom to undo.
    StateOf(*canvas).ZoomFactor = 2.0f; // the zoom engine would have magnified the note
    const size_t objects = canvas->Document().ObjectList.size();
    // Answers for the whole test, because the missing-background message opens inside the dialog's
    // own loop.
    TBoxAnswerer answer(main());
    configure([&](TfrmConfig& d) {
        // A background that is not there: the message over the dialog, which stays open.
        d.edtBGFile->setText(dir.filePath("missing.png"));
        // The first OK fails on the missing file; the box is answered and the dialog stays open on
        // the note tab.
        d.btnOk->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.pc->currentWidget(), d.tsNote);
        d.edtBGFile->clear();
        // The first preset width becomes 2, and the toolbar goes to Left with remembering switched
        // off.
        d.udFPenWidth[0]->setValue(2);
        d.chkToolPos->setChecked(false);
        d.rbLeft->setChecked(true);
        d.btnOk->click();
    });
    // Back to 100 % first: the reset's zoom event.
    EXPECT_EQ(StateOf(*canvas).ZoomFactor, 1.0f);
    ASSERT_EQ(canvas->Document().ObjectList.size(), objects + 1);
    EXPECT_EQ(canvas->Document().ObjectList.back().Kind, kindZoom);
    // ZoomBits holds the float's bits, so bit_cast reads them back as 1.0.
    EXPECT_EQ(std::bit_cast<float>(canvas->Document().ObjectList.back().ZoomBits), 1.0f);
    EXPECT_EQ(answer.Texts, QStringList{LangText("Messages", 130)});
    EXPECT_EQ(answer.PaletteTopmost, QList<bool>{false});

    EXPECT_EQ(tools().presetPenWidths()[0], 2);
    EXPECT_EQ(p().Color->PresetButton(1)->hint(), "Pen thickness 2");
    EXPECT_FALSE(SettingsOf(*canvas).RememberToolPos);
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Left);
    EXPECT_EQ(SettingsOf(*canvas).ToolPos, 3);
    EXPECT_FALSE(main()->isVisible());
    EXPECT_TRUE(chrome()->pnlLeftRight->isVisible());
    // Preset 1 is udFPenWidth[0]: the buttons count from 1 and the array counts from 0.
    tools().SelectPresetPenWidth(1);
    EXPECT_EQ(StateOf(*canvas).PenWidth, 2);

    // With remembering off, the toolbar still comes back Left, unlike the menu's Right in the
    // restart test.
    restart();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Left);
    EXPECT_EQ(SettingsOf(*canvas).PresetPenWidth[0], 2);
    EXPECT_EQ(p().Color->PresetButton(1)->hint(), "Pen thickness 2");
}
