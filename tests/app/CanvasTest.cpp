// The canvas window on the offscreen platform: start-up, repaint, dialogs, close and the
// messages of other processes.
#include "CanvasDriver.h"
#include "ModalScript.h"
#include "TestHelpers.h"
#include "TestUtil.h"
#include "uCanvas.h"
#include "uProjectCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Answers the next modal message box with `button`, remembering its text.
class TDialogAnswerer {
public:
    // Polls every 5 ms instead of waiting for a signal, because a modal message box runs its own
    // event loop and the timer keeps firing inside it. Each tick ignores any active modal widget
    // that is not a QMessageBox. Otherwise it records the text, runs onShown while the box is
    // still on screen, then clicks the chosen button. Every box shown during the answerer's life
    // gets the same answer, so Texts counts the questions asked.
    explicit TDialogAnswerer(QMessageBox::StandardButton button) : m_button(button) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            Texts << box->text();
            if (onShown) onShown();
            box->button(m_button)->click();
        });
        m_timer.start();
    }
    // One entry per answered box, in the order they appeared; empty when no question was shown.
    QStringList Texts;
    // Optional hook run with the box still open, so a test can read the state a dialog leaves in
    // place while it is up.
    std::function<void()> onShown;

private:
    QMessageBox::StandardButton m_button;
    // Owned by the answerer, so the polling ends when the answerer goes out of scope; each block
    // below creates its own for that reason.
    QTimer m_timer;
};

// Collects the rectangles the paint box is asked to repaint.
struct TPaintSpy : QObject {
    // Union of every rectangle a paint event asked for since the test last cleared it.
    QRegion Painted;
    // Returns false so the paint still happens; the filter only watches.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(e)->rect();
        return false;
    }
};

// Each test gets a fresh, shown canvas; processing events once lets the work queued by the first
// show run before the test inspects it.
struct CanvasTest : ::testing::Test {
    TfrmCanvas canvas;
    void SetUp() override {
        canvas.show();
        QCoreApplication::processEvents();
    }
    // Collects the error messages left over so every test need not check them.
    void TearDown() override { takeErrors(); }
};

} // namespace

TEST_F(CanvasTest, StartupShowsAWhiteNoteOverTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The first-show work has already run, so the flag is cleared; nothing is selected (SelHit -1)
    // and the zoom starts at 100 %.
    EXPECT_FALSE(TCanvasProbe::FirstShow(canvas));
    EXPECT_EQ(canvas.Selection().SelHit(), -1);
    EXPECT_EQ(StateOf(canvas).ZoomFactor, 1.0f);
    // The window covers the primary screen, and the note bitmap and paint box take exactly its
    // size.
    EXPECT_EQ(canvas.geometry(), screen);
    ASSERT_EQ(canvas.NoteBitmap().size(), screen.size());
    EXPECT_EQ(canvas.PaintBox()->size(), screen.size());
    EXPECT_EQ(canvas.NoteBitmap().pixelColor(screen.width() / 2, screen.height() / 2),
              QColor(Qt::white));
    // No scroll bars while the note fits the window.
    EXPECT_FALSE(canvas.ScrollBox()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(canvas.ScrollBox()->verticalScrollBar()->isVisible());
    // Grabbing the paint box checks what reaches the screen, not only the bitmap behind it.
    const QImage shown = canvas.PaintBox()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Built without the fixture so FirstParameter can be set before the first show. The project path
// does not exist, so exactly one error naming the file proves the open was attempted; the
// upper-case extension still counts as a project.
TEST(Canvas, ProjectOnTheCommandLineIsOpenedAfterStartup) {
    TfrmCanvas canvas;
    canvas.FirstParameter = "/home/t/Unit.TVP";
    canvas.show();
    EXPECT_FALSE(TCanvasProbe::FirstShow(canvas));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Cannot open \"Unit.TVP\""));

    // A contents file given the same way is not opened at start, so no error appears.
    TfrmCanvas other;
    other.FirstParameter = "/home/t/lesson.tvc"; // only projects open at start
    other.show();
    EXPECT_TRUE(takeErrors().isEmpty());
}

