// The control bar: its states and commands, opening good and damaged lectures, and voice and
// camera lectures played end to end on the private sound server.
#include "ImageButton.h"
#include "LectureFixture.h"
#include "MediaWriter.h"
#include "uInstance.h"
#include "uPCanvas.h"
#include "uPlayerMain.h"
#include "uPreviewVideo.h"
#include "uSettings.h"
#include "uVideoCap.h"
#include "uZipArchive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// A small lecture: a stroke at 0.2 s, a figure at 0.6 s and a change to note 2 at 1.0 s.
struct TLectureFile {
    QTemporaryDir dir;
    QString path;
    TLectureFile(int contentsType = ctVoice, double media = 0, QString name = "lecture.tvc",
                 const std::function<void(TLectureBuilder&)>& edit = {}) {
        QDir().mkpath(dir.filePath(QStringLiteral("work")));
        TLectureBuilder b(dir.filePath(QStringLiteral("work")));
        b.Header.ContentsType = uint8_t(contentsType);
        b.Stroke(0.2, TLectureBuilder::Line({40, 40}, {300, 40}, 20));
        b.Figure(0.6, kindFillRectangle, QRect(100, 100, 80, 60));
        b.ShowNote(1.0, 2);
        if (media > 0)
            WriteLectureMedia(b.Folder() +
                                  (contentsType == ctCamera ? "/$Video.wmv" : "/$Audio.wma"),
                              media, contentsType == ctCamera);
        if (edit) edit(b);
        path = dir.filePath(name);
        b.Save(path);
    }
};

struct TBar {
    QTemporaryDir root;
    std::unique_ptr<TfrmPlayerMain> bar;
    TBar() {
        bar = std::make_unique<TfrmPlayerMain>(root.path());
        bar->QuietNotices = true;
        bar->ConfigPath = root.filePath(QStringLiteral("Config.ini"));
    }
    TfrmPlayerMain* operator->() { return bar.get(); }
};

void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool runUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool inked(const TReplayEngine& e, int x, int y) {
    const QColor c = e.NoteBitmap().pixelColor(x, y);
    return c.red() < 200 || c.green() < 200 || c.blue() < 200;
}

} // namespace

