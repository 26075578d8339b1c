// Window shapes cut from pictures: every floating palette window and its buttons take the shape
// of their picture, the pixels of the picture's top-left colour being left out.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlo {

// The rectangle list a shape is built from, laid out as a region-data block: a 32-byte header
// (size 32, type 1 = rectangles, count, count * 16 bytes of rectangles, bounds) followed by the
// rectangles. Room is made 50 rectangles at a time.
struct TRegionData {
    static constexpr uint32_t HeaderSize = 32;
    static constexpr uint32_t TypeRectangles = 1;
    static constexpr size_t Growth = 50;

    uint32_t dwSize = HeaderSize;
    uint32_t iType = TypeRectangles;
    uint32_t nCount = 0;
    uint32_t nRgnSize = 0;
    QRect rcBound;
    std::vector<QRect> Rects; // one per run of shape pixels in a row, rows top to bottom
    size_t Capacity = 0;      // rectangles the block has room for

    void add(const QRect& r);
};

// The key colour is the top-left pixel, compared in the picture's own pixel format: 1, 2, 3 or
// 4 bytes for 8, 16, 24 and 32 bits per pixel (an 8-bit picture compares palette indices).
// In any other format no pixel matches the key and the shape is the whole picture. Each row
// gives one rectangle [start, y, end, y + 1) per run of pixels that differ from the key.
TRegionData RegionDataFromBitmap(const QImage& bitmap);

QRegion RegionFromData(const TRegionData& data);

// The shape of `bitmap` as a region (empty for an empty picture).
QRegion CreateRegionFromBitmap(const QImage& bitmap);

} // namespace tavlo