// pbPaint copies only the dirty rectangle, one to one at zoom 1: (105, 55) lies in both the red
// box and the rectangle (90, 40, 60, 40), while (85, 45) is left of x = 90 and keeps the black the
// target was filled with.
TEST_F(CanvasTest, PaintBoxCopiesTheNoteBitmapHonouringTheZoom) {
    canvas.NoteSurface().NoteGraphics().fillRect(QRect(100, 50, 20, 10), Qt::red);
    canvas.NoteSurface().endGraphics();

    QImage target(300, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        canvas.pbPaint(p, QRect(90, 40, 60, 40));
    }
    EXPECT_EQ(target.pixelColor(105, 55), QColor(Qt::red)); // same position as in the bitmap
    EXPECT_EQ(target.pixelColor(95, 45), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(85, 45), QColor(Qt::black)); // outside the dirty box: untouched

    // At 200 % the note bitmap is twice the size and unzoomed rectangles double.
    StateOf(canvas).ZoomFactor = 2.0f;
    // The bitmap is doubled to match the zoom; ShowRect takes unzoomed coordinates, so (10, 20, 5,
    // 7) at 200 % must reach the paint box as (20, 40, 10, 14).
    canvas.CreateNoteBitmap(canvas.NoteBitmap().size() * 2, Qt::white);
    TPaintSpy spy;
    canvas.PaintBox()->installEventFilter(&spy);
    QCoreApplication::processEvents();
    // Paints caused by the new bitmap are flushed first and discarded, so only ShowRect's repaint
    // is measured; (60, 60) lies outside it.
    spy.Painted = QRegion();
    canvas.ShowRect(QRect(10, 20, 5, 7));
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.Painted.contains(QRect(20, 40, 10, 14)));
    EXPECT_FALSE(spy.Painted.contains(QPoint(60, 60)));
}

// The blue box is only appended to the document, not drawn. Refresh(false, true) leaves the white
// bitmap as it is, and only Refresh(true, true) redraws the note from its objects, turning (3, 3)
// blue.
TEST_F(CanvasTest, RefreshRebuildsTheNoteFromItsObjects) {
    StateOf(canvas).CurrentNote = 1;
    TDrawObj box;
    box.Kind = kindFillRectangle;
    box.DrawClass = dcFigure;
    box.Color = 0xFF0000; // blue as 0x00BBGGRR
    box.LineWidth = 1;
    box.Bounds = box.OrgBounds = {0, 0, 8, 8};
    box.Corners = box.OrgCorners = {{{0, 0}, {8, 0}, {8, 8}, {0, 8}}};
    canvas.Document().AppendObject(box, canvas.AppendContext());
    (void)canvas.NoteSurface()
        .NoteGraphics(); // a live pen's painter is open: the rebuild must still work
    canvas.Refresh(false, true);
    EXPECT_EQ(canvas.PaintBox()->grab(QRect(0, 0, 10, 10)).toImage().pixelColor(3, 3),
              QColor(Qt::white));
    canvas.Refresh(true, true);
    EXPECT_EQ(canvas.PaintBox()->grab(QRect(0, 0, 10, 10)).toImage().pixelColor(3, 3),
              QColor(Qt::blue));
}

TEST_F(CanvasTest, ScrollingIsLoggedOnlyWhileRecording) {
    // A 4000 by 5000 bitmap is larger than the screen-sized window, so both bars get a range. The
    // horizontal bar is set to 30 first so the logged event can be seen to take the other bar's
    // position too.
    canvas.CreateNoteBitmap(QSize(4000, 5000), Qt::white);
    QCoreApplication::processEvents();
    QScrollBar* v = canvas.ScrollBox()->verticalScrollBar();
    QScrollBar* h = canvas.ScrollBox()->horizontalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    h->setValue(30);

    const size_t before = canvas.Document().ObjectList.size();
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(canvas.Document().ObjectList.size(), before); // not recording

    StateOf(canvas).RecordState = TRecordState::Recording;
    StateOf(canvas).CurrentNote = 1;
    StateOf(canvas).LectureClock = 12.5;
    // Recording on note 1 at clock 12.5: one single step appends one kindScroll object and one
    // record header.
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(canvas.Document().ObjectList.size(), before + 1);
    const TDrawObj& ev = canvas.Document().ObjectList.back();
    EXPECT_EQ(ev.Kind, kindScroll);
    EXPECT_EQ(ev.ScrollY, v->value()); // the scrolled bar's new position
    EXPECT_EQ(ev.ScrollX, 30);         // the other bar as it stands
    EXPECT_EQ(ev.NoteNo, 1);
    EXPECT_EQ(ev.Time, 12.5);
    EXPECT_EQ(canvas.Document().RecHeaderList.size(), 1u);
}

