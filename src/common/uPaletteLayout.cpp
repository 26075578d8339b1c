// Written by scripts/make-art.py from the same geometry that draws the palette pictures;
// change the script, not this file.
#include "uPaletteLayout.h"

#include <cstring>

namespace tavlo {

// Returns the single table of palette controls, one row per control, grouped by window with each
// window's "Image1" body row first. The row order matters: a TPaletteButton is a row's index, so
// inserting, removing or reordering rows renumbers every later control.
const std::vector<TPaletteSlot>& PaletteLayout() {
    // A function-local static is built once, on the first call, with thread-safe initialisation,
    // and it lasts until the program exits. The references, pointers and indices handed out below
    // therefore stay valid. Rects are in the window's own coordinates: body rows start at (0, 0)
    // with the window's size, 185 square for the main window and 239 square for the others.
    static const std::vector<TPaletteSlot> table = {
        {"TfrmFloatMain", "Image1", "f_main", {0, 0, 185, 185}},
        {"TfrmFloatMain", "imgMain", "f_s_m_pen", {58, 57, 71, 71}},
        {"TfrmFloatMain", "btnPenMode", "f_mode", {37, 5, 56, 57}},
        {"TfrmFloatMain", "btnFigure", "f_figure", {91, 6, 57, 57}},
        {"TfrmFloatMain", "btnColor", "f_color", {8, 26, 60, 60}},
        {"TfrmFloatMain", "btnPrev", "f_prev", {5, 77, 54, 59}},
        {"TfrmFloatMain", "btnEraser", "f_eraser", {17, 112, 63, 62}},
        {"TfrmFloatMain", "btnRec", "f_rec", {63, 130, 60, 51}},
        {"TfrmFloatMain", "btnZoom", "f_zoom", {106, 112, 61, 61}},
        {"TfrmFloatMain", "btnNext", "f_next", {127, 78, 52, 58}},
        {"TfrmFloatMain", "btnNote", "f_note", {118, 26, 61, 60}},
        {"TfrmFloatPen", "Image1", "f_pen_back", {0, 0, 239, 239}},
        {"TfrmFloatPen", "btnSelect", "f_s_select", {39, 30, 23, 23}},
        {"TfrmFloatPen", "btnMoveAll", "f_s_MoveAll", {61, 15, 23, 23}},
        {"TfrmFloatPen", "btnSwapMode", "f_s_winmode", {86, 6, 23, 23}},
        {"TfrmFloatPen", "btnSwapModeInteligent", "f_s_winmodeinteligent", {112, 3, 23, 23}},
        {"TfrmFloatFigure", "Image1", "f_figure_back", {0, 0, 239, 239}},
        {"TfrmFloatFigure", "btnPenTrans", "f_s_trans", {34, 35, 23, 23}},
        {"TfrmFloatFigure", "btnFreePen", "f_s_pen", {55, 18, 23, 23}},
        {"TfrmFloatFigure", "btnBrushPen", "f_s_brushpen", {79, 7, 23, 23}},
        {"TfrmFloatFigure", "btnLine", "f_s_line", {106, 3, 23, 23}},
        {"TfrmFloatFigure", "btnRectangle", "f_s_rectangle", {132, 6, 23, 23}},
        {"TfrmFloatFigure", "btnFillRectangle", "f_s_fillrectangle", {157, 15, 23, 23}},
        {"TfrmFloatFigure", "btnCircle", "f_s_ellipse", {179, 30, 23, 23}},
        {"TfrmFloatFigure", "btnFillCircle", "f_s_fillellipse", {197, 50, 23, 23}},
        {"TfrmFloatFigure", "btnBArrow", "f_s_barrow", {209, 74, 23, 23}},
        {"TfrmFloatFigure", "btnEArrow", "f_s_earrow", {214, 100, 23, 23}},
        {"TfrmFloatColor", "Image1", "f_color_back", {0, 0, 239, 239}},
        {"TfrmFloatColor", "btnBlack", "f_s_black", {154, 205, 23, 23}},
        {"TfrmFloatColor", "btnMaroon", "f_s_maroon", {128, 213, 23, 23}},
        {"TfrmFloatColor", "btnGreen", "f_s_green", {102, 214, 23, 23}},
        {"TfrmFloatColor", "btnOlive", "f_s_olive", {75, 209, 23, 23}},
        {"TfrmFloatColor", "btnNavy", "f_s_navy", {51, 198, 23, 23}},
        {"TfrmFloatColor", "btnPurple", "f_s_purple", {31, 180, 23, 23}},
        {"TfrmFloatColor", "btnTeal", "f_s_teal", {16, 159, 23, 23}},
        {"TfrmFloatColor", "btnGray", "f_s_gray", {6, 134, 23, 23}},
        {"TfrmFloatColor", "btnSilver", "f_s_silver", {3, 107, 23, 23}},
        {"TfrmFloatColor", "btnRed", "f_s_red", {7, 81, 23, 23}},
        {"TfrmFloatColor", "btnLime", "f_s_lime", {17, 56, 23, 23}},
        {"TfrmFloatColor", "btnYellow", "f_s_yellow", {34, 35, 23, 23}},
        {"TfrmFloatColor", "btnBlue", "f_s_blue", {55, 18, 23, 23}},
        {"TfrmFloatColor", "btnFuchsia", "f_s_fuchsia", {79, 8, 23, 23}},
        {"TfrmFloatColor", "btnAqua", "f_s_aqua", {105, 3, 23, 23}},
        {"TfrmFloatColor", "btnWhite", "f_s_white", {132, 6, 23, 23}},
        {"TfrmFloatColor", "btnAutoColor", "f_s_AutoColor", {157, 15, 23, 23}},
        {"TfrmFloatColor", "btnPenWidth1", "f_s_penwidth1", {179, 30, 23, 23}},
        {"TfrmFloatColor", "btnPenWidth2", "f_s_penwidth2", {197, 50, 23, 23}},
        {"TfrmFloatColor", "btnPenWidth3", "f_s_penwidth3", {209, 74, 23, 23}},
        {"TfrmFloatColor", "btnPenWidth4", "f_s_penwidth4", {214, 100, 23, 23}},
        {"TfrmFloatEraser", "Image1", "f_eraser_back", {0, 0, 239, 239}},
        {"TfrmFloatEraser", "btnEraserAll", "f_s_eraserall", {63, 204, 23, 23}},
        {"TfrmFloatEraser", "btnEraserSel", "f_s_eraserselect", {41, 190, 23, 23}},
        {"TfrmFloatEraser", "btnEraserArea", "f_s_eraserarea", {23, 170, 23, 23}},
        {"TfrmFloatNote", "Image1", "f_note_back", {0, 0, 239, 239}},
        {"TfrmFloatNote", "btnNote", "f_s_note", {86, 6, 23, 23}},
        {"TfrmFloatNote", "btnBlackBoard", "f_s_blackboard", {113, 3, 23, 23}},
        {"TfrmFloatNote", "btnMusicNote", "f_s_musicnote", {139, 8, 23, 23}},
        {"TfrmFloatNote", "btnEnglishNote", "f_s_englishnote", {163, 18, 23, 23}},
        {"TfrmFloatNote", "btnManuScript", "f_s_manuscript", {184, 35, 23, 23}},
        {"TfrmFloatNote", "btnGlyphNote", "f_s_graphnote", {201, 56, 23, 23}},
        {"TfrmFloatNote", "btnOffice", "f_s_office", {211, 81, 23, 23}},
        {"TfrmFloatNote", "btnClipart", "f_s_clipart", {215, 107, 23, 23}},
        {"TfrmFloatNote", "btnNoteList", "f_s_notelist", {212, 134, 23, 23}},
        {"TfrmFloatNote", "btnLoadImage", "f_s_loadimage", {202, 159, 23, 23}},
        {"TfrmFloatNote", "btnCapture", "f_s_capture", {187, 180, 23, 23}},
        {"TfrmFloatZoom", "Image1", "f_zoom_back", {0, 0, 239, 239}},
        {"TfrmFloatZoom", "btnZoomIn", "f_s_zoomin", {214, 121, 23, 23}},
        {"TfrmFloatZoom", "btnZoomOut", "f_s_zoomout", {208, 147, 23, 23}},
        {"TfrmFloatZoom", "btnZoomRect", "f_s_zoomrect", {195, 170, 23, 23}},
        {"TfrmFloatZoom", "btnZoom100", "f_s_zoom100", {177, 190, 23, 23}},
        {"TfrmFloatZoom", "btnZoom200", "f_s_zoom200", {155, 204, 23, 23}},
        {"TfrmFloatZoom", "btnZoom300", "f_s_zoom300", {129, 213, 23, 23}},
        {"TfrmFloatZoom", "btnZoom400", "f_s_zoom400", {103, 215, 23, 23}},
        {"TfrmFloatRec", "Image1", "f_rec_back", {0, 0, 239, 239}},
        {"TfrmFloatRec", "btnRec", "f_s_rec", {135, 211, 23, 23}},
        {"TfrmFloatRec", "btnStop", "f_s_stop", {109, 215, 23, 23}},
        {"TfrmFloatRec", "btnViewVideo", "f_s_viewvideo", {83, 211, 23, 23}},
    };
    return table;
}

// A linear search through every row that compares both names with strcmp. Matching is therefore
// exact and case-sensitive, and both arguments must be non-null C strings. The window is needed as
// well as the button because button names repeat: "Image1" is in every window, and "btnNote" and
// "btnRec" each appear both in the main window and in their own palette.
const TPaletteSlot* FindPaletteSlot(const char* window, const char* button) {
    // The first row that matches both names is returned.
    for (const TPaletteSlot& s : PaletteLayout())
        if (std::strcmp(s.Window, window) == 0 && std::strcmp(s.Button, button) == 0) return &s;
    // No row matched. This is also the result for a known button asked for under the wrong window.
    return nullptr;
}

TPaletteButton FindPaletteButton(const char* window, const char* button) {
    const TPaletteSlot* s = FindPaletteSlot(window, button);
    // The id is the row's offset from the start of the table's storage, found by pointer
    // subtraction. For example, ("TfrmFloatMain", "Image1") is row 0, and ("TfrmFloatPen",
    // "Image1") is row 11, after the main window's eleven rows.
    return s ? TPaletteButton(int(s - PaletteLayout().data())) : TPaletteButton::None;
}

const TPaletteSlot* PaletteSlot(TPaletteButton id) {
    const auto& table = PaletteLayout();
    const int k = int(id);
    // None is -1 and fails the k >= 0 test; any value past the last row fails the size test. Both
    // give nullptr instead of an access outside the table.
    return k >= 0 && size_t(k) < table.size() ? &table[size_t(k)] : nullptr;
}

} // namespace tavlo
