/*
 * Turns a picture into a window shape. RegionDataFromBitmap scans each row for runs of pixels
 * unlike the top-left key pixel and collects one-pixel-high rectangles through TRegionData::add,
 * which keeps count, byte size and bounds in step. RegionFromData hands them to QRegion.
 */
#include "BitmapRgn.h"

#include <cstring>

namespace tavlo {

// Room grows Growth rectangles at a time, so the 51st rectangle raises Capacity from 50 to 100;
// three rectangles give nCount 3 and nRgnSize 48.
void TRegionData::add(const QRect& r) {
    if (Rects.size() == Capacity) {
        Capacity += Growth;
        Rects.reserve(Capacity);
    }
    Rects.push_back(r);
    nCount = static_cast<uint32_t>(Rects.size());
    nRgnSize = nCount * 16;
    rcBound = rcBound.isNull() ? r : rcBound.united(r);
}

TRegionData RegionDataFromBitmap(const QImage& bitmap) {
    TRegionData data;
    data.Capacity = TRegionData::Growth;
    data.Rects.reserve(data.Capacity);
    const int w = bitmap.width();
    const int h = bitmap.height();
    if (w <= 0 || h <= 0) return data;

    const int depth = bitmap.depth();
    const int bytes = (depth == 8 || depth == 16 || depth == 24 || depth == 32) ? depth / 8 : 0;
    uint8_t key[4] = {};
    if (bytes) std::memcpy(key, bitmap.constScanLine(0), static_cast<size_t>(bytes));

    for (int y = 0; y < h; ++y) {
        const uint8_t* line = bitmap.constScanLine(y);
        int start = -1;
        for (int x = 0; x < w; ++x) {
            const bool isKey = bytes && std::memcmp(line + x * bytes, key, bytes) == 0;
            if (!isKey) {
                if (start < 0) start = x;
            } else if (start >= 0) {
                data.add(QRect(QPoint(start, y), QPoint(x - 1, y)));
                start = -1;
            }
        }
        // A run still open at the row's end closes at column w - 1: in a row of width 5 where only
        // x = 3 and 4 differ from the key, the rectangle spans 3 to 4.
        if (start >= 0) data.add(QRect(QPoint(start, y), QPoint(w - 1, y)));
    }
    return data;
}

QRegion RegionFromData(const TRegionData& data) {
    QRegion region;
    if (!data.Rects.empty())
        // Row runs are already sorted by y, then x, and never overlap: the form setRects wants.
        region.setRects(data.Rects.data(), static_cast<int>(data.Rects.size()));
    return region;
}

QRegion CreateRegionFromBitmap(const QImage& bitmap) {
    return RegionFromData(RegionDataFromBitmap(bitmap));
}

} // namespace tavlo
