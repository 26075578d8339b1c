/*
 * Builds the colour and thickness sub-palette from its base's AddButton and keeps 17 colour
 * buttons and 4 preset buttons in arrays, in the order of their name tables. Clicks arrive in
 * buttonClicked, which turns a preset into its number and any other button into a colour by its
 * tag. MarkColor and ShowPenWidth show the current choice.
 */
#include "uFloatColor.h"

#include "uColors.h"
#include "uFloatMain.h"
#include "uFloatTables.h"
#include "uHelpers.h"
#include "uLang.h"

namespace tavlo {

namespace {

const char* const kColorButtons[17] = {
    "btnBlack", "btnMaroon",  "btnGreen",  "btnOlive", "btnNavy",     "btnPurple",
    "btnTeal",  "btnGray",    "btnSilver", "btnRed",   "btnLime",     "btnYellow",
    "btnBlue",  "btnFuchsia", "btnAqua",   "btnWhite", "btnAutoColor"};
const char* const kPresetButtons[4] = {"btnPenWidth1", "btnPenWidth2", "btnPenWidth3",
                                       "btnPenWidth4"};

} // namespace

TfrmFloatColor::TfrmFloatColor(QWidget* parent) : TfrmFloatColor(OSName(), parent) {}

TfrmFloatColor::TfrmFloatColor(const QString& osName, QWidget* parent)
    : TFloatSubPalette("TfrmFloatColor", parent) {
    setAccessibleName(LangText("Hint", 970));
    for (int i = 0; i < 17; ++i)
        m_colors[i] = AddButton(kColorButtons[i]);
    for (int k = 0; k < 4; ++k)
        m_presets[k] = AddButton(kPresetButtons[k]);
    // The last name in kColorButtons is the automatic colour, hidden unless AutoColorOffered
    // accepts the system's name.
    btnAutoColor = m_colors[16];
    btnAutoColor->setVisible(AutoColorOffered(osName));
    // These widths only name the hints: with {1, 3, 7, 10} the third preset's hint is text 921
    // followed by " 7".
    SetPresetWidths({1, 3, 7, 10});
    for (TEzRgnBtn* b : Buttons())
        connect(b, &TEzRgnBtn::clicked, this, [this, b] { buttonClicked(b); });
    // A click on the ring itself brings the main palette back to the top.
    connect(Image1, &TFloatImage::mouseDown, this, [this] {
        if (m_main) m_main->BringToFront();
    });
}

TEzRgnBtn* TfrmFloatColor::ColorButton(int index) const {
    return index >= 0 && index < 17 ? m_colors[index] : nullptr;
}

TEzRgnBtn* TfrmFloatColor::PresetButton(int k) const {
    return k >= 1 && k <= 4 ? m_presets[k - 1] : nullptr;
}

void TfrmFloatColor::buttonClicked(TEzRgnBtn* b) {
    // Presets are matched by pointer before any tag is read, so their tags never reach the colour
    // table; a tag t in 1..17 picks PenColorTable[t - 1], and other tags do nothing.
    for (int k = 0; k < 4; ++k)
        if (b == m_presets[k]) {
            emit presetPenWidthRequested(k + 1);
            return;
        }
    const int tag = b->tag();
    if (tag >= 1 && tag <= 17) emit selectPenColorRequested(PenColorTable[tag - 1]);
}

void TfrmFloatColor::MarkColor(int index) {
    // Every colour button is reset, so -1 or any index outside 0..16 leaves none marked.
    for (int i = 0; i < 17; ++i)
        MarkButton(m_colors[i]->objectName(), i == index);
}

void TfrmFloatColor::ShowPenWidth(int penWidth, const std::array<int, 4>& presets) {
    for (int k = 0; k < 4; ++k) {
        if (presets[k] != penWidth) continue;
        for (int j = 0; j < 4; ++j)
            MarkButton(m_presets[j]->objectName(), j == k);
    }
}

void TfrmFloatColor::SetPresetWidths(const std::array<int, 4>& presets) {
    for (int k = 0; k < 4; ++k)
        m_presets[k]->setHint(LangText("Hint", 921) + QLatin1Char(' ') +
                              QString::number(presets[k]));
}

} // namespace tavlo
