// TfrmFloatColor: the colour and thickness sub-palette — sixteen colours, the automatic colour
// where the system offers it, and the four preset widths.
#pragma once

#include "uFloatWindow.h"

#include <array>
#include <cstdint>

namespace tavlo {

class TfrmFloatColor : public TFloatSubPalette {
    Q_OBJECT

public:
    // `osName` decides whether the automatic colour is offered (OSName() of the running system).
    explicit TfrmFloatColor(QWidget* parent = nullptr);
    TfrmFloatColor(const QString& osName, QWidget* parent);

    // The colour buttons by colour table index (0..16), and the preset width buttons 1..4.
    TEzRgnBtn* ColorButton(int index) const;
    TEzRgnBtn* PresetButton(int k) const;
    TEzRgnBtn* btnAutoColor;

    // Resets the colour buttons and marks colour table index `index` (-1 marks none); the preset
    // width marks stay.
    void MarkColor(int index);
    // The preset marks for the pen width: for each preset k = 1..4 whose width equals
    // `penWidth`, in that order, the four marks are reset and k is marked, so the last matching
    // preset ends marked; when none matches the marks stay as they were.
    void ShowPenWidth(int penWidth, const std::array<int, 4>& presets);
    // The hints of the preset buttons name their widths.
    void SetPresetWidths(const std::array<int, 4>& presets);

signals:
    // A colour of the pen colour table (0x00BBGGRR).
    void selectPenColorRequested(uint32_t color);
    // Preset k (1..4): the canvas sets PenWidth to its preset width, shows it and re-selects the
    // figure.
    void presetPenWidthRequested(int k);

private:
    void buttonClicked(TEzRgnBtn* b);

    std::array<TEzRgnBtn*, 17> m_colors{};
    std::array<TEzRgnBtn*, 4> m_presets{};
};

} // namespace tavlo
