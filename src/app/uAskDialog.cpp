/*
 * Builds the Qt message boxes. MessageDialog maps the dialog type to an icon, and one table maps
 * the button flags to standard buttons, decides the default button and turns the clicked button
 * into a result. ShowErrorMessage opens a box that is not modal and deletes itself when closed.
 */
#include "uAskDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavlo {

int MessageDialog(QWidget* parent, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    QMessageBox box(parent);
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    switch (type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        break;
    }
    struct TChoice {
        TMsgDlgBtn Flag;
        QMessageBox::StandardButton Button;
        int Result;
    };
    // The table order sets the default: the first offered button of Yes, No, OK, Cancel is the
    // default, so mbYes | mbNo defaults to Yes.
    static constexpr TChoice choices[] = {{mbYes, QMessageBox::Yes, mrYes},
                                          {mbNo, QMessageBox::No, mrNo},
                                          {mbOK, QMessageBox::Ok, mrOk},
                                          {mbCancel, QMessageBox::Cancel, mrCancel}};
    // With no flags, the box offers a single OK.
    if (buttons == 0) buttons = mbOK;
    for (const TChoice& c : choices)
        if (buttons & c.Flag) box.addButton(c.Button);
    for (const TChoice& c : choices)
        if (buttons & c.Flag) {
            box.setDefaultButton(c.Button);
            break;
        }
    if (buttons & mbCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & mbNo)
        box.setEscapeButton(QMessageBox::No);
    else if (buttons & mbOK)
        box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // A button not found in the table gives mrCancel.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const TChoice& c : choices)
        if (clicked == c.Button) return c.Result;
    return mrCancel;
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), text,
                                QMessageBox::Ok, parent);
    // The box frees itself when closed, and the function returns at once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
}

} // namespace tavlo
