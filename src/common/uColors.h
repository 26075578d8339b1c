// Colours as the documents and settings store them: TColor values 0x00BBGGRR (red in the low
// byte), and the pen colour table the settings index into.
#pragma once

#include <QColor>

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavlo {

// The pen colour table; index 16 is the automatic colour marker. Lime is 0x00FF01 because
// 0x00FF00 is the window-mode overlay's transparent key.
constexpr std::array<uint32_t, 17> PenColorTable = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
    0x0000FF, 0x00FF01, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x111111};

// A stored colour 0x00BBGGRR with the given alpha.
inline QColor BgrColor(uint32_t bgr, int alpha = 255) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF), alpha);
}

// The colour of a plain note for the settings' note colour index; out-of-range indices give
// white, the colour of a new note.
constexpr uint32_t NoteTColor(int index) {
    return PenColorTable[static_cast<size_t>(index >= 0 && index < 16 ? index : 15)];
}
inline QColor NoteColorOf(int index) {
    return BgrColor(NoteTColor(index));
}

} // namespace tavlo
