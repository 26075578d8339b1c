// Record files: encode into a storage, write the file, read it back and decode every record.
// Bytes processed count the file size once per round trip.
#include "uDrawStorage.h"
#include "uPtsStorage.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavlo;

// Times one save and load of a point list of state.range(0) records. ObjIndex = i / 100 puts each
// run of 100 points under one object, and the coordinates wrap at 1920 and 1080 so every point
// stays on the note: i = 2000 gives (80, 920).
static void BM_PointRecordsRoundTrip(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TPointList points;
    points.Reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        TPoints p;
        p.ObjIndex = i / 100;
        p.Time = i * 0.01;
        p.Phase = phMove;
        // PressureWidth climbs from 0 to 10.23 in steps of 0.01 and starts again every 1024
        // points.
        p.PressureWidth = (i % 1024) / 100.0;
        p.SpeedWidth = 3.5f;
        p.OrgPt = p.CurPt = p.CurPt2 = {i % 1920, i % 1080};
        points.Add(p);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("Pts.evt");
    for (auto _ : state) {
        SavePointList(points, path);
        TPointList back;
        LoadPointList(path, back);
        benchmark::DoNotOptimize(back.Count());
    }
    // The byte count is n times the fixed record size for each iteration, not the size of the file
    // on disk.
    state.SetBytesProcessed(state.iterations() * int64_t{n} * TPtsStorage::RecordSize);
}
BENCHMARK(BM_PointRecordsRoundTrip)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same round trip for drawing objects. NoteNo = 1 + i / 5000 puts 5,000 objects on each note,
// so the registered 100,000 fill notes 1 to 20.
static void BM_ObjectRecordsRoundTrip(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TObjectList objects;
    for (int i = 0; i < n; ++i) {
        TDrawObj o;
        o.Kind = kindFreePen;
        o.Id = i;
        o.NoteNo = 1 + i / 5000;
        o.BaseWidth = 1920;
        o.BaseHeight = 1080;
        o.Bounds = o.OrgBounds = {1.f * (i % 1000), 2.f, 300.f, 400.f};
        o.Color = 0xFF;
        o.LineWidth = 3;
        // Only every 50th object gets a file name, so the records mix empty and filled name
        // fields.
        if (i % 50 == 0) o.FileName = "d_20261213011500123.bmp";
        objects.push_back(o);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("MainEvt.evt");
    for (auto _ : state) {
        SaveObjectList(objects, path);
        TObjectList back;
        LoadObjectList(path, back, TReaderMode::Player);
        benchmark::DoNotOptimize(back.size());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{n} * TDrawStorage::RecordSize);
}
BENCHMARK(BM_ObjectRecordsRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);