TEST_F(CanvasTest, SaveQuestionAnswers) {
    struct TCase {
        const char* What;
        bool Modified, HasFileName, Closing;
        QMessageBox::StandardButton Answer;
        bool Asked, Expected;
    } cases[] = {
        {"unmodified, unnamed, not closing: no question, stop", false, false, false,
         QMessageBox::No, false, false},
        {"unmodified named document: no question, go on", false, true, true, QMessageBox::No, false,
         true},
        {"modified, No: discard", true, false, true, QMessageBox::No, true, true},
        {"modified, Cancel: keep", true, false, true, QMessageBox::Cancel, true, false},
        {"named and modified, Cancel", true, true, false, QMessageBox::Cancel, true, false},
    };
    // Each case sets the flags, answers whatever box appears, and checks the return value (true
    // means the caller may go on) and whether a question was shown. An unmodified document is
    // never asked about; its result then differs between the first two rows, false and true.
    for (const TCase& c : cases) {
        StateOf(canvas).ModifiedFlag = c.Modified;
        StateOf(canvas).HasFileName = c.HasFileName;
        TDialogAnswerer answer(c.Answer);
        EXPECT_EQ(canvas.ProjectCommands().AskSaveChanges(c.Closing), c.Expected) << c.What;
        EXPECT_EQ(answer.Texts.size(), c.Asked ? 1 : 0) << c.What;
        if (c.Asked) {
            EXPECT_EQ(answer.Texts[0], "Do you want to save current presentation?");
        }
    }
    // Yes on an unnamed document asks where to save; cancelling that keeps the document.
    StateOf(canvas).ModifiedFlag = true;
    StateOf(canvas).HasFileName = false;
    // Yes answers the question and the script then cancels the file dialog that asks for a name;
    // the call returns false and the document stays modified.
    test::TModalScript yes{test::TModalStep::button(QMessageBox::Yes),
                           test::TModalStep::cancelFile()};
    EXPECT_FALSE(canvas.ProjectCommands().AskSaveChanges(true));
    EXPECT_TRUE(yes.Finished());
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
}

