// Button, palette and cursor pictures, drawn as SVG and built into the programs.
#pragma once

#include <QCursor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tavlo {

// Shaped pictures (the floating palette's bodies, sectors and ring buttons) are opaque: every
// pixel outside the drawn shape holds this colour, so the top-left pixel of the picture is the
// key a window or button region is cut with.
inline constexpr QRgb PictureKeyColor = 0xFFFF00FFu;

// The picture called `name` (letter case does not matter: "FreePen_Over", "freepen_over"),
// drawn at `size`, or at its own size when `size` is empty. A null image when there is no such
// picture. Shaped pictures come as Format_RGB32, the others as Format_ARGB32_Premultiplied.
// Results are cached; the call is cheap after the first.
QImage LoadPicture(const QString& name, QSize size = {});

bool HasPicture(const QString& name);

// The pictures' own size (a null size for an unknown name).
QSize PictureSize(const QString& name);

// Every picture name, spelled as the artwork spells it, sorted without regard to case.
QStringList PictureNames();

// A screen cursor drawn as a picture ("CR_DotPEN", "CR_Rotate"), with its hot spot; the arrow
// cursor for an unknown name.
QCursor LoadPictureCursor(const QString& name);

// A cursor file of the Windows format (".cur": directory type 2, hot spot in the entry) such as
// "Pen.Cur" beside the program. Throws std::runtime_error with a readable text when the file is
// missing, truncated or not a cursor file.
QCursor LoadCursorFile(const QString& path);

} // namespace tavlo
