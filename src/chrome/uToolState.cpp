/*
 * Holds the shown state of every tool button (each docked horizontal button, its "LR" vertical
 * twin, and the floating palette buttons) in one map, and turns tool, pen and toolbar choices into
 * picture, tag, hint, enabled and visible changes on them. Selectors write the canvas state first,
 * then change buttons through setImages, setTag and the other setters, which all funnel into
 * setButton; setButton emits buttonChanged or paletteButtonChanged only when a state really
 * differs. A group button's tag remembers its last choice, so a short click repeats it and
 * UpdateToolHints picks its hint from it. Clicks arrive through ShortClick, ButtonClick and
 * SubMenuChoice, which either change tools here or emit request signals for the canvas to act on.
 * StartUp has to run once the language is chosen, before the bars are used.
 */
#include "uToolState.h"

#include "uColors.h"
#include "uHelpers.h"
#include "uLang.h"
#include "uPaletteLayout.h"
#include "uPictures.h"

#include <algorithm>

namespace tavlo {

namespace {

// One row per figure; the same row is reached as choice - 1 and as tool minus TTool::FreePen
// (updateCentre, SelectTool), so both orders must agree.
struct TFigureInfo {
    const char* Family;      // docked pictures
    int HintKey;             // [Hint]
    const char* FloatButton; // in TfrmFloatFigure
    const char* Centre;      // floating centre picture
    // updateCentre falls back to Centre when this is null; SelectTool also turns the transparent
    // pen off for the brush pen.
    const char* TransCentre; // ... while the transparent pen is on; none for the brush pen
};

// By figure choice 1..9 (tool = choice + 1).
constexpr TFigureInfo kFigures[9] = {
    {"FreePen", 923, "btnFreePen", "f_s_m_pen", "f_s_m_trans_freeline"},
    {"BrushPen", 959, "btnBrushPen", "f_s_m_brushpen", nullptr},
    {"Line", 924, "btnLine", "f_s_m_line", "f_s_m_trans_line"},
    {"RECTANGLE", 925, "btnRectangle", "f_s_m_rectangle", "f_s_m_trans_rect"},
    {"FILLRECTANGLE", 926, "btnFillRectangle", "f_s_m_fillrectangle", "f_s_m_trans_fillrect"},
    {"ELLIPSE", 927, "btnCircle", "f_s_m_ellipse", "f_s_m_trans_circle"},
    {"FILLELLIPSE", 928, "btnFillCircle", "f_s_m_fillellipse", "f_s_m_trans_fillcircle"},
    {"BARROW", 929, "btnBArrow", "f_s_m_barrow", "f_s_m_trans_barrow"},
    {"EARROW", 930, "btnEArrow", "f_s_m_Earrow", "f_s_m_trans_sarrow"},
};

// By eraser choice 1..3.
constexpr const char* kEraserFamilies[3] = {"ERASERALL", "ERASERSEL", "ERASERFREESEL"};
// Keys into the "Hint" section, indexed by eraser tag - 1 in UpdateToolHints.
constexpr int kEraserHints[3] = {931, 932, 933};
// The constructor tags these 1..3 in this order; markFloating marks the one of the current eraser
// tool.
constexpr const char* kFloatEraserButtons[3] = {"btnEraserAll", "btnEraserSel", "btnEraserArea"};

// By select choice 1..2, zoom choice 1..3, window-mode kind 1..2, paper tag 1..4.
constexpr const char* kSelectFamilies[2] = {"Select", "MoveAll"};
// Indexed by select tag - 1, like the families above.
constexpr int kSelectHints[2] = {936, 960};
constexpr const char* kZoomFamilies[3] = {"ZoomIn", "ZoomOut", "ZoomRect"};
constexpr int kZoomHints[3] = {955, 956, 952};
constexpr const char* kWinModeFamilies[2] = {"WinMode", "WINMODEInteligent"};
constexpr int kWinModeHints[2] = {951, 961};
// Indexed by the btnPaper tag - 1; the constructor gives that tag 1 and nothing in this file
// changes it.
constexpr int kPaperHints[4] = {901, 902, 903, 904};

// Entries 0..15 pair with the first 16 entries of PenColorTable (PenColorIndexOf); entry 16 is
// what any colour outside them shows. Each name is also a picture base for colourFamily.
constexpr const char* kColorNames[17] = {
    "BLACK", "Maroon", "Green",  "Olive", "Navy",    "Purple", "Teal",  "Gray",     "Silver",
    "Red",   "Lime",   "Yellow", "Blue",  "Fuchsia", "Aqua",   "White", "AutoColor"};
// Same order as kColorNames; the constructor tags each button with its index + 1.
constexpr const char* kFloatColorButtons[17] = {
    "btnBlack", "btnMaroon",  "btnGreen",  "btnOlive", "btnNavy",     "btnPurple",
    "btnTeal",  "btnGray",    "btnSilver", "btnRed",   "btnLime",     "btnYellow",
    "btnBlue",  "btnFuchsia", "btnAqua",   "btnWhite", "btnAutoColor"};

// The arrow buttons of a bar, and the pictures of each docked position.
constexpr const char* kArrowButtons[8] = {"btnNoteUp",     "btnColorUp",  "btnPenWidthUp",
                                          "btnFigureUp",   "btnEraserUp", "btnZoomUp",
                                          "btnSwapModeUp", "btnSelUp"};
// Arrow picture families; SetToolbarPosition indexes this by the position's enum value less one.
constexpr const char* kArrowFamilies[4] = {"b", "t", "r", "l"};

// Horizontal names of the group buttons; lr() gives each one's vertical twin.
const QString kFigure = QStringLiteral("btnFigure");
const QString kEraser = QStringLiteral("btnEraser");
const QString kSelect = QStringLiteral("btnSelect");
const QString kZoom = QStringLiteral("btnZoom");
const QString kColor = QStringLiteral("btnColor");
const QString kSwapMode = QStringLiteral("btnSwapMode");
const QString kPenTrans = QStringLiteral("btnPenTrans");

// "btnFigure" becomes "btnFigureLR"; HorizontalTwin undoes it.
QString lr(const QString& name) {
    return name + QStringLiteral("LR");
}

// The key of a floating palette button from its window class and button name, as FindPaletteButton
// resolves it.
TPaletteButton floating(const char* window, const char* button) {
    return FindPaletteButton(window, button);
}

// Text for `key` in the "Hint" section from LangText.
QString hint(int key) {
    return LangText("Hint", key);
}

// The five-picture scheme of a docked family; a marked button shows its select picture at rest.
TButtonImages family(const QString& base, bool marked = false) {
    // family("Line", true) gives {"Line_Select", "Line_Over", "Line_Select", "Line_Dis",
    // "Line_Down"}; unmarked, the first and third pictures are "Line" and "Line_Up".
    const QString rest = marked ? base + QStringLiteral("_Select") : base;
    return {rest, base + QStringLiteral("_Over"), marked ? rest : base + QStringLiteral("_Up"),
            base + QStringLiteral("_Dis"), base + QStringLiteral("_Down")};
}

// Colour pictures use upper-case suffixes and have no disabled picture; index 9 gives {"Red",
// "Red_OVER", "Red_UP", "", "Red_DOWN"}.
TButtonImages colourFamily(int index) {
    const QString base = QLatin1String(kColorNames[index]);
    return {base, base + QStringLiteral("_OVER"), base + QStringLiteral("_UP"), QString(),
            base + QStringLiteral("_DOWN")};
}

// Lower-case suffixes and no disabled picture; used for the width pictures ("p3") and the arrows
// ("b", "r", ...).
TButtonImages lowerFamily(const QString& base) {
    return {base, base + QStringLiteral("_over"), base + QStringLiteral("_up"), QString(),
            base + QStringLiteral("_down")};
}

// Region buttons of the floating palette: idle, hover, pressed and disabled pictures; a marked
// ring button idles with "_select", a highlighted sector with "_sel".
TButtonImages regionFamily(const QString& base, const QString& idleSuffix = {}) {
    // The idle picture doubles as the up picture; regionFamily("x", "_select") idles on
    // "x_select". The disabled picture is set only when HasPicture finds it, else it stays empty.
    const QString idle = base + idleSuffix;
    const QString disabled = base + QStringLiteral("_dis");
    return {idle, base + QStringLiteral("_over"), idle, HasPicture(disabled) ? disabled : QString(),
            base + QStringLiteral("_down")};
}

// Shared default returned for unknown keys, so a lookup returns a reference without inserting into
// the map.
const TButtonState& emptyState() {
    static const TButtonState s;
    return s;
}

} // namespace

// Built once on first call; holds only the 23 horizontal names, the vertical ones being these plus
// "LR".
const QStringList& DockedButtonNames() {
    static const QStringList names = {"btnPaper",    "btnNoteUp",    "btnSwapMode", "btnSwapModeUp",
                                      "btnColor",    "btnColorUp",   "btnWidth",    "btnPenWidthUp",
                                      "btnPenTrans", "btnFigure",    "btnFigureUp", "btnEraser",
                                      "btnEraserUp", "btnPrev",      "btnNext",     "btnSelect",
                                      "btnSelUp",    "btnPaperList", "btnZoom",     "btnZoomUp",
                                      "btnRec",      "btnStop",      "btnViewVideo"};
    return names;
}

// "btnZoomLR" gives "btnZoom"; a name without the suffix comes back unchanged.
QString HorizontalTwin(const QString& name) {
    return name.endsWith(QLatin1String("LR")) ? name.chopped(2) : name;
}

// Kinds 1..7 are the cases of SubMenuChoice; a button and its arrow share a kind, LR twins map
// through HorizontalTwin, any other name gives 0.
int SubMenuKindOfButton(const QString& name) {
    static const std::map<QString, int> kinds = {
        {"btnPaper", 1},    {"btnNoteUp", 1},    {"btnColor", 2},  {"btnColorUp", 2},
        {"btnFigure", 3},   {"btnFigureUp", 3},  {"btnEraser", 4}, {"btnEraserUp", 4},
        {"btnZoom", 5},     {"btnZoomUp", 5},    {"btnSelect", 6}, {"btnSelUp", 6},
        {"btnSwapMode", 7}, {"btnSwapModeUp", 7}};
    const auto it = kinds.find(HorizontalTwin(name));
    return it == kinds.end() ? 0 : it->second;
}

bool IsGroupButton(const QString& name) {
    // "btnColorLR" is a group button; "btnColorUpLR" (an arrow) and "btnWidth" (kind 0) are not.
    return SubMenuKindOfButton(name) != 0 && !HorizontalTwin(name).endsWith(QLatin1String("Up"));
}

QString PenColorName(int index) {
    // An index outside 0..16 gives an empty name.
    return index >= 0 && index < 17 ? QLatin1String(kColorNames[index]) : QString();
}

int PenColorHintKey(int index) {
    // Colours 0..15 take consecutive keys from 905 (index 3 gives 908), auto colour has its own
    // key, and anything else gives 0; UpdateToolHints only asks for 0..16.
    if (index >= 0 && index < 16) return 905 + index;
    return index == 16 ? 953 : 0;
}

int PenColorIndexOf(uint32_t color) {
    // Compares only the first 16 table entries; any other colour gives 16, the auto colour index.
    for (int i = 0; i < 16; ++i)
        if (PenColorTable[static_cast<size_t>(i)] == color) return i;
    return 16;
}

// Seeds the docked and floating buttons with the pictures and tags of a fresh start; StartUp and
// ResetForNewPresentation then apply the real choices.
TToolState::TToolState(TCanvasState& state, QObject* parent) : QObject(parent), State(state) {
    // Docked bars: what a first start shows before the start-up selects anything.
    const auto both = [this](const QString& name, const TButtonImages& images, int tag) {
        // Each docked button gets the same pictures and tag on the horizontal and the vertical
        // bar.
        for (const QString& n : {name, lr(name)}) {
            TButtonState& s = m_buttons[n];
            s.Images = images;
            s.Tag = tag;
        }
    };
    // Group buttons start on choice 1 (tag 1); plain buttons keep tag 0.
    both("btnPaper", family("AddNote"), 1);
    both("btnSwapMode", family("WinMode"), 1);
    both("btnColor", colourFamily(0), 1);
    // Picture "p1" matches the pen width 1 that ResetForNewPresentation sets.
    both("btnWidth", lowerFamily("p1"), 0);
    // No pictures yet: loadTransPictures fills them when SetTransparentPen runs.
    both("btnPenTrans", {}, 0);
    both("btnFigure", family("FreePen"), 1);
    // The object eraser, as on the floating palette: a short click on a fresh bar never erases
    // the whole note.
    both("btnEraser", family("ERASERSEL"), 2);
    both("btnPrev", family("Prev"), 0);
    both("btnNext", family("Next"), 0);
    both("btnSelect", family("Select"), 1);
    both("btnPaperList", family("NoteList"), 0);
    both("btnZoom", family("ZoomIn"), 1);
    both("btnRec", family("Rec"), 0);
    both("btnStop", family("Stop"), 0);
    both("btnViewVideo", family("ViewVideo"), 0);
    // Arrows show the bottom family on the horizontal bar and the right family on the vertical one
    // until SetToolbarPosition picks the family of the real position.
    for (const char* arrow : kArrowButtons) {
        both(QLatin1String(arrow), lowerFamily("b"), 0);
        m_buttons[lr(QLatin1String(arrow))].Images = lowerFamily("r");
    }
    m_buttons["btnViewVideo"].Visible = false;
    m_buttons["btnViewVideoLR"].Visible = false;

    // Floating palette: every control of its layout table at rest.
    for (const TPaletteSlot& slot : PaletteLayout()) {
        const QLatin1String button(slot.Button);
        if (button == QLatin1String("Image1") || button == QLatin1String("imgMain")) continue;
        m_buttons[floating(slot.Window, slot.Button)].Images =
            regionFamily(QLatin1String(slot.Picture));
    }
    // Shown only by their own commands: the screen capture of the note palette, and the camera
    // picture of the record palette while a camera lecture runs.
    m_buttons[floating("TfrmFloatNote", "btnCapture")].Visible = false;
    m_buttons[floating("TfrmFloatRec", "btnViewVideo")].Visible = false;
    // figureTagOfPosition reads this figure tag while the palette floats; SetFloatingTag can
    // change these main-palette tags later.
    m_buttons[floating("TfrmFloatMain", "btnPenMode")].Tag = 1;
    m_buttons[floating("TfrmFloatMain", "btnFigure")].Tag = 1;
    m_buttons[floating("TfrmFloatMain", "btnEraser")].Tag = 2;
    m_buttons[floating("TfrmFloatMain", "btnZoom")].Tag = 3;
    // Figure buttons are tagged 1..9, colour buttons 1..17 and eraser buttons 1..3 in table order.
    for (int i = 0; i < 9; ++i)
        m_buttons[floating("TfrmFloatFigure", kFigures[i].FloatButton)].Tag = i + 1;
    for (int i = 0; i < 17; ++i)
        m_buttons[floating("TfrmFloatColor", kFloatColorButtons[i])].Tag = i + 1;
    for (int i = 0; i < 3; ++i)
        m_buttons[floating("TfrmFloatEraser", kFloatEraserButtons[i])].Tag = i + 1;
    // The free pen's centre, matching the tool ResetForNewPresentation selects.
    m_centre = QStringLiteral("f_s_m_pen");

    // Shows or hides the auto colour button before any colour choice is checked against it.
    setOSName(OSName());
    // Uses the language current at construction; StartUp reads the hints again once the language
    // is chosen.
    UpdateToolHints();
}

// ---- data -----------------------------------------------------------------------------------

const TButtonState& TToolState::button(const TButtonKey& key) const {
    // Looks up without inserting; an unknown key yields emptyState().
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? emptyState() : it->second;
}

const TButtonState& TToolState::Button(const QString& name) const {
    return button(name);
}

const TButtonState& TToolState::Button(TPaletteButton id) const {
    return button(id);
}

// Checks the docked key built from `name` only.
bool TToolState::HasButton(const QString& name) const {
    return m_buttons.count(name) != 0;
}

// Docked names only, in the map's key order.
QStringList TToolState::ButtonNames() const {
    QStringList names;
    for (const auto& [key, state] : m_buttons)
        if (key.Palette == TPaletteButton::None) names << key.Docked;
    return names;
}

// Floating palette keys only, in map order.
std::vector<TPaletteButton> TToolState::PaletteButtons() const {
    std::vector<TPaletteButton> ids;
    for (const auto& [key, state] : m_buttons)
        if (key.Palette != TPaletteButton::None) ids.push_back(key.Palette);
    return ids;
}

// Every setter ends here; an equal state returns before writing or emitting, so repeated calls
// cost no repaint. operator[] creates an unknown key with the new state.
void TToolState::setButton(const TButtonKey& key, const TButtonState& state) {
    TButtonState& s = m_buttons[key];
    if (s == state) return;
    s = state;
    if (key.Palette == TPaletteButton::None)
        emit buttonChanged(key.Docked);
    else
        emit paletteButtonChanged(key.Palette);
}

void TToolState::setImages(const TButtonKey& key, const TButtonImages& images) {
    // Copy, change one field, write back: an unknown key starts from the empty default state.
    TButtonState s = button(key);
    s.Images = images;
    setButton(key, s);
}

// The horizontal button and its LR twin get the same pictures, each emitting its own signal if
// changed.
void TToolState::setImagesBoth(const QString& name, const TButtonImages& images) {
    setImages(name, images);
    setImages(lr(name), images);
}

void TToolState::setTag(const TButtonKey& key, int tag) {
    TButtonState s = button(key);
    s.Tag = tag;
    setButton(key, s);
}

void TToolState::setTagBoth(const QString& name, int tag) {
    setTag(name, tag);
    setTag(lr(name), tag);
}

void TToolState::setEnabled(const TButtonKey& key, bool on) {
    TButtonState s = button(key);
    s.Enabled = on;
    setButton(key, s);
}

void TToolState::setGray(const TButtonKey& key, bool on) {
    TButtonState s = button(key);
    s.Gray = on;
    setButton(key, s);
}

void TToolState::setVisible(const TButtonKey& key, bool on) {
    TButtonState s = button(key);
    s.Visible = on;
    setButton(key, s);
}

void TToolState::setHint(const TButtonKey& key, const QString& text) {
    TButtonState s = button(key);
    s.Hint = text;
    setButton(key, s);
}

void TToolState::setCentre(const QString& picture) {
    // floatingChanged fires only for a new picture name.
    if (m_centre == picture) return;
    m_centre = picture;
    emit floatingChanged();
}

void TToolState::setOSName(const QString& name) {
    // The auto colour is offered for any OS name except "Vista"; SubMenuChoice accepts colour
    // choice 17 only while it is offered.
    m_autoColorOffered = name != QLatin1String("Vista");
    setVisible(floating("TfrmFloatColor", "btnAutoColor"), m_autoColorOffered);
}

// ---- remembered families ----------------------------------------------------------------------

void TToolState::resetFigureButtons() {
    // Shows the remembered figure choice unmarked on both bars; a tag outside 1..9 leaves the
    // pictures as they are.
    for (const QString& n : {kFigure, lr(kFigure)}) {
        const int tag = Button(n).Tag;
        if (tag >= 1 && tag <= 9) setImages(n, family(QLatin1String(kFigures[tag - 1].Family)));
    }
}

void TToolState::resetEraserButtons() {
    for (const QString& n : {kEraser, lr(kEraser)}) {
        const int tag = Button(n).Tag;
        if (tag >= 1 && tag <= 3) setImages(n, family(QLatin1String(kEraserFamilies[tag - 1])));
    }
}

void TToolState::resetZoomButtons() {
    for (const QString& n : {kZoom, lr(kZoom)}) {
        const int tag = Button(n).Tag;
        // Unlike the other resets this always sets a picture: a tag outside 1..3 falls back to the
        // "Zoomin" family.
        setImages(n, family(tag >= 1 && tag <= 3 ? QLatin1String(kZoomFamilies[tag - 1])
                                                 : QLatin1String("Zoomin")));
    }
}

void TToolState::resetSelectButtons() {
    for (const QString& n : {kSelect, lr(kSelect)}) {
        const int tag = Button(n).Tag;
        if (tag >= 1 && tag <= 2) setImages(n, family(QLatin1String(kSelectFamilies[tag - 1])));
    }
}

// The floating sub-palettes mark only the current tool: every selector clears the marks of the
// other groups as well, so that no sub-palette keeps showing a tool that is no longer current.
void TToolState::markFloating(TTool tool) {
    // A button with no layout slot is left untouched.
    const auto mark = [this](const char* window, const char* button, bool on) {
        const TPaletteButton name = floating(window, button);
        const TPaletteSlot* slot = FindPaletteSlot(window, button);
        if (!slot) return;
        setImages(name, regionFamily(QLatin1String(slot->Picture),
                                     on ? QStringLiteral("_select") : QString()));
    };
    // Each call rewrites all these buttons: the one belonging to `tool` gets "_select", every
    // other one its idle picture; a tool outside these groups clears them all.
    for (int i = 0; i < 9; ++i)
        mark("TfrmFloatFigure", kFigures[i].FloatButton, tool == FigureTool(i + 1));
    mark("TfrmFloatEraser", "btnEraserAll", tool == TTool::EraserAll);
    mark("TfrmFloatEraser", "btnEraserSel", tool == TTool::EraserSel);
    mark("TfrmFloatEraser", "btnEraserArea", tool == TTool::EraserFreeSel);
    mark("TfrmFloatPen", "btnSelect", tool == TTool::Select);
    mark("TfrmFloatPen", "btnMoveAll", tool == TTool::MoveAll);
    mark("TfrmFloatZoom", "btnZoomRect", tool == TTool::ZoomRect);
}

// Only figure tools change the centre. Line with the transparent pen gives "f_s_m_trans_line"; the
// brush pen always gives "f_s_m_brushpen".
void TToolState::updateCentre() {
    const TTool id = State.CurrentTool;
    if (!IsFigureTool(id)) return;
    const TFigureInfo& f = kFigures[int(id) - int(TTool::FreePen)];
    setCentre(QLatin1String(State.TransparentPen && f.TransCentre ? f.TransCentre : f.Centre));
}

// ---- the selector -----------------------------------------------------------------------------

void TToolState::SelectTool(TTool id) {
    // Written first, so updateCentre and anything reacting to the signals below read the new tool.
    State.CurrentTool = id;

    // The brush pen cannot be transparent: the pen is turned off and its buttons on both bars and
    // the figure palette are disabled; any other tool enables them again.
    const bool brush = id == TTool::BrushPen;
    if (brush) SetTransparentPen(false);
    setEnabled(kPenTrans, !brush);
    setEnabled(lr(kPenTrans), !brush);
    setEnabled(floating("TfrmFloatFigure", "btnPenTrans"), !brush);

    // Each branch shows the other groups' remembered choices unmarked, marks its own group on both
    // bars and the floating palette, sets the centre picture and highlights the palette sector.
    if (IsFigureTool(id)) {
        resetEraserButtons();
        resetZoomButtons();
        resetSelectButtons();
        setImagesBoth(kFigure,
                      family(QLatin1String(kFigures[int(id) - int(TTool::FreePen)].Family), true));
        markFloating(id);
        updateCentre();
        HighlightSector(secFigure);
    } else if (id == TTool::Select || id == TTool::MoveAll) {
        // The select tools start without a selection; this branch asks for repaint with true, the
        // others with false.
        emit selectionCleared();
        emit repaintRequested(true);
        resetFigureButtons();
        resetEraserButtons();
        resetZoomButtons();
        setImagesBoth(kSelect, family(id == TTool::Select ? "Select" : "MoveAll", true));
        markFloating(id);
        setCentre(id == TTool::Select ? "f_s_m_select_mode" : "f_s_m_MoveAll");
        HighlightSector(secMode);
    } else if (id == TTool::EraserSel || id == TTool::EraserFreeSel) {
        resetFigureButtons();
        resetZoomButtons();
        resetSelectButtons();
        setImagesBoth(kEraser,
                      family(id == TTool::EraserSel ? "ERASERSEL" : "ERASERFREESEL", true));
        markFloating(id);
        setCentre(id == TTool::EraserSel ? "f_s_m_eraser_select" : "f_s_m_eraserarea");
        HighlightSector(secEraser);
        emit selectionCleared();
        emit repaintRequested(false);
    } else if (id == TTool::ZoomRect) {
        resetFigureButtons();
        resetEraserButtons();
        resetSelectButtons();
        setImagesBoth(kZoom, family("ZoomRect", true));
        markFloating(id);
        setCentre("f_s_m_zoomrect");
        HighlightSector(secZoom);
    }
    // Emitted for every tool, including ones no branch handles, such as TTool::EraserAll.
    emit toolChanged(id);
}

void TToolState::SelectFigure(int choice) {
    // Out-of-range choices are ignored. The tag is stored first so that a later short click, going
    // through ReselectFigure, repeats this figure.
    if (choice < 1 || choice > 9) return;
    setTagBoth(kFigure, choice);
    SelectTool(FigureTool(choice));
    UpdateToolHints();
    emit selectionCleared();
    emit repaintRequested(false);
}

void TToolState::SelectEraser(int choice) {
    if (choice < 1 || choice > 3) return;
    // Kept so that an erase-all answered No can restore the eraser's remembered choice.
    const int previousChoice = Button(kEraser).Tag;
    setTagBoth(kEraser, choice);
    // Choice 1 erases at once instead of staying as a tool; choices 2 and 3 become the current
    // eraser tool.
    if (choice == 1) {
        eraseAllNow(previousChoice);
    } else {
        emit selectionCleared();
        emit repaintRequested(false);
        SelectTool(choice == 2 ? TTool::EraserSel : TTool::EraserFreeSel);
    }
    UpdateToolHints();
}

// While the erase-all runs its tool is current and both eraser buttons show it. A confirmed
// erase-all hands the board back to the tool that drew on it (the free pen after any other
// tool). One answered No changes no tool and leaves the eraser buttons' remembered choice as it
// was, so that what they show and what a short click repeats stay the same.
void TToolState::eraseAllNow(int previousChoice) {
    // Current Line and confirmed: back to Line. Current Select and confirmed: FreePen. Answered
    // No, or no erase-all command set: back to Select with the old eraser tag.
    const TTool before = State.CurrentTool;
    SelectTool(TTool::EraserAll);
    setImagesBoth(kEraser, family("ERASERALL", true));
    const bool erased = m_eraseAll && m_eraseAll();
    if (!erased) setTagBoth(kEraser, previousChoice);
    // Replaces the marked ERASERALL picture with the remembered choice unmarked; after a confirmed
    // erase the tag stays 1, so ERASERALL shows unmarked.
    resetEraserButtons();
    SelectTool(!erased ? before : (IsFigureTool(before) ? before : TTool::FreePen));
}

void TToolState::SetSelectMode(int choice) {
    if (choice < 1 || choice > 2) return;
    // On a note that cannot move, any choice falls back to the select tool with tag 1.
    if (!m_noteCanMove) {
        setTagBoth(kSelect, 1);
        setImagesBoth(kSelect, family("Select"));
        SelectTool(TTool::Select);
    } else {
        setTagBoth(kSelect, choice);
        if (choice == 2) setImagesBoth(kSelect, family("MoveAll"));
        SelectTool(choice == 1 ? TTool::Select : TTool::MoveAll);
    }
    UpdateToolHints();
}

// An unknown colour takes index 16: the AutoColor pictures, tag 17 and its hint.
void TToolState::SelectPenColor(uint32_t color) {
    State.PenColor = color;
    const int index = PenColorIndexOf(color);
    setImagesBoth(kColor, colourFamily(index));
    // Only the floating colour button of the chosen index shows "_select".
    for (int i = 0; i < 17; ++i) {
        const char* button = kFloatColorButtons[i];
        const TPaletteSlot* slot = FindPaletteSlot("TfrmFloatColor", button);
        if (slot)
            setImages(floating("TfrmFloatColor", button),
                      regionFamily(QLatin1String(slot->Picture),
                                   i == index ? QStringLiteral("_select") : QString()));
    }
    State.PenColorIndex = index;
    setTagBoth(kColor, index + 1);
    UpdateToolHints();
    emit penChanged();
    // Leaves whatever tool was current for the figure remembered by the bar in use.
    ReselectFigure();
}

void TToolState::SetTransparentPen(bool on) {
    // Read before writing, so penChanged fires only on a real change while pictures and centre are
    // refreshed every call.
    const bool changed = State.TransparentPen != on;
    State.TransparentPen = on;
    loadTransPictures();
    updateCentre();
    if (changed) emit penChanged();
}

void TToolState::loadTransPictures() {
    // The transparent state idles on its select picture, like a marked button.
    const TButtonImages images =
        State.TransparentPen
            ? TButtonImages{"Trans_Select", "Trans_over", "Trans_Select", "Trans_Dis", "Trans_Down"}
            : TButtonImages{"Trans", "trans_over", "trans_up", "Trans_Dis", "Trans_down"};
    setImagesBoth(kPenTrans, images);
    const TPaletteSlot* slot = FindPaletteSlot("TfrmFloatFigure", "btnPenTrans");
    if (slot)
        setImages(floating("TfrmFloatFigure", "btnPenTrans"),
                  regionFamily(QLatin1String(slot->Picture),
                               State.TransparentPen ? QStringLiteral("_select") : QString()));
}

void TToolState::TogglePenTrans() {
    // Ignored while the brush pen is current, matching its disabled buttons.
    if (State.CurrentTool == TTool::BrushPen) return;
    SetTransparentPen(!State.TransparentPen);
}

void TToolState::ShowPenWidth() {
    // Each preset equal to the width marks its button; if several presets match, the last one
    // wins, and if none matches the floating width buttons keep their pictures.
    for (int k = 0; k < 4; ++k) {
        if (m_presets[static_cast<size_t>(k)] != State.PenWidth) continue;
        for (int j = 0; j < 4; ++j) {
            const QByteArray button = "btnPenWidth" + QByteArray::number(j + 1);
            const TPaletteSlot* slot = FindPaletteSlot("TfrmFloatColor", button.constData());
            if (slot)
                setImages(floating("TfrmFloatColor", button.constData()),
                          regionFamily(QLatin1String(slot->Picture),
                                       j == k ? QStringLiteral("_select") : QString()));
        }
    }
    // The docked width button shows "p1" to "p10"; width 3 gives "p3", "p3_over", "p3_up", "",
    // "p3_down".
    const int width = std::clamp(State.PenWidth, 1, 10);
    setImagesBoth(QStringLiteral("btnWidth"), lowerFamily(QStringLiteral("p%1").arg(width)));
}

void TToolState::SetPenWidth(int width) {
    // Width 0 becomes 1 and 15 becomes 10.
    width = std::clamp(width, 1, 10);
    const bool changed = State.PenWidth != width;
    State.PenWidth = width;
    ShowPenWidth();
    if (changed) emit penChanged();
}

void TToolState::SelectPresetPenWidth(int k) {
    // Presets 1..4 read m_presets[0..3]; other numbers are ignored.
    if (k < 1 || k > 4) return;
    SetPenWidth(m_presets[static_cast<size_t>(k - 1)]);
    ReselectFigure();
}

// The figure tag of the bar in use; Floating and None read the main palette's figure button.
int TToolState::figureTagOfPosition() const {
    switch (m_position) {
    case TToolbarPosition::Bottom:
    case TToolbarPosition::Top:
        return Button(kFigure).Tag;
    case TToolbarPosition::Left:
    case TToolbarPosition::Right:
        return Button(lr(kFigure)).Tag;
    default:
        return Button(floating("TfrmFloatMain", "btnFigure")).Tag;
    }
}

// A tag outside 1..9 keeps the current tool, yet the selection is still cleared and the canvas
// repainted.
void TToolState::ReselectFigure() {
    const int tag = figureTagOfPosition();
    if (tag >= 1 && tag <= 9) SelectTool(FigureTool(tag));
    emit selectionCleared();
    emit repaintRequested(false);
}

bool TToolState::SetToolbarPosition(TToolbarPosition pos) {
    // An out-of-range position or the current one returns false with no signal; StartUp sets None
    // first so the read position always counts.
    if (pos < TToolbarPosition::Bottom || pos > TToolbarPosition::Floating || pos == m_position)
        return false;
    m_position = pos;
    // Floating keeps the arrow pictures of the last docked position.
    if (pos != TToolbarPosition::Floating) {
        // Only the bar with that orientation gets the new arrows; the other keeps its earlier
        // pictures.
        const TButtonImages arrows = lowerFamily(QLatin1String(kArrowFamilies[int(pos) - 1]));
        const bool horizontal = pos == TToolbarPosition::Bottom || pos == TToolbarPosition::Top;
        for (const char* arrow : kArrowButtons)
            setImages(horizontal ? QString(QLatin1String(arrow)) : lr(QLatin1String(arrow)),
                      arrows);
    }
    emit toolbarPositionChanged(pos);
    // Selects the figure remembered by the bar now in use.
    ReselectFigure();
    return true;
}

void TToolState::PositionMenuClick(TToolbarPosition pos) {
    // Floating only changes the position; a docked one also refreshes the note buttons from the
    // stored values and reruns SelectTool so the marks show on the new bar.
    if (pos == TToolbarPosition::Floating) {
        SetToolbarPosition(pos);
        return;
    }
    SetToolbarPosition(pos);
    ApplyNoteButtons(m_noteCurrent, m_noteCount, m_noteCanMove);
    SelectTool(State.CurrentTool);
}

void TToolState::SetWindowModeKind(int kind) {
    // Kinds outside 1..2 are ignored; a valid kind always asks the canvas to swap modes.
    if (kind < 1 || kind > 2) return;
    setImagesBoth(kSwapMode, family(QLatin1String(kWinModeFamilies[kind - 1])));
    setTagBoth(kSwapMode, kind);
    UpdateToolHints();
    emit canvasModeSwapRequested();
}

void TToolState::SetRecordState(TRecordState state) {
    // Setting the state already held does nothing and emits nothing.
    if (state == State.RecordState) return;
    State.RecordState = state;
    // Both recording states count: the docked Rec buttons turn gray and Stop turns active, the
    // floating ones are enabled the other way round.
    const bool recording =
        state == TRecordState::Recording || state == TRecordState::ScreenRecording;
    for (const QString& n : {QStringLiteral("btnRec"), QStringLiteral("btnRecLR")})
        setGray(n, recording);
    for (const QString& n : {QStringLiteral("btnStop"), QStringLiteral("btnStopLR")})
        setGray(n, !recording);
    setEnabled(floating("TfrmFloatRec", "btnRec"), !recording);
    setEnabled(floating("TfrmFloatRec", "btnStop"), recording);
    // The screen recorder films the desktop overlay: only the plain window mode goes with it.
    setVisible(floating("TfrmFloatPen", "btnSwapModeInteligent"),
               state != TRecordState::ScreenRecording);
    // Screen recording puts both bars back to the plain window mode with tag 1, without emitting
    // canvasModeSwapRequested.
    if (state == TRecordState::ScreenRecording) {
        setImagesBoth(kSwapMode, family("WinMode"));
        setTagBoth(kSwapMode, 1);
        UpdateToolHints();
    }
    emit recordStateChanged(state);
}

void TToolState::SetButtonImages(const QString& button, const QString& shown, const QString& over,
                                 const QString& up, const QString& disabled, const QString& down) {
    // Only the key built from `button` changes, not its LR twin.
    setImages(button, {shown, over, up, disabled, down});
}

void TToolState::UpdateToolHints() {
    // Hints follow each bar's own tag; a tag outside 1..count leaves that bar's hint unchanged.
    const auto byTag = [this](const QString& name, int count, auto&& keyOf) {
        for (const QString& n : {name, lr(name)}) {
            const int tag = Button(n).Tag;
            if (tag >= 1 && tag <= count) setHint(n, hint(keyOf(tag)));
        }
    };
    // Fixed buttons get the same key on both bars whatever their tag.
    const auto fixed = [this](const char* name, int key) {
        setHint(name, hint(key));
        setHint(lr(QLatin1String(name)), hint(key));
    };
    fixed("btnWidth", 921);
    fixed("btnPenTrans", 922);
    fixed("btnPrev", 934);
    fixed("btnNext", 935);
    fixed("btnPaperList", 937);
    fixed("btnRec", 938);
    fixed("btnStop", 940);
    byTag(kSelect, 2, [](int t) { return kSelectHints[t - 1]; });
    byTag(kZoom, 3, [](int t) { return kZoomHints[t - 1]; });
    byTag(kSwapMode, 2, [](int t) { return kWinModeHints[t - 1]; });
    byTag(QStringLiteral("btnPaper"), 4, [](int t) { return kPaperHints[t - 1]; });
    // The colour tag is index + 1, so t - 1 gives the colour index 0..16.
    byTag(kColor, 17, [](int t) { return PenColorHintKey(t - 1); });
    byTag(kFigure, 9, [](int t) { return kFigures[t - 1].HintKey; });
    byTag(kEraser, 3, [](int t) { return kEraserHints[t - 1]; });
    // Arrows name their group.
    const struct {
        const char* Button;
        const char* Section;
        int Key;
    } arrowHints[] = {
        {"btnNoteUp", "Hint", 966},   {"btnSwapModeUp", "Menu", 808},
        {"btnColorUp", "Hint", 963},  {"btnPenWidthUp", "Config", 343},
        {"btnFigureUp", "Hint", 965}, {"btnEraserUp", "Hint", 962},
        {"btnSelUp", "Hint", 971},    {"btnZoomUp", "Hint", 941},
    };
    // Arrow hints come from three sections, by the section named in each row.
    for (const auto& a : arrowHints) {
        setHint(a.Button, LangText(a.Section, a.Key));
        setHint(lr(QLatin1String(a.Button)), LangText(a.Section, a.Key));
    }
}

// Main-palette buttons whose sector equals `n` idle on "_sel", all others on their idle picture.
void TToolState::HighlightSector(int n) {
    const struct {
        const char* Button;
        int Sector;
    } sectors[] = {{"btnColor", secColor},   {"btnPenMode", secMode}, {"btnNote", secNote},
                   {"btnEraser", secEraser}, {"btnRec", secRec},      {"btnFigure", secFigure},
                   {"btnZoom", secZoom}};
    for (const auto& s : sectors) {
        const TPaletteSlot* slot = FindPaletteSlot("TfrmFloatMain", s.Button);
        if (!slot) continue;
        setImages(floating("TfrmFloatMain", s.Button),
                  regionFamily(QLatin1String(slot->Picture),
                               s.Sector == n ? QStringLiteral("_sel") : QString()));
    }
    // floatingChanged fires only when the sector number changes.
    if (m_sector != n) {
        m_sector = n;
        emit floatingChanged();
    }
}

// Stored for PositionMenuClick. Note 1 of 3 grays Prev only; note 3 of 3 grays Next only; current
// 0 of 0 grays both.
void TToolState::ApplyNoteButtons(int currentNote, int noteCount, bool canMove) {
    m_noteCurrent = currentNote;
    m_noteCount = noteCount;
    m_noteCanMove = canMove;
    const bool hasPrevious = currentNote > 1;
    const bool hasNext = currentNote < noteCount;
    for (const QString& n : {QStringLiteral("btnPrev"), QStringLiteral("btnPrevLR")})
        setGray(n, !hasPrevious);
    for (const QString& n : {QStringLiteral("btnNext"), QStringLiteral("btnNextLR")})
        setGray(n, !hasNext);
    setEnabled(floating("TfrmFloatMain", "btnPrev"), hasPrevious);
    setEnabled(floating("TfrmFloatMain", "btnNext"), hasNext);

    const TPaletteButton moveAll = floating("TfrmFloatPen", "btnMoveAll");
    setEnabled(moveAll, canMove);
    setHint(moveAll, hint(canMove ? 960 : 964));
    // On a note that cannot move, tag 1 makes a short click give Select; a current Move-all turns
    // into Select, while a current Select keeps its marked picture.
    if (!canMove) {
        setTagBoth(kSelect, 1);
        // Move-all belongs to notes that can move: on any other note the select tool takes
        // its place, so the gesture never moves a note that cannot move.
        if (State.CurrentTool == TTool::MoveAll)
            SelectTool(TTool::Select);
        else if (State.CurrentTool != TTool::Select)
            setImagesBoth(kSelect, family("Select"));
    }
    UpdateToolHints();
}

void TToolState::SetFloatingTag(TPaletteButton id, int tag) {
    // Only buttons of the main palette take a tag; any other key, or one without a slot, is
    // ignored.
    const TPaletteSlot* slot = PaletteSlot(id);
    if (!slot || QLatin1String(slot->Window) != QLatin1String("TfrmFloatMain")) return;
    setTag(id, tag);
}

// The tag is stored as given; hints and ShortClick act only on tags 1..3.
void TToolState::SetZoomTag(int tag) {
    setTagBoth(kZoom, tag);
    UpdateToolHints();
}

// Changes the pictures only; the zoom tag stays as it was.
void TToolState::LoadZoomInPictures() {
    setImagesBoth(kZoom, family("Zoomin"));
}

void TToolState::StartUp(TToolbarPosition position, int penColorIndex) {
    UpdateToolHints(); // the language is chosen by now
    // Returns early when the state already holds Idle, so the record buttons change only if it
    // held another state.
    SetRecordState(TRecordState::Idle);
    // Nothing is placed yet, whatever position the state holds before the start (its default
    // is the floating one): the position read is always applied.
    m_position = TToolbarPosition::None;
    SetToolbarPosition(position);
    ResetForNewPresentation(penColorIndex);
}

// The last step, SelectPenColor, ends in ReselectFigure, so the final tool is the bar's remembered
// figure when its tag is 1..9; an index outside 0..16 uses colour 0.
void TToolState::ResetForNewPresentation(int penColorIndex) {
    SelectTool(TTool::FreePen);
    SetPenWidth(1);
    SetTransparentPen(false);
    if (penColorIndex < 0 || penColorIndex > 16) penColorIndex = 0;
    SelectPenColor(PenColorTable[static_cast<size_t>(penColorIndex)]);
}

// ---- button events ----------------------------------------------------------------------------

void TToolState::ShortClick(const QString& button) {
    // The name is brought to its horizontal form for matching, but the tag is read from the button
    // clicked, so each bar repeats its own choice.
    const QString name = HorizontalTwin(button);
    const int tag = Button(button).Tag;
    if (name == QLatin1String("btnPaper")) {
        emit newNoteRequested(1);
    } else if (name == kFigure) {
        ReselectFigure();
    } else if (name == kEraser) {
        // Eraser tag 1 erases the note again, through eraseAllNow.
        SelectEraser(tag);
    } else if (name == kZoom) {
        // Zoom tags 1 and 2 go to the canvas; tag 3 becomes the zoom rectangle tool.
        if (tag == 1 || tag == 2)
            emit zoomRequested(tag);
        else if (tag == 3)
            SelectTool(TTool::ZoomRect);
    } else if (name == kSelect) {
        if (tag == 1)
            SelectTool(TTool::Select);
        else if (tag == 2)
            SelectTool(TTool::MoveAll);
    } else if (name == kSwapMode) {
        emit canvasModeSwapRequested();
    }
    // The colour button only shows the colour.
}

// Plain buttons from either bar emit requests; only the pen-trans button changes state here.
void TToolState::ButtonClick(const QString& button) {
    const QString name = HorizontalTwin(button);
    if (name == QLatin1String("btnPrev"))
        emit previousNoteRequested();
    else if (name == QLatin1String("btnNext"))
        emit nextNoteRequested();
    else if (name == QLatin1String("btnPaperList"))
        emit noteListRequested();
    else if (name == QLatin1String("btnRec"))
        emit recordRequested();
    else if (name == QLatin1String("btnStop"))
        emit stopRequested();
    else if (name == kPenTrans)
        TogglePenTrans();
}

// Kinds are those of SubMenuKindOfButton; out-of-range choices and unknown kinds do nothing.
void TToolState::SubMenuChoice(int kind, int choice) {
    switch (kind) {
    case 1:
        // Choices 1..6 ask for a new note of that kind; 7, 8 and 9 each emit their own request.
        if (choice >= 1 && choice <= 6)
            emit newNoteRequested(choice);
        else if (choice == 7)
            emit importDocumentRequested();
        else if (choice == 8)
            emit clipartRequested();
        else if (choice == 9)
            emit loadImageRequested();
        break;
    case 2:
        // Choice 17, the auto colour, is accepted only while it is offered.
        if (choice >= 1 && choice <= (m_autoColorOffered ? 17 : 16))
            SelectPenColor(PenColorTable[static_cast<size_t>(choice - 1)]);
        break;
    case 3:
        SelectFigure(choice);
        break;
    case 4:
        SelectEraser(choice);
        break;
    case 5:
        // Zoom choices 1..7 pass straight to the canvas without changing the zoom tag.
        if (choice >= 1 && choice <= 7) emit zoomRequested(choice);
        break;
    case 6:
        SetSelectMode(choice);
        break;
    case 7:
        // Mode 2 is refused during screen recording, when its floating button is hidden.
        if (choice == 1 || (choice == 2 && State.RecordState != TRecordState::ScreenRecording))
            SetWindowModeKind(choice);
        break;
    default:
        break;
    }
}

} // namespace tavlo
