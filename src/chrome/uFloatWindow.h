// The common frame of the floating palettes: a borderless stay-on-top window shaped like its
// body picture (Image1), holding region buttons placed from the palette layout, with the
// picture state the tool selectors drive (marked buttons, enabled and visible buttons).
#pragma once

#include "EzRgnBtn.h"

#include <QList>
#include <QWidget>

namespace tavlo {

class TfrmFloatMain;

class TFloatWindow : public QWidget {
    Q_OBJECT

public:
    // `formName` is the form's class name ("TfrmFloatPen"); the window's object name drops the
    // "T" ("frmFloatPen"), as the canvas's does.
    explicit TFloatWindow(const char* formName, QWidget* parent = nullptr);

    const char* formName() const { return m_formName; }

    TFloatImage* Image1 = nullptr; // the body; its picture is the window's shape

    // The button called `name` (its control name), or nullptr.
    TEzRgnBtn* Button(const QString& name) const;
    const QList<TEzRgnBtn*>& Buttons() const { return m_buttons; }

    // The resting picture of a button as the layout names it ("f_s_pen").
    QString RestingPicture(const QString& name) const;
    // Marked shows the resting picture + "_select" as the idle picture.
    void MarkButton(const QString& name, bool marked = true);
    bool IsMarked(const QString& name) const;
    // Every button back to its resting picture.
    void ResetPictures();
    void SetButtonEnabled(const QString& name, bool on);
    void SetButtonVisible(const QString& name, bool on);

    // Stay-on-top on or off without hiding the window (a modal dialog must come above it).
    void SetTopmost(bool on);
    bool IsTopmost() const;

    // The main palette this window belongs to (set by the main palette).
    void setMainPalette(TfrmFloatMain* main) { m_main = main; }
    TfrmFloatMain* mainPalette() const { return m_main; }

protected:
    // Adds the button `name` at its place in the layout, with its resting pictures, its tag and
    // its hint from the palette tables.
    TEzRgnBtn* AddButton(const char* name);
    // Sub-palettes hide when the window manager closes them.
    void closeEvent(QCloseEvent* e) override;

    TfrmFloatMain* m_main = nullptr;

private:
    const char* m_formName;
    QList<TEzRgnBtn*> m_buttons;
};

// A ring-shaped sub-palette around the main palette (239 x 239).
class TFloatSubPalette : public TFloatWindow {
    Q_OBJECT
public:
    using TFloatWindow::TFloatWindow;
};

} // namespace tavlo
