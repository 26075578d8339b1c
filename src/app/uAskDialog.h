// The canvas's message dialogs and the application's error display.
#pragma once

#include <QString>

class QWidget;

namespace tavlo {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
};
using TMsgDlgButtons = unsigned;

// Dialog results as the callers compare them.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// A modal message dialog titled with the application's name; returns the button's result
// (closing it with Escape or the window's close button gives Cancel, or No, or OK, whichever
// of them is offered first).
int MessageDialog(QWidget* parent, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

// Shows an error that ended an operation without blocking the caller: the message loop runs on
// and the teacher closes the box when it suits.
void ShowErrorMessage(QWidget* parent, const QString& text);

} // namespace tavlo
