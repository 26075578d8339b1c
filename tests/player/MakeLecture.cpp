// make_lecture OUT.tvc [--camera] [--seconds N] [--no-media]: writes a lecture for trying the
// player by hand and for its end-to-end tests: strokes, figures, a paste, a move, an erase,
// zooms with a scroll, a second note, erase all, over a tone with a tick every second.
#include "LectureFixture.h"
#include "MediaWriter.h"
#include "uProjectFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Needs n of at least 2, since i is divided by n - 1; f then runs from 0 to 1, so x goes from
// from.x() to from.x() + width while y swings by amplitude through two full sine periods (f * 4π
// ends at 4π). For example, n = 90 puts point 89 at x = from.x() + width.
std::vector<QPoint> wave(QPoint from, int width, int amplitude, int n) {
    std::vector<QPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double f = double(i) / (n - 1);
        pts.emplace_back(from.x() + int(f * width),
                         from.y() + int(amplitude * std::sin(f * 4 * M_PI)));
    }
    return pts;
}

// Makes n + 1 points, so the last one repeats the first and closes the ring. For example, r = 90
// and n = 80 give (c.x() + 90, c.y()) at both i = 0 and i = 80.
std::vector<QPoint> circle(QPoint c, int r, int n) {
    std::vector<QPoint> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.emplace_back(c.x() + int(r * std::cos(a)), c.y() + int(r * std::sin(a)));
    }
    return pts;
}

} // namespace

int main(int argc, char** argv) {
    // Pictures only: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_lecture OUT.tvc [--camera] [--seconds N] [--no-media]\n");
        return 2;
    }
    const bool camera = args.contains(QStringLiteral("--camera"));
    const bool noMedia = args.contains(QStringLiteral("--no-media"));
    // The default of 32 seconds outlasts the last step, which the builder adds at 29.0 s.
    double seconds = 32;
    // The flag counts only when a value follows it, and index 0 is the program itself. A value
    // that is not a number reads as 0.
    if (const qsizetype i = args.indexOf(QStringLiteral("--seconds")); i > 0 && i + 1 < args.size())
        seconds = args[i + 1].toDouble();

    QTemporaryDir work;
    TLectureBuilder b(work.path(), 2, QSize(1280, 720));
    b.Header.ContentsType = camera ? ctCamera : ctVoice;
    // A camera lecture's header names 320×240 video, the size WriteLectureMedia writes by default.
    b.Header.VideoWidth = camera ? 320 : 0;
    b.Header.VideoHeight = camera ? 240 : 0;
    // A time of -1 places the frame on the board before the lecture clock starts, the same mark
    // the recorded test gives to objects made before recording.
    b.Figure(-1, kindRectangle, QRect(40, 40, 1200, 640), 0x808080);
    b.Stroke(1.0, wave({100, 200}, 500, 60, 90), 0x0000FF, 6, 60);
    b.Figure(3.0, kindEllipse, QRect(700, 120, 260, 160), 0x008000);
    b.Figure(4.0, kindEArrow, QRect(650, 400, 300, 120), 0xFF0000);
    const int ring = b.Stroke(5.0, circle({300, 450}, 90, 80), 0x800080, 8, 60);
    b.Stroke(7.0, TLectureBuilder::Line({150, 600}, {600, 600}, 60), 0x000000, 4, 60);
    b.Paste(9.0, {ring}, QPoint(300, 0));
    b.Move(10.0, ring, QPoint(0, -150));
    b.Figure(11.0, kindFillRectangle, QRect(1000, 500, 150, 100), 0x00A0FF);
    b.EraseOne(12.0, ring + 2); // the line
    b.Zoom(14.0, 2.0f);
    b.Scroll(15.0, 600, 200);
    b.Stroke(16.0, wave({700, 300}, 300, 30, 60), 0xFF0000, 5, 60);
    b.Zoom(18.0, 1.0f);
    b.ShowNote(20.0, 2);
    b.Stroke(21.0, circle({640, 360}, 200, 120), 0x0000FF, 10, 60);
    b.Figure(24.0, kindBArrow, QRect(300, 600, 700, 40), 0x000000);
    b.ShowNote(26.0, 1);
    b.EraseAll(28.0);
    b.Stroke(29.0, wave({200, 360}, 900, 100, 120), 0x008000, 7, 60);

    // With --no-media the lecture is saved without its sound or video file.
    if (!noMedia) {
        const QString media =
            work.filePath(camera ? QStringLiteral("$Video.wmv") : QStringLiteral("$Audio.wma"));
        try {
            WriteLectureMedia(media, seconds, camera);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_lecture: %s\n", e.what());
            // Exit code 1 means writing the media or saving failed; exit code 2 means the usage
            // was wrong.
            return 1;
        }
    }
    TProjectState state;
    state.NewDocument(QDateTime::currentDateTime());
    state.ContentsHeader = b.Header;
    TSaveContext ctx;
    ctx.WorkFolder = work.path();
    ctx.Now = QDateTime::currentDateTime();
    ctx.CanvasWidth = 1280;
    ctx.CanvasHeight = 720;
    ctx.Settings.NoteColor = 15;
    try {
        // The builder's document and its header are saved together as a contents archive at the
        // path given first on the command line.
        SaveArchive(args[1], TArchiveMode::Contents, b.Doc, state, ctx);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_lecture: %s\n", e.what());
        return 1;
    }
    // The output path is printed only when every step has succeeded.
    std::printf("%s\n", qPrintable(args[1]));
    return 0;
}
