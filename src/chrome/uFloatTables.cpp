/*
 * Holds the static tables that describe the floating palettes, and the lookups over them: the
 * seven main-palette sectors, every sub-palette button with its tag and hint key, and the hint key
 * of each centre picture. Each table is a function-local static built on first use, so the
 * pointers the Find functions return stay valid for the rest of the run. Every lookup is a linear
 * scan that returns the first match, or nullptr or 0 when none matches.
 */
#include "uFloatTables.h"

#include <cstring>

namespace tavlo {

// The main palette creates its sector buttons in this order, and HighlightSector walks them in the
// same order.
const std::vector<TSectorInfo>& FloatSectors() {
    static const std::vector<TSectorInfo> table = {
        {secMode, "btnPenMode", "f_mode", 971, "TfrmFloatPen"},
        {secFigure, "btnFigure", "f_figure", 965, "TfrmFloatFigure"},
        {secColor, "btnColor", "f_color", 970, "TfrmFloatColor"},
        {secEraser, "btnEraser", "f_eraser", 969, "TfrmFloatEraser"},
        {secRec, "btnRec", "f_rec", 968, "TfrmFloatRec"},
        {secZoom, "btnZoom", "f_zoom", 967, "TfrmFloatZoom"},
        {secNote, "btnNote", "f_note", 966, "TfrmFloatNote"},
    };
    return table;
}

// Returns a pointer into the static table, or nullptr for a sector with no entry, such as secNone.
const TSectorInfo* FindSector(TSector sector) {
    for (const TSectorInfo& s : FloatSectors())
        if (s.Sector == sector) return &s;
    return nullptr;
}

// The checks run in order, so a figure tool wins over the ranges below. The eraser and zoom checks
// count every TTool value between the named bounds as part of that group.
TSector SectorOfTool(TTool tool) {
    if (IsFigureTool(tool)) return secFigure;
    if (tool == TTool::Select || tool == TTool::MoveAll) return secMode;
    if (tool >= TTool::EraserAll && tool <= TTool::EraserFreeSel) return secEraser;
    if (tool >= TTool::ZoomFixed && tool <= TTool::ZoomOut) return secZoom;
    // Any tool outside these groups gives secNone, which highlights no sector.
    return secNone;
}

// Each entry holds the form name of the window, the button's object name, its tag and its [Hint]
// key; a key of 0 marks a button that has no hint entry.
const std::vector<TFloatButtonInfo>& FloatButtons() {
    static const std::vector<TFloatButtonInfo> table = {
        {"TfrmFloatMain", "btnPrev", 0, 934},
        {"TfrmFloatMain", "btnNext", 0, 935},

        {"TfrmFloatPen", "btnSelect", 1, 936},
        {"TfrmFloatPen", "btnMoveAll", 2, 960},
        {"TfrmFloatPen", "btnSwapMode", 3, 951},
        {"TfrmFloatPen", "btnSwapModeInteligent", 4, 961},

        {"TfrmFloatFigure", "btnPenTrans", 0, 922},
        {"TfrmFloatFigure", "btnFreePen", 1, 923},
        {"TfrmFloatFigure", "btnBrushPen", 2, 959},
        {"TfrmFloatFigure", "btnLine", 3, 924},
        {"TfrmFloatFigure", "btnRectangle", 4, 925},
        {"TfrmFloatFigure", "btnFillRectangle", 5, 926},
        {"TfrmFloatFigure", "btnCircle", 6, 927},
        {"TfrmFloatFigure", "btnFillCircle", 7, 928},
        {"TfrmFloatFigure", "btnBArrow", 8, 929},
        {"TfrmFloatFigure", "btnEArrow", 9, 930},

        // Colour tags are the colour table index + 1; the hints are [Hint] 905..920 and 953.
        {"TfrmFloatColor", "btnBlack", 1, 905},
        {"TfrmFloatColor", "btnMaroon", 2, 906},
        {"TfrmFloatColor", "btnGreen", 3, 907},
        {"TfrmFloatColor", "btnOlive", 4, 908},
        {"TfrmFloatColor", "btnNavy", 5, 909},
        {"TfrmFloatColor", "btnPurple", 6, 910},
        {"TfrmFloatColor", "btnTeal", 7, 911},
        {"TfrmFloatColor", "btnGray", 8, 912},
        {"TfrmFloatColor", "btnSilver", 9, 913},
        {"TfrmFloatColor", "btnRed", 10, 914},
        {"TfrmFloatColor", "btnLime", 11, 915},
        {"TfrmFloatColor", "btnYellow", 12, 916},
        {"TfrmFloatColor", "btnBlue", 13, 917},
        {"TfrmFloatColor", "btnFuchsia", 14, 918},
        {"TfrmFloatColor", "btnAqua", 15, 919},
        {"TfrmFloatColor", "btnWhite", 16, 920},
        {"TfrmFloatColor", "btnAutoColor", 17, 953},
        {"TfrmFloatColor", "btnPenWidth1", 1, 0},
        {"TfrmFloatColor", "btnPenWidth2", 2, 0},
        {"TfrmFloatColor", "btnPenWidth3", 3, 0},
        {"TfrmFloatColor", "btnPenWidth4", 4, 0},

        {"TfrmFloatEraser", "btnEraserAll", 1, 931},
        {"TfrmFloatEraser", "btnEraserSel", 2, 932},
        {"TfrmFloatEraser", "btnEraserArea", 3, 933},

        {"TfrmFloatNote", "btnNote", 1, 900},
        {"TfrmFloatNote", "btnBlackBoard", 2, 946},
        {"TfrmFloatNote", "btnMusicNote", 3, 947},
        {"TfrmFloatNote", "btnEnglishNote", 4, 948},
        {"TfrmFloatNote", "btnManuScript", 5, 949},
        {"TfrmFloatNote", "btnGlyphNote", 6, 950},
        {"TfrmFloatNote", "btnOffice", 7, 904},
        {"TfrmFloatNote", "btnClipart", 8, 903},
        {"TfrmFloatNote", "btnNoteList", 0, 937},
        {"TfrmFloatNote", "btnLoadImage", 0, 957},
        {"TfrmFloatNote", "btnCapture", 0, 902},

        {"TfrmFloatZoom", "btnZoomIn", 1, 955},
        {"TfrmFloatZoom", "btnZoomOut", 2, 956},
        {"TfrmFloatZoom", "btnZoomRect", 3, 952},
        {"TfrmFloatZoom", "btnZoom100", 4, 942},
        {"TfrmFloatZoom", "btnZoom200", 5, 943},
        {"TfrmFloatZoom", "btnZoom300", 6, 944},
        {"TfrmFloatZoom", "btnZoom400", 7, 945},

        {"TfrmFloatRec", "btnRec", 0, 938},
        {"TfrmFloatRec", "btnStop", 0, 940},
        {"TfrmFloatRec", "btnViewVideo", 0, 0},
    };
    return table;
}

// Both names are compared with strcmp, so each must be a non-null, NUL-terminated string with the
// exact case; the first matching entry wins.
const TFloatButtonInfo* FindFloatButton(const char* window, const char* button) {
    for (const TFloatButtonInfo& b : FloatButtons())
        if (std::strcmp(b.Window, window) == 0 && std::strcmp(b.Button, button) == 0) return &b;
    return nullptr;
}

// The automatic colour is withheld only when the system name is exactly "Vista"; every other name
// offers it.
bool AutoColorOffered(const QString& osName) {
    return osName != QLatin1String("Vista");
}

// Maps a centre picture name to the [Hint] key of the tool it shows, ignoring case. A figure's
// plain picture and its transparent-pen picture share one key: "f_s_m_trans_line" and "f_s_m_line"
// both give 924. An unknown picture gives 0, and SetCenterPicture then leaves the accessible name
// empty.
int CenterPictureHintKey(const QString& picture) {
    struct TEntry {
        const char* Picture;
        int Key;
    };
    static const TEntry table[] = {
        {"f_s_m_pen", 923},
        {"f_s_m_trans_freeline", 923},
        {"f_s_m_brushpen", 959},
        {"f_s_m_line", 924},
        {"f_s_m_trans_line", 924},
        {"f_s_m_rectangle", 925},
        {"f_s_m_trans_rect", 925},
        {"f_s_m_fillrectangle", 926},
        {"f_s_m_trans_fillrect", 926},
        {"f_s_m_ellipse", 927},
        {"f_s_m_trans_circle", 927},
        {"f_s_m_fillellipse", 928},
        {"f_s_m_trans_fillcircle", 928},
        {"f_s_m_barrow", 929},
        {"f_s_m_trans_barrow", 929},
        {"f_s_m_Earrow", 930},
        {"f_s_m_trans_sarrow", 930},
        {"f_s_m_eraser_select", 932},
        {"f_s_m_eraserarea", 933},
        {"f_s_m_select_mode", 936},
        {"f_s_m_MoveAll", 960},
        {"f_s_m_zoomrect", 952},
    };
    for (const TEntry& e : table)
        if (picture.compare(QLatin1String(e.Picture), Qt::CaseInsensitive) == 0) return e.Key;
    return 0;
}

} // namespace tavlo
