// TfrmMenu: the docked toolbar's sub-menu, a borderless column of picture buttons that opens
// beside the bar. Its items are rebuilt at every opening; choosing one closes the window and
// reports the kind and the choice.
#pragma once

#include "uSubMenu.h"

#include <QWidget>

#include <vector>

namespace tavlo {

class TImageButton;

class TfrmMenu : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMenu(QWidget* parent = nullptr);

    // Fills the window with `entries` of `kind`: sized, items created, hints set. On the bottom
    // bar the rows run in reverse so that choice 1 sits next to the bar. The caller positions
    // and shows the window.
    void ShowSubMenu(int kind, const std::vector<TSubMenuEntry>& entries, bool bottomBar);

    int kind() const { return m_kind; }
    int count() const { return static_cast<int>(m_items.size()); }
    // The item in `row` (0 at the top).
    TImageButton* item(int row) const;
    // The row showing `choice`, -1 when none.
    int rowOf(int choice) const;

signals:
    void choiceMade(int kind, int choice);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void choose(int choice);

    int m_kind = 0;
    std::vector<TImageButton*> m_items;
};

} // namespace tavlo
