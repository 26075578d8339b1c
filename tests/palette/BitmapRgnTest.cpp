#include "BitmapRgn.h"
#include "uPictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavlo;

namespace {

// A 5 x 3 picture drawn in `format`: K is the key (the top-left pixel's colour), S a shape
// pixel. Row 0 K S S K S: a run closed by a key pixel and a run the row's end closes.
// Row 1 S S S S S: the whole row. Row 2 K K K K K: nothing.
const char* const kPattern[3] = {"KSSKS", "SSSSS", "KKKKK"};

QImage drawPattern(QImage::Format format, QRgb key, QRgb shape) {
    QImage img(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, kPattern[y][x] == 'K' ? key : shape);
    return img.convertToFormat(format);
}

const std::vector<QRect> kPatternRects = {
    QRect(1, 0, 2, 1), // [1, 0, 3, 1)
    QRect(4, 0, 1, 1), // closed by the row's end: [4, 0, 5, 1)
    QRect(0, 1, 5, 1),
};

std::vector<QRect> wholeRows(int w, int h) {
    std::vector<QRect> out;
    for (int y = 0; y < h; ++y)
        out.emplace_back(0, y, w, 1);
    return out;
}

} // namespace

TEST(CreateRegionFromBitmap, ComparesTheKeyInThePicturesOwnPixelFormat) {
    const QRgb magenta = qRgb(255, 0, 255), blue = qRgb(20, 40, 200);
    struct TCase {
        const char* Name;
        QImage::Format Format;
        bool KeyCounts; // false: a format of another depth, where no pixel matches the key
    } cases[] = {
        {"8-bit grey", QImage::Format_Grayscale8, true},
        {"16-bit 565", QImage::Format_RGB16, true},
        {"16-bit 555", QImage::Format_RGB555, true},
        {"16-bit 4444", QImage::Format_ARGB4444_Premultiplied, true},
        {"24-bit RGB", QImage::Format_RGB888, true},
        {"24-bit BGR", QImage::Format_BGR888, true},
        {"32-bit RGB", QImage::Format_RGB32, true},
        {"32-bit ARGB", QImage::Format_ARGB32, true},
        {"32-bit RGBA bytes", QImage::Format_RGBA8888, true},
        {"1-bit", QImage::Format_Mono, false},
        {"64-bit", QImage::Format_RGBA64, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage img = c.Format == QImage::Format_Mono
                               ? drawPattern(c.Format, qRgb(0, 0, 0), qRgb(255, 255, 255))
                               : drawPattern(c.Format, magenta, blue);
        ASSERT_EQ(img.format(), c.Format);
        const TRegionData d = RegionDataFromBitmap(img);
        EXPECT_EQ(d.Rects, c.KeyCounts ? kPatternRects : wholeRows(5, 3));
    }
}

TEST(CreateRegionFromBitmap, EightBitPicturesCompareIndicesNotColours) {
    // Index 2 holds the key's colour again; as an index it is not the key.
    QImage img(3, 1, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(255, 0, 255)});
    img.setPixel(0, 0, 0);
    img.setPixel(1, 0, 2);
    img.setPixel(2, 0, 0);
    EXPECT_EQ(RegionDataFromBitmap(img).Rects, std::vector<QRect>{QRect(1, 0, 1, 1)});
}

TEST(CreateRegionFromBitmap, SixteenBitPicturesCompareTheStoredBits) {
    // Two colours that differ only below the 565 precision are the same pixel there, and
    // different pixels in 32 bits.
    const QRgb key = qRgb(248, 0, 248), near = qRgb(252, 2, 250);
    EXPECT_TRUE(RegionDataFromBitmap(drawPattern(QImage::Format_RGB16, key, near)).Rects.empty());
    EXPECT_EQ(RegionDataFromBitmap(drawPattern(QImage::Format_RGB32, key, near)).Rects,
              kPatternRects);
}

TEST(CreateRegionFromBitmap, RegionDataHeaderAndGrowth) {
    const TRegionData empty = RegionDataFromBitmap(QImage());
    EXPECT_TRUE(empty.Rects.empty());
    EXPECT_EQ(empty.nCount, 0u);
    EXPECT_TRUE(CreateRegionFromBitmap(QImage()).isEmpty());

    // A 3 x 60 picture with one run per row: 60 rectangles need a second block of 50.
    QImage img(3, 60, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    for (int y = 1; y < 60; ++y)
        img.setPixel(1, y, qRgb(0, 0, 0));
    img.setPixel(2, 0, qRgb(0, 0, 0));
    const TRegionData d = RegionDataFromBitmap(img);
    EXPECT_EQ(d.dwSize, 32u);
    EXPECT_EQ(d.iType, 1u);
    EXPECT_EQ(d.nCount, 60u);
    EXPECT_EQ(d.nRgnSize, 60u * 16u);
    EXPECT_EQ(d.Capacity, 100u);
    EXPECT_EQ(d.rcBound, QRect(1, 0, 2, 60));
    EXPECT_EQ(RegionDataFromBitmap(drawPattern(QImage::Format_RGB32, 0, ~0u)).Capacity, 50u);
}

TEST(CreateRegionFromBitmap, ThePaletteBodyIsRound) {
    const QImage body = LoadPicture(QStringLiteral("f_main"));
    ASSERT_EQ(body.size(), QSize(185, 185));
    const QRegion r = CreateRegionFromBitmap(body);
    EXPECT_TRUE(r.contains(QPoint(92, 92)));
    EXPECT_TRUE(r.contains(QPoint(92, 2)));
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_FALSE(r.contains(QPoint(184, 184)));
    EXPECT_FALSE(r.contains(QPoint(10, 10)));
    EXPECT_EQ(r.boundingRect(), QRect(0, 0, 185, 185));
}
