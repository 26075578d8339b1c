// The recording's rules without devices: the clock, the document at the start, names, times
// and placements.
#include "uLectureClock.h"
#include "uRecording.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

constexpr int kRate = 44100;
constexpr int64_t kMs = 1000; // microseconds

} // namespace

TEST(LectureClock, FollowsTheSoundAndNeverGoesBack) {
    TLectureClock c;
    c.Start(0);
    // The first chunk comes 30 ms late with 10 ms of sound: the clock read meanwhile stands.
    EXPECT_NEAR(c.Read(20 * kMs), 0.020, 1e-9);
    c.Chunk(kRate / 100, kRate, 30 * kMs);
    EXPECT_NEAR(c.Read(30 * kMs), 0.020, 1e-9);
    // Between chunks the steady clock carries it on; two reads in one microsecond agree.
    c.Chunk(kRate / 10, kRate, 120 * kMs); // 100 ms of sound
    const double a = c.Read(125 * kMs), b = c.Read(125 * kMs);
    EXPECT_NEAR(a, 0.105, 1e-9);
    EXPECT_EQ(a, b);
    // 1.4 s without a chunk: the steady clock runs on and the next chunk does not pull it back.
    EXPECT_NEAR(c.Read(1520 * kMs), 1.5, 1e-9);
    c.Chunk(kRate / 10 + 14 * kRate / 10 - 100, kRate, 1521 * kMs);
    EXPECT_GE(c.Read(1521 * kMs), 1.5);
}

TEST(LectureClock, ADeviceSlowByAHundredPartsPerMillionOverAnHour) {
    // The clock is the sound track's time: after an hour of chunks every 20 ms from a device
    // that delivers 100 ppm less than its rate, it reads what the sound holds, 0.36 s behind the
    // steady clock, and it never stepped back on the way.
    TLectureClock c;
    c.Start(0);
    double last = 0;
    bool monotone = true;
    for (int64_t t = 20 * kMs; t <= 3600 * 1000 * kMs; t += 20 * kMs) {
        const auto samples = int64_t(double(t) * 1e-6 * kRate * (1 - 100e-6));
        c.Chunk(samples, kRate, t);
        const double r = c.Read(t + 10 * kMs);
        monotone = monotone && r >= last;
        last = r;
    }
    EXPECT_TRUE(monotone);
    EXPECT_NEAR(last, 3600.0 * (1 - 100e-6) + 0.010, 0.001);
}

TEST(Recording, TheDocumentAtTheStart) {
    TDocument doc;
    TAppendContext ctx;
    for (int i = 0; i < 12; ++i) {
        TDrawObj o;
        o.Kind = kindFreePen;
        doc.AppendObject(std::move(o), ctx).Time = 3.5;
    }
    TPoints p;
    p.Time = 2.0;
    doc.AppendPoint(p);
    doc.ClipObjectList.emplace_back();
    doc.RecHeaderList.emplace_back();
    const TContentsHeader h = PrepareRecordingDocument(doc, ctCamera, 3);
    EXPECT_EQ(h.ContentsType, ctCamera);
    EXPECT_EQ(h.StartNote, 3);
    EXPECT_EQ(h.LastObjectIndex, 11);
    for (const TDrawObj& o : doc.ObjectList)
        EXPECT_EQ(o.Time, -1.0);
    EXPECT_EQ(doc.PointList[0].Time, -1.0);
    EXPECT_TRUE(doc.ClipObjectList.empty());
    EXPECT_TRUE(doc.RecHeaderList.empty());
    TDocument empty;
    EXPECT_EQ(PrepareRecordingDocument(empty, ctVoice, 1).LastObjectIndex, -1);
}

TEST(Recording, NamesAndTimes) {
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 5, 7, 42));
    EXPECT_EQ(ContentsFileName("/home/t/Tavlo Contents", now, ".tvc"),
              "/home/t/Tavlo Contents/20261213090507042.tvc");
    // Two recordings within one second differ by their milliseconds.
    EXPECT_NE(ContentsFileName("/f", now, ".wmv"), ContentsFileName("/f", now.addMSecs(1), ".wmv"));
    const struct {
        int64_t Seconds;
        const char* Text;
    } times[] = {{0, "0:00:00"}, {59, "0:00:59"}, {3725, "1:02:05"}, {25 * 3600, "25:00:00"}};
    for (const auto& t : times)
        EXPECT_EQ(FormatRecordTime(t.Seconds), t.Text);
}

TEST(Recording, PreviewAndLabelPlaces) {
    const QSize canvas(1920, 1080), preview(320, 240);
    const TBarSizes bars{45, 51};
    using P = TToolbarPosition;
    const struct {
        int VideoPos;
        P Bar;
        QPoint At;
    } rows[] = {
        {0, P::Bottom, {0, 0}},    {0, P::Top, {0, 45}},        {0, P::Left, {51, 0}},
        {0, P::Floating, {0, 0}},  {1, P::Bottom, {0, 795}},    {1, P::Top, {0, 840}},
        {1, P::Left, {51, 840}},   {1, P::Right, {0, 840}},     {2, P::Top, {1600, 45}},
        {2, P::Right, {1549, 0}},  {2, P::Floating, {1600, 0}}, {3, P::Bottom, {1600, 795}},
        {3, P::Left, {1600, 840}}, {3, P::Right, {1549, 840}},  {3, P::Floating, {1600, 840}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PreviewPosition(r.VideoPos, r.Bar, canvas, preview, bars), r.At)
            << r.VideoPos << " " << int(r.Bar);

    EXPECT_EQ(RecordLabelPosition(P::Top, 1920, 100, 20, bars), QPoint(1810, 75));
    EXPECT_EQ(RecordLabelPosition(P::Right, 1920, 100, 20, bars), QPoint(1759, 30));
    EXPECT_EQ(RecordLabelPosition(P::Floating, 1920, 100, 20, bars), QPoint(1810, 30));
}
