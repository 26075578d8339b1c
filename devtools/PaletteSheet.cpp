// palette_sheet OUT.png: the floating palette as the teacher sees it, once with each sub-palette
// open and once with its menu, put together on one sheet so the windows can be looked over.
// palette_sheet --live: the palette over a plain board on the real screen, every command it
// reports printed on standard output (for trying it by hand or with xdotool).
#include "uFloatMain.h"
#include "uLang.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include <cstdio>
#include <functional>

using namespace tavlo;

namespace {

// Each panel is a 290 px cell. Every row of the sheet adds 24 px below its cells for the caption.
constexpr int kPanel = 290;

// A window as the screen shows it: its own pixels inside its shape only.
void drawWindow(QPainter& p, QWidget* w, QPoint at) {
    p.save();
    // A window with no mask is clipped to its whole rectangle, and a window with a mask to its
    // mask moved to where it is drawn. The save and restore keep this clip from reaching later
    // drawing.
    p.setClipRegion(w->mask().isEmpty() ? QRegion(w->rect().translated(at))
                                        : w->mask().translated(at));
    p.drawPixmap(at, w->grab());
    p.restore();
}

// A note behind the palette, so its shape reads against the board.
void drawNote(QPainter& p, const QRect& r) {
    p.fillRect(r, Qt::white);
    p.setPen(QColor(0xE4, 0xE8, 0xEE));
    // The note is ruled every 24 px, starting 24 px below its top edge.
    for (int y = r.top() + 24; y < r.bottom(); y += 24)
        p.drawLine(r.left(), y, r.right(), y);
    p.setPen(QPen(QColor(0x1D, 0x4E, 0xD8), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.left() + 20, r.bottom() - 30, r.left() + 90, r.bottom() - 48);
}

// One panel of the sheet: the sector button to click, and a callback that sets the opened palettes
// to the look the panel shows.
struct TPanel {
    TSector Sector;
    std::function<void(TFloatPalettes&)> State; // the picture state the tool selectors would set
};

} // namespace

// Covers the primary screen with a frameless white board and shows the palette over it. Each
// request the palette sends is printed as one line. "ready" is printed once the palette is up, and
// the mnuClose menu item quits the event loop.
int live(QApplication& app) {
    QWidget board(nullptr, Qt::FramelessWindowHint);
    board.setObjectName(QStringLiteral("board"));
    board.setStyleSheet(QStringLiteral("background: white;"));
    board.setGeometry(QGuiApplication::primaryScreen()->geometry());
    board.show();
    TFloatPalettes f;
    auto say = [](const QString& s) {
        std::printf("%s\n", qPrintable(s));
        // The flush after each line sends it out at once, even when stdout is a pipe and would
        // otherwise hold it in a buffer.
        std::fflush(stdout);
    };
    TfrmFloatMain* m = f.Main.get();
    QObject::connect(m, &TfrmFloatMain::selectFigureRequested,
                     [&](int c) { say(QStringLiteral("SelectFigure %1").arg(c)); });
    // A figure choice is printed the same way whether it comes from the main palette or from the
    // figure sub-palette.
    QObject::connect(f.Figure.get(), &TfrmFloatFigure::selectFigureRequested,
                     [&](int c) { say(QStringLiteral("SelectFigure %1").arg(c)); });
    QObject::connect(m, &TfrmFloatMain::selectEraserRequested,
                     [&](int c) { say(QStringLiteral("SelectEraser %1").arg(c)); });
    QObject::connect(m, &TfrmFloatMain::floatingPositionChanged, [&](QPoint p) {
        say(QStringLiteral("FloatingPosition %1 %2").arg(p.x()).arg(p.y()));
    });
    QObject::connect(m, &TfrmFloatMain::menuItemTriggered, [&](const QString& n) {
        say(QStringLiteral("Menu %1").arg(n));
        if (n == QLatin1String("mnuClose")) app.quit();
    });
    m->ShowFloating(QPoint(1920 - 239, 27), QGuiApplication::primaryScreen()->geometry());
    say(QStringLiteral("ready"));
    return app.exec();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // --live is tested before the usage check, so two arguments mean either the live run or the
    // name of a sheet file.
    if (argc == 2 && qstrcmp(argv[1], "--live") == 0) {
        SelectLanguage(kLangEnglishUS);
        return live(app);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: palette_sheet OUT.png\n");
        return 2;
    }
    SelectLanguage(kLangEnglishUS);
    // One panel for each of the seven sectors. The menu panel then takes the eighth and last cell
    // of the 4 x 2 grid.
    const TPanel panels[] = {
        {secFigure,
         [](TFloatPalettes& f) {
             f.Figure->MarkFigure(3);
             f.Main->SetCenterPicture("f_s_m_line");
         }},
        {secColor,
         [](TFloatPalettes& f) {
             f.Color->MarkColor(9);
             f.Color->ShowPenWidth(3, {1, 3, 7, 10});
         }},
        {secMode,
         [](TFloatPalettes& f) {
             f.Pen->MarkSelectMode(TTool::Select);
             f.Pen->SetMoveAllAvailable(false);
             f.Main->SetCenterPicture("f_s_m_select_mode");
         }},
        {secEraser,
         [](TFloatPalettes& f) {
             f.Eraser->MarkEraser(TTool::EraserSel);
             f.Main->SetCenterPicture("f_s_m_eraser_select");
         }},
        {secZoom,
         [](TFloatPalettes& f) {
             f.Zoom->MarkZoomRect(true);
             f.Main->SetCenterPicture("f_s_m_zoomrect");
         }},
        {secNote, [](TFloatPalettes&) {}},
        {secRec, [](TFloatPalettes& f) { f.Main->SetPrevEnabled(false); }},
    };
    const int cols = 4, rows = 2;
    QImage sheet(cols * kPanel, rows * (kPanel + 24), QImage::Format_RGB32);
    sheet.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont caption(QStringLiteral("DejaVu Sans"));
    caption.setPixelSize(13);

    int i = 0;
    for (const TPanel& panel : panels) {
        // Each panel builds a fresh set of palettes, so no panel's marks carry over to the next.
        TFloatPalettes f;
        f.Main->ShowFloating(QPoint(40, 40), QRect(0, 0, 1920, 1080));
        f.Main->SectorButton(panel.Sector)->click();
        // State runs after the click has opened the sub-palette, so its marks land on the palette
        // that is open.
        panel.State(f);
        // Panel i goes to column i % 4 and row i / 4. For example, i = 5 lands at (290, 314).
        const QPoint origin((i % cols) * kPanel, (i / cols) * (kPanel + 24));
        drawNote(p, QRect(origin, QSize(kPanel - 6, kPanel - 6)));
        const QPoint at = origin + QPoint(12, 12);
        // The sub-palette is drawn first. The main palette is drawn 28 px further in, on top of
        // it.
        drawWindow(p, f.Main->SubPalette(panel.Sector), at);
        drawWindow(p, f.Main.get(), at + QPoint(28, 28));
        p.setFont(caption);
        p.setPen(QColor(0x30, 0x38, 0x44));
        // The caption is the sector button's own hint, placed 2 px below the note, whose height is
        // kPanel - 6.
        p.drawText(QRect(origin.x(), origin.y() + kPanel - 4, kPanel, 22), Qt::AlignCenter,
                   f.Main->SectorButton(panel.Sector)->hint());
        ++i;
    }

    // The last panel: the palette menu as the long press opens it.
    {
        TFloatPalettes f;
        f.Main->ShowFloating(QPoint(40, 40), QRect(0, 0, 1920, 1080));
        const QPoint origin((i % cols) * kPanel, (i / cols) * (kPanel + 24));
        drawNote(p, QRect(origin, QSize(kPanel - 6, kPanel - 6)));
        drawWindow(p, f.Main.get(), origin + QPoint(40, 40));
        // The menu is popped up so that it is laid out before grab(). mnuSave is disabled between
        // the popup and the grab, so the picture shows that item greyed out.
        f.Main->mnuMenu->popup(QPoint(0, 0));
        f.Main->MenuItem("mnuSave")->setEnabled(false);
        const QPixmap menu = f.Main->mnuMenu->grab();
        // A menu larger than 150 x 170 is shrunk to fit, keeping its shape. A smaller menu keeps
        // its own size, because boundedTo only lowers the size.
        p.drawPixmap(origin + QPoint(130, 110),
                     menu.scaled(menu.size().boundedTo(QSize(150, 170)), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation));
        p.setFont(caption);
        p.setPen(QColor(0x30, 0x38, 0x44));
        p.drawText(QRect(origin.x(), origin.y() + kPanel - 4, kPanel, 22), Qt::AlignCenter,
                   QStringLiteral("Menu (long press or right click)"));
    }
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
