// The desktop's on-screen keyboard, for teachers who write with a pen only: started from the
// tools menu and from the settings dialog, detached, never waited for.
#pragma once

#include <QString>
#include <QStringList>

namespace tavlo {

// The keyboards looked for, in order of preference.
QStringList ScreenKeyboardPrograms();

// The first of them found on the search path, or an empty string.
QString FindScreenKeyboard();

// Starts it detached. False with a readable reason when none is installed or it cannot start.
bool StartScreenKeyboard(QString* error = nullptr);

} // namespace tavlo