TEST(PlayerBar, PositionRule) {
    const struct {
        QPoint saved;
        QPoint expected;
        const char* what;
    } cases[] = {
        {{-1, -1}, {0, 1032}, "nothing saved: left edge above the taskbar"},
        {{2000, 10}, {0, 1032}, "beyond the desktop's width"},
        {{10, 1200}, {0, 1032}, "beyond its height"},
        {{300, 500}, {300, 500}, "the saved place"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerBarPosition(c.saved, {1920, 1080}, 1080, 48), c.expected) << c.what;
}

// The states and what each command does in them, on a lecture without media (the steady clock).
TEST(PlayerBar, StatesAndCommands) {
    TLectureFile lecture(0);
    TBar bar;
    EXPECT_EQ(bar->PlayerState(), TPlayerState::NoFile);
    EXPECT_TRUE(bar->btnPlay->gray());
    bar->btnPlayClick(); // Play in NoFile: nothing
    EXPECT_EQ(bar->PlayerState(), TPlayerState::NoFile);

    ASSERT_TRUE(bar->OpenFile(lecture.path));
    EXPECT_EQ(bar->PlayerState(), TPlayerState::Playing) << "playback starts at once";
    EXPECT_TRUE(bar->btnOpen->gray());
    EXPECT_TRUE(bar->btnViewVideo->gray()) << "no video in this lecture";
    EXPECT_EQ(bar->btnPlay->hint(), QStringLiteral("Pause"));
    ASSERT_FALSE(bar->Notices().isEmpty()) << "contents type 0 names no media";

    bar->btnPlayClick(); // Play twice: paused
    EXPECT_EQ(bar->PlayerState(), TPlayerState::Paused);
    EXPECT_FALSE(bar->btnOpen->gray());
    bar->btnPlayClick();
    EXPECT_EQ(bar->PlayerState(), TPlayerState::Playing);
    ASSERT_TRUE(runUntil([&] { return bar->Engine()->State().Cursor >= 2; }, 3000));
    EXPECT_TRUE(inked(*bar->Engine(), 140, 130));

    // A seek while playing leaves the player paused at the new position.
    bar->jtMediaMouseDown();
    bar->jtMedia->setValue(500);
    bar->jtMediaMouseUp();
    EXPECT_EQ(bar->PlayerState(), TPlayerState::Paused);
    EXPECT_EQ(bar->Position(), 5'000'000);
    EXPECT_EQ(bar->Engine()->State().Cursor, 1) << "the stroke is done, the figure not yet";
    EXPECT_FALSE(inked(*bar->Engine(), 140, 130));
    EXPECT_EQ(bar->lblTime->text(), QStringLiteral("0:00:00"));

    // Stop: back to the start on the first note.
    bar->btnPlayClick();
    runFor(200);
    bar->btnStopClick();
    EXPECT_EQ(bar->PlayerState(), TPlayerState::Stopped);
    EXPECT_EQ(bar->lblTime->text(), QStringLiteral("0:00:00"));
    EXPECT_EQ(bar->Engine()->CurrentNote(), 1);
    EXPECT_EQ(bar->Engine()->State().Cursor, 0);

    // The end: with no media the lecture ends with its last step and stops.
    bar->btnPlayClick();
    ASSERT_TRUE(runUntil([&] { return bar->PlayerState() == TPlayerState::Stopped; }, 4000));
    EXPECT_EQ(bar->Engine()->CurrentNote(), 1);
}

// A second start's hand-over opens a ".tvc" (any case) at once, also while playing; anything
// else is ignored.
TEST(PlayerBar, HandOver) {
    TLectureFile first(0), second(0, 0, "OTHER.TVC");
    TBar bar;
    ASSERT_TRUE(bar->OpenFile(first.path));
    ASSERT_EQ(bar->PlayerState(), TPlayerState::Playing);
    const auto text = [](const QString& p) {
        return *TInstanceMessage::copyData(0, QFile::encodeName(p));
    };
    EXPECT_EQ(bar->InstanceMessage(text(first.dir.filePath("notes.txt"))), 0u);
    EXPECT_EQ(bar->InstanceMessage(text(second.path)), 1u);
    EXPECT_EQ(bar->PlayerState(), TPlayerState::Playing);
}

// A lecture that cannot be opened is one message naming it, and the player goes on with what it
// had; a lecture with damaged parts opens with a notice and plays what it can.
TEST(PlayerBar, DamagedLectures) {
    TLectureFile good(0);
    const struct {
        const char* what;
        std::function<void(TLectureBuilder&)> edit;
        bool opens;
        int contentsType;
    } cases[] = {
        {"no MainEvt.evt", [](TLectureBuilder&) {}, false, 0},
        {"no RecDetail.evt", [](TLectureBuilder&) {}, false, 0},
        {"no RecHeader.evt", [](TLectureBuilder&) {}, false, 0},
        {"no Pts.evt", [](TLectureBuilder&) {}, false, 0},
        {"no RecPts.evt", [](TLectureBuilder&) {}, false, 0},
        {"no TVC.dat", [](TLectureBuilder&) {}, false, 0},
        {"no Notes.inx", [](TLectureBuilder&) {}, false, 0},
        {"no sound file", [](TLectureBuilder&) {}, true, ctVoice},
        {"contents type 3", [](TLectureBuilder&) {}, true, 3},
        {"first note out of range", [](TLectureBuilder& b) { b.Header.StartNote = 9; }, true, 0},
        {"entries naming nothing", [](TLectureBuilder& b) { b.Doc.AppendRecHeader(4242, 0.1); },
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLectureFile lecture(c.contentsType, 0, "damaged.tvc", c.edit);
        const std::string what = c.what;
        if (what.rfind("no ", 0) == 0 && !c.opens) {
            // The member is dropped from the archive.
            const std::string member = what.substr(3);
            TZipReader reader(lecture.path);
            std::vector<std::pair<QString, QByteArray>> keep;
            for (const TZipMember& m : reader.Members())
                if (m.Name.toStdString() != member) {
                    const TByteStream bytes = reader.ReadAll(m);
                    keep.emplace_back(m.Name,
                                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                 qsizetype(bytes.size())));
                }
            QTemporaryDir folder;
            for (const auto& [name, bytes] : keep) {
                QFile f(folder.filePath(name));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
            }
            QFile::remove(lecture.path);
            TZipWriter writer(lecture.path);
            for (const auto& kv : keep)
                writer.AddFile(folder.path(), kv.first);
            writer.Close({});
        }
        TBar bar;
        ASSERT_TRUE(bar->OpenFile(good.path));
        const int notices = int(bar->Notices().size());
        EXPECT_EQ(bar->OpenFile(lecture.path), c.opens);
        ASSERT_GT(bar->Notices().size(), c.opens ? 0 : notices);
        if (!c.opens) {
            EXPECT_TRUE(bar->Notices().back().contains(QStringLiteral("damaged.tvc")))
                << bar->Notices().back().toStdString();
            EXPECT_EQ(bar->PlayerState(), TPlayerState::Playing) << "the old lecture goes on";
        }
        // Usable: it plays to its end.
        ASSERT_TRUE(runUntil([&] { return bar->PlayerState() == TPlayerState::Stopped; }, 5000));
    }
}

// Sound shorter than the lecture's log: the clock runs on to the last step, then the player stops.
TEST(PlayerBar, ShortMediaRunsOnToTheLastStep) {
    TLectureFile lecture(ctVoice, 0.4);
    TBar bar;
    ASSERT_TRUE(bar->OpenFile(lecture.path));
    EXPECT_NEAR(double(bar->Length()) / kMediaUnitsPerSecond, 2.0, 0.05)
        << "the log's length, and a second to see its last step";
    ASSERT_TRUE(runUntil([&] { return bar->Engine()->CurrentNote() == 2; }, 5000))
        << "the note change at 1.0 s, after the sound's end";
    ASSERT_TRUE(runUntil([&] { return bar->PlayerState() == TPlayerState::Stopped; }, 3000));
}

// Voice and camera lectures on the sound server: the board follows the sound, and the video
// window shows the pictures.
TEST(PlayerBar, VoiceAndCameraLecturesEndToEnd) {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "no sound server: start one with scripts/test-pulse.sh (./test.sh does)";
    for (const int type : {int(ctVoice), int(ctCamera)}) {
        SCOPED_TRACE(type);
        TLectureFile lecture(type, 1.6);
        TBar bar;
        ASSERT_TRUE(bar->OpenFile(lecture.path));
        EXPECT_TRUE(bar->Notices().isEmpty()) << bar->Notices().join('\n').toStdString();
        ASSERT_TRUE(bar->Media());
        EXPECT_TRUE(bar->Media()->SoundOut());
        EXPECT_NEAR(double(bar->Length()) / kMediaUnitsPerSecond, 1.6, 0.1);
        EXPECT_EQ(bar->VideoWindow() != nullptr, type == ctCamera);
        ASSERT_TRUE(runUntil([&] { return bar->Engine()->State().Cursor >= 2; }, 4000));
        // The figure's step is due at 0.6 s of sound: the sound has been played that far.
        EXPECT_GE(bar->Media()->CurrentPosition(), 6'000'000);
        EXPECT_TRUE(inked(*bar->Engine(), 140, 130));
        if (type == ctCamera) {
            EXPECT_FALSE(bar->VideoWindow()->Frame().isNull());
            bar->btnViewVideoClick();
            EXPECT_FALSE(bar->VideoWindow()->isVisible());
        }
        // The end of the sound stops the player, back on the first note.
        ASSERT_TRUE(runUntil([&] { return bar->PlayerState() == TPlayerState::Stopped; }, 6000));
        EXPECT_EQ(bar->Engine()->CurrentNote(), 1);
        EXPECT_EQ(bar->lblTime->text(), QStringLiteral("0:00:00"));
    }
}

// Closing tells a running Tavlo (its return from playback) and keeps the bar's place.
TEST(PlayerBar, ClosingTellsTavloAndSavesThePlace) {
    TInstanceServer tavlo;
    ASSERT_TRUE(tavlo.listen(InstanceNames(QStringLiteral("Tavlo 4")).Endpoint));
    QList<uint32_t> received;
    tavlo.setHandler([&](const TInstanceMessage& m) {
        received.push_back(m.Id);
        return 0u;
    });
    TBar bar;
    bar->show();
    bar->move(123, 456);
    bar->close();
    ASSERT_TRUE(runUntil([&] { return !received.isEmpty(); }, 3000));
    EXPECT_EQ(received.front(), msgPlaybackReturn);
    EXPECT_EQ(LoadPlayerPosition(bar->ConfigPath), bar->pos());
}