// A palette that stays on top could cover the modal box. onShown reads its flags while the box is
// up: the on-top flag must be cleared then, and set again with the palette still visible once
// AskDialog returns mrOk.
TEST_F(CanvasTest, DialogLowersTheFloatingPaletteForItsTime) {
    QWidget palette(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    palette.show();
    canvas.setFloatingPalette(&palette);
    canvas.Tools().SetToolbarPosition(TToolbarPosition::Floating);
    bool topmostDuring = true;
    TDialogAnswerer ok(QMessageBox::Ok);
    ok.onShown = [&] { topmostDuring = palette.windowFlags() & Qt::WindowStaysOnTopHint; };
    EXPECT_EQ(canvas.AskDialog("Note is not selected.", mtInformation, mbOK), mrOk);
    EXPECT_FALSE(topmostDuring);
    EXPECT_TRUE(palette.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(palette.isVisible());
}

TEST_F(CanvasTest, CloseAsksOnlyForAModifiedDocument) {
    {
        // Unmodified: the menu close hides the window without any question.
        TDialogAnswerer none(QMessageBox::No);
        canvas.mnuCloseClick();
        EXPECT_FALSE(canvas.isVisible());
        EXPECT_TRUE(none.Texts.isEmpty());
    }
    canvas.show();
    StateOf(canvas).ModifiedFlag = true;
    {
        // The window manager's close (Alt+F4) asks too: Cancel keeps the teacher's work.
        TDialogAnswerer cancel(QMessageBox::Cancel);
        // close() goes through the same question as the menu; Cancel makes it return false and
        // keeps the window shown.
        EXPECT_FALSE(canvas.close());
        EXPECT_TRUE(canvas.isVisible());
        EXPECT_EQ(cancel.Texts.size(), 1);
    }
    {
        TDialogAnswerer cancel(QMessageBox::Cancel);
        canvas.mnuCloseClick();
        EXPECT_TRUE(canvas.isVisible());
    }
    {
        // Yes, then the Save As dialog cancelled: the program keeps running.
        test::TModalScript yes{test::TModalStep::button(QMessageBox::Yes),
                               test::TModalStep::cancelFile()};
        // Yes followed by a cancelled Save As dialog acts like Cancel: the window stays, both
        // scripted steps ran, and no error is reported.
        canvas.mnuCloseClick();
        EXPECT_TRUE(canvas.isVisible());
        EXPECT_TRUE(yes.Finished());
        EXPECT_TRUE(takeErrors().isEmpty());
    }
    {
        // No discards the changes: exactly one question, then the window is hidden.
        TDialogAnswerer no(QMessageBox::No);
        canvas.mnuCloseClick();
        EXPECT_FALSE(canvas.isVisible());
        EXPECT_EQ(no.Texts.size(), 1);
    }
}

TEST_F(CanvasTest, HandOverOfAContentsFileAsksThenOpens) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Week 3.tvc");
    QFile(path).open(QIODevice::WriteOnly);
    const auto msg = *TInstanceMessage::copyData(cdSecondInstance, QFile::encodeName(path));

    // The empty file cannot be opened as contents, so the single error naming it shows the
    // hand-over tried to open it; InstanceMessage returns 1 for this message.
    EXPECT_EQ(canvas.InstanceMessage(msg), 1u);
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Cannot open \"Week 3.tvc\""));

    // With unsaved changes the teacher is asked first; No still opens.
    StateOf(canvas).ModifiedFlag = true;
    // With ModifiedFlag set, one question is counted, and answering No still goes on to the open,
    // which fails again with one error.
    TDialogAnswerer no(QMessageBox::No);
    canvas.InstanceMessage(msg);
    EXPECT_EQ(no.Texts.size(), 1);
    EXPECT_EQ(takeErrors().size(), 1);

    // A project or nothing at all is ignored.
    StateOf(canvas).ModifiedFlag = false;
    // A project path and an empty path both leave no error, so neither reaches an open.
    canvas.InstanceMessage(*TInstanceMessage::copyData(cdSecondInstance, "/x/unit.tvp"));
    canvas.InstanceMessage(*TInstanceMessage::copyData(cdSecondInstance, ""));
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The message carries a folder holding one empty page1.png. After the failed import the folder is
// empty, one error mentions the import, and no override cursor is left behind.
TEST_F(CanvasTest, PageFolderIsEmptiedAlsoWhenTheImportFails) {
    QTemporaryDir dir;
    QFile(QDir(dir.path()).filePath("page1.png")).open(QIODevice::WriteOnly);
    canvas.InstanceMessage(*TInstanceMessage::copyData(5, QFile::encodeName(dir.path())));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("import"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CanvasTest, ReturnFromPlaybackOnlyWhenParked) {
    // The canvas returns to x = 0 only when it stands at kParkedForPlayback; at kParkedForImport
    // the message leaves it in place.
    canvas.Tools().SetToolbarPosition(TToolbarPosition::Top);
    canvas.move(kParkedForImport, 0); // parked for an import, not for playback
    canvas.InstanceMessage(TInstanceMessage::posted(msgPlaybackReturn));
    EXPECT_EQ(canvas.x(), kParkedForImport);

    canvas.move(kParkedForPlayback, 0);
    canvas.InstanceMessage(TInstanceMessage::posted(msgPlaybackReturn));
    EXPECT_EQ(canvas.x(), 0);

    QWidget palette(nullptr, Qt::Tool);
    palette.move(kParkedForPlayback, 40);
    palette.show();
    canvas.setFloatingPalette(&palette);
    canvas.Tools().SetToolbarPosition(TToolbarPosition::Floating);
    // With a floating palette, the palette also returns, to the left position saved before parking
    // (here 1681), not to where it was parked.
    TCanvasProbe::PaletteLeftBeforePark(canvas) = 1681;
    canvas.move(kParkedForPlayback, 0);
    canvas.InstanceMessage(TInstanceMessage::posted(msgPlaybackReturn));
    EXPECT_EQ(canvas.x(), 0);
    EXPECT_EQ(palette.x(), 1681);

    // The reserved message is accepted and changes nothing.
    EXPECT_EQ(canvas.InstanceMessage(TInstanceMessage::posted(msgReserved107)), 0u);
    EXPECT_EQ(canvas.x(), 0);
}

TEST_F(CanvasTest, ActivationBringsTheCanvasBackFromAnImport) {
    QWidget palette(nullptr, Qt::Tool);
    canvas.setFloatingPalette(&palette);
    canvas.Tools().SetToolbarPosition(TToolbarPosition::Floating);
    TCanvasProbe::ParkedForImport(canvas) = true;
    canvas.move(kParkedForImport, 0);
    // Clearing the active window first makes the second call a real activation change.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&canvas);
    // The return may happen after the activation event, so the wait allows up to 2000 ms for the
    // parked flag to clear. After that the canvas is at x = 0 and the palette is shown and on top
    // again.
    EXPECT_TRUE(waitUntil([&] { return !TCanvasProbe::ParkedForImport(canvas); }, 2000));
    EXPECT_EQ(canvas.x(), 0);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_TRUE(palette.windowFlags() & Qt::WindowStaysOnTopHint);

    // Activation without a pending import moves nothing.
    canvas.move(kParkedForPlayback, 0);
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&canvas);
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.x(), kParkedForPlayback);
}

TEST_F(CanvasTest, ANewNoteIsAChangeTheCloseQuestionKnowsAbout) {
    ASSERT_FALSE(StateOf(canvas).ModifiedFlag);
    bool saveEnabled = false;
    QObject::connect(&canvas, &TfrmCanvas::saveEnabledChanged, [&](bool on) { saveEnabled = on; });
    // AddNote marks the document modified and emits saveEnabledChanged(true), so a later close
    // will ask about it.
    ASSERT_TRUE(canvas.AddNote(3));
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    EXPECT_TRUE(saveEnabled);

    // While a lecture is recorded the document is not marked.
    StateOf(canvas).ModifiedFlag = false;
    // Recording leaves ModifiedFlag alone; RecordState is put back to Idle at the end.
    StateOf(canvas).RecordState = TRecordState::Recording;
    ASSERT_TRUE(canvas.AddNote(1));
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    StateOf(canvas).RecordState = TRecordState::Idle;
}
