// `TavloTool export` of a 20-page lecture of 1920 x 1080 notes with 2,000 handwritten strokes of
// 100 points per page (widths 1, 3, 7 and 10) on plain, ruled, printed and captured-screen
// backgrounds. Goals: under 9.5 s to PNG, under 7 s to PDF. Each run opens and checks the file,
// draws every note and writes every output, as the command does.
#include "LargeDocument.h"
#include "uHelpers.h"
#include "uProjectFile.h"
#include "uToolExport.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace tavlo;

namespace {

// The notes and backgrounds of the archive benchmarks' document; the strokes are this
// benchmark's own (2,000 of 100 points per page).
using bench::background;
using bench::kHeight;
using bench::kNotes;
using bench::kWidth;
constexpr int kStrokesPerNote = 2000, kPointsPerStroke = 100;

// Builds the export benchmarks' lecture once in its own temporary root. The note bitmaps go into a
// work folder, the archive is saved as lecture.tvp, and the out folder for exports sits beside
// them, so all of it goes when Root is destroyed.
struct TLecture {
    QTemporaryDir Root;
    QString File;

    TLecture() {
        const QString work = Root.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        TDocument doc;
        TProjectState state;
        const QDateTime now(QDate(2024, 3, 5), QTime(9, 0));
        state.NewDocument(now);
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const int widths[] = {1, 3, 7, 10};
        const uint32_t colors[] = {0x00000000, 0x00C00000, 0x000000C0, 0x00008000};
        TAppendContext ctx;
        ctx.BitmapWidth = kWidth;
        ctx.BitmapHeight = kHeight;
        for (int n = 1; n <= kNotes; ++n) {
            ctx.NoteNo = n;
            // Each note's time is offset by n milliseconds, and the bitmap is written into the
            // work folder that save.WorkFolder later points to.
            const QString name = TimeStampName(now.addMSecs(n)) + QStringLiteral(".bmp");
            background(n).save(work + QLatin1Char('/') + name, "BMP");
            doc.NoteFiles.push_back(name);
            TDrawObj bg;
            bg.Kind = kindBackground;
            bg.FileName = name.toStdString();
            // Each note gets a background object and a note-shown event, both carrying the
            // bitmap's name and both filed under the ctx.NoteNo set above.
            doc.AppendObject(bg, ctx);
            doc.AppendEvent(kindNoteShown, ctx).FileName = name.toStdString();
            for (int s = 0; s < kStrokesPerNote; ++s) {
                TDrawObj o;
                o.Kind = kindFreePen;
                o.DrawClass = dcStroke;
                // Width and colour both cycle on s % 4, so each width always pairs with the same
                // colour; strokes 0, 4, 8 and so on get width 1 and the first colour.
                o.LineWidth = widths[s % 4];
                o.Color = colors[s % 4];
                // The new object's Id ties its points to it through ObjIndex.
                const int id = doc.AppendObject(o, ctx).Id;
                // Strokes start at least 50 px in from every edge: x in [50, 1870), y in [50,
                // 1030).
                double x = 50 + unit(rng) * (kWidth - 100), y = 50 + unit(rng) * (kHeight - 100);
                double heading = unit(rng) * 2 * std::numbers::pi;
                for (int k = 0; k < kPointsPerStroke; ++k) {
                    TPoints p;
                    p.ObjIndex = id;
                    // The first point is phDown, the last is phUp, and the 98 between are phMove.
                    p.Phase = k == 0 ? phDown : (k + 1 == kPointsPerStroke ? phUp : phMove);
                    p.CurPt = p.OrgPt = p.CurPt2 = {int(x), int(y)};
                    doc.AppendPoint(p);
                    // The heading turns by up to 0.6 rad either way per point, and each step is 8
                    // px; the clamp keeps every point within 0..1919 by 0..1079.
                    heading += (unit(rng) - 0.5) * 1.2;
                    x = std::clamp(x + 8 * std::cos(heading), 0.0, kWidth - 1.0);
                    y = std::clamp(y + 8 * std::sin(heading), 0.0, kHeight - 1.0);
                }
            }
        }
        TSaveContext save;
        save.WorkFolder = work;
        save.Now = now;
        File = Root.filePath(QStringLiteral("lecture.tvp"));
        SaveArchive(File, TArchiveMode::Project, doc, state, save);
    }
};

void exportLecture(benchmark::State& state, cli::TExportFormat format) {
    // The lecture is static, so it is built and saved on the first call only, before the timed
    // loop, and all three formats export the same archive.
    static TLecture lecture;
    cli::TExportOptions options;
    options.File = lecture.File;
    options.Format = format;
    options.OutFolder = lecture.Root.filePath(QStringLiteral("out"));
    // Overwrite is set because every format and every run writes into the one out folder.
    options.Overwrite = true;
    int files = 0;
    for (auto _ : state)
        files = static_cast<int>(cli::ExportNotes(options).size());
    state.counters["files"] = files;
}

} // namespace

static void BM_ExportPng(benchmark::State& state) {
    exportLecture(state, cli::TExportFormat::Png);
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

static void BM_ExportPdf(benchmark::State& state) {
    exportLecture(state, cli::TExportFormat::Pdf);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

static void BM_ExportJpg(benchmark::State& state) {
    exportLecture(state, cli::TExportFormat::Jpg);
}
BENCHMARK(BM_ExportJpg)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
