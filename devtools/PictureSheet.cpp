// picture_sheet OUT.png: draws every built-in picture on one sheet, with the floating palette and
// a docked bar put together from their pieces, so the artwork can be looked over at a glance.
#include "uPaletteLayout.h"
#include "uPictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace tavlo;

namespace {

// Shaped pictures with their key colour taken out, as their windows show them.
QImage cutOut(const QImage& img) {
    // Only RGB32 pictures are changed. Any other format is returned as it is.
    if (img.format() != QImage::Format_RGB32) return img;
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Every pixel equal to PictureKeyColor is set to 0, which is fully transparent in ARGB32.
        for (int x = 0; x < out.width(); ++x)
            if (p[x] == PictureKeyColor) p[x] = 0;
    }
    return out;
}

// Draws every layout slot of the named window, each at its rectangle's offset from `at`. The
// override map swaps a button's picture by button name, so a slot can show its selected, pressed
// or disabled look. Buttons left out of the map keep the layout's picture.
void drawWindow(QPainter& p, const char* window, QPoint at,
                const QHash<QString, QString>& override = {}) {
    // Slots are drawn in PaletteLayout order, so a later slot covers an earlier one where they
    // overlap.
    for (const TPaletteSlot& s : PaletteLayout()) {
        if (qstrcmp(s.Window, window) != 0) continue;
        const QString name =
            override.value(QString::fromLatin1(s.Button), QString::fromLatin1(s.Picture));
        p.drawImage(at + s.Rect.topLeft(), cutOut(LoadPicture(name)));
    }
}

// Draws four groups 260 px apart. In each, a sub-palette is drawn first and the main palette 28 px
// further in, on top of it.
void drawPalettes(QPainter& p, QPoint at) {
    // Main palette with the figure sub-palette open (free pen current) and the colour one.
    drawWindow(p, "TfrmFloatFigure", at,
               {{"btnFreePen", "f_s_pen_select"}, {"btnLine", "f_s_line_over"}});
    drawWindow(p, "TfrmFloatMain", at + QPoint(28, 28), {{"btnFigure", "f_figure_sel"}});

    const QPoint at2 = at + QPoint(260, 0);
    drawWindow(p, "TfrmFloatColor", at2,
               {{"btnRed", "f_s_red_select"}, {"btnPenWidth2", "f_s_penwidth2_select"}});
    drawWindow(p, "TfrmFloatMain", at2 + QPoint(28, 28),
               {{"btnColor", "f_color_sel"}, {"imgMain", "f_s_m_trans_rect"}});

    const QPoint at3 = at + QPoint(520, 0);
    // The note, zoom, rec and eraser sub-palettes are stacked at the same point. The eraser one is
    // drawn last and covers the others where they overlap.
    drawWindow(p, "TfrmFloatNote", at3);
    drawWindow(p, "TfrmFloatZoom", at3);
    drawWindow(p, "TfrmFloatRec", at3);
    drawWindow(p, "TfrmFloatEraser", at3, {{"btnEraserSel", "f_s_eraserselect_select"}});
    drawWindow(p, "TfrmFloatMain", at3 + QPoint(28, 28),
               {{"btnEraser", "f_eraser_sel"}, {"imgMain", "f_s_m_eraser_select"}});

    const QPoint at4 = at + QPoint(780, 0);
    drawWindow(p, "TfrmFloatPen", at4, {{"btnMoveAll", "f_s_MoveAll_dis"}});
    drawWindow(p, "TfrmFloatMain", at4 + QPoint(28, 28),
               {{"btnPenMode", "f_mode_sel"},
                {"imgMain", "f_s_m_select_mode"},
                {"btnPrev", "f_prev_dis"}});
}

void drawBar(QPainter& p, QPoint at) {
    const QStringList row = {"Logo",
                             "AddNote",
                             "b",
                             "WinMode",
                             "b",
                             "Red",
                             "b",
                             "p3",
                             "b",
                             "Trans",
                             "FreePen_Select",
                             "b",
                             "ERASERSEL",
                             "b",
                             "Prev",
                             "Next",
                             "Select",
                             "b",
                             "NoteList",
                             "ZoomIn",
                             "b",
                             "Rec",
                             "Stop",
                             "FreePen_Over",
                             "Line_Down",
                             "BrushPen_Dis"};
    // Pictures are laid left to right with 2 px gaps, each centred in a 45 px band. For example, a
    // 31 px tall picture is drawn 7 px below the band's top.
    int x = at.x();
    p.fillRect(QRect(at, QSize(1000, 45)), QColor(0xDD, 0xE2, 0xE8));
    for (const QString& name : row) {
        const QImage img = LoadPicture(name);
        p.drawImage(x, at.y() + (45 - img.height()) / 2, img);
        x += img.width() + 2;
    }
    // After the row, the remaining pictures are placed at fixed offsets from where the row ended.
    p.drawImage(x + 20, at.y() - 4, LoadPicture("PenWidthBack"));
    p.drawImage(x + 80, at.y(), LoadPicture("LogoLR"));
    p.drawImage(x + 140, at.y(), LoadPicture("r"));
    p.drawImage(x + 140, at.y() + 20, LoadPicture("l"));
    p.drawImage(x + 190, at.y(), LoadPicture("t"));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_sheet OUT.png\n");
        return 2;
    }
    const QStringList names = PictureNames();
    // The sheet has 16 cells of 100 x 84 per row, below a 470 px top area that holds the palettes
    // at y 20 and the bar at y 275.
    const int cols = 16, cellW = 100, cellH = 84, top = 470;
    // Rows round up, so 161 pictures give (161 + 15) / 16 = 11 rows.
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    QImage sheet(cols * cellW, top + rows * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    drawPalettes(p, QPoint(20, 20));
    drawBar(p, QPoint(20, 275));

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    p.setFont(f);
    for (int i = 0; i < names.size(); ++i) {
        const QRect cell((i % cols) * cellW, top + (i / cols) * cellH, cellW, cellH);
        QImage img = cutOut(LoadPicture(names[i]));
        // A picture larger than the cell less its margins (8 px across, 18 px down) is shrunk,
        // keeping its shape. Smaller pictures keep their own size.
        if (img.width() > cellW - 8 || img.height() > cellH - 18)
            img = img.scaled(cellW - 8, cellH - 18, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Each picture is centred across the cell and in the space above its name, starting 3 px
        // down.
        p.drawImage(cell.x() + (cellW - img.width()) / 2,
                    cell.y() + 3 + (cellH - 18 - img.height()) / 2, img);
        p.setPen(QColor(0x40, 0x48, 0x55));
        // The name goes in a 13 px strip 14 px above the cell's bottom edge.
        p.drawText(QRect(cell.x() + 1, cell.bottom() - 14, cellW - 2, 13),
                   Qt::AlignHCenter | Qt::AlignVCenter, names[i]);
    }
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // The count is cast to long long so that it matches the %lld format.
    std::printf("%lld pictures -> %s\n", static_cast<long long>(names.size()), argv[1]);
    return 0;
}
