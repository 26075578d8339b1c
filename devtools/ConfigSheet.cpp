// config_sheet OUT.png [PAGE_DIR]: every page of the settings dialog on one sheet (and each page
// on its own in PAGE_DIR), as a machine without recording devices shows them.
#include "uConfig.h"
#include "uLang.h"
#include "uPreview.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavlo;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION));
    // This check comes after QApplication is built, because QApplication takes its own options out
    // of argc and argv first.
    if (argc < 2) {
        std::fprintf(stderr, "usage: config_sheet OUT.png [PAGE_DIR]\n");
        return 2;
    }
    SelectLanguage(kLangEnglishUS);

    // A school logo of the teacher's, for the note page and the preview.
    QTemporaryDir pictures;
    // The logo is ARGB32 and filled with transparent, so its rounded corners stay see-through in
    // the saved PNG.
    QImage logo(240, 90, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x1d, 0x4e, 0xd8));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(logo.rect(), 14, 14);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(40);
        f.setBold(true);
        p.setFont(f);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("School"));
    }
    // The logo file lives in a temporary folder. That folder is removed when main returns, after
    // the dialog and the preview have read the file.
    const QString logoFile = pictures.filePath(QStringLiteral("school-logo.png"));
    logo.save(logoFile);

    TSettings s = DefaultSettings(1920);
    s.LogoFile = logoFile;
    s.LogoTrans = 200;
    TConfigEnvironment env = DesktopConfigEnvironment();
    env.Version = QStringLiteral(TAVLO_VERSION);
    TfrmConfig dialog(s, env);
    // The dialog keeps its preferred height and is made at least 580 px wide.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(580, 0)));
    dialog.show();

    std::vector<QImage> pages;
    for (int i = 0; i < dialog.pc->count(); ++i) {
        dialog.pc->setCurrentIndex(i);
        // Processing events lets the newly current page lay itself out and paint before grab()
        // takes its picture.
        QApplication::processEvents();
        pages.push_back(dialog.grab().toImage());
        // With a PAGE_DIR, each page is also saved as its own file, named after the page widget's
        // object name.
        if (argc > 2)
            pages.back().save(
                QDir(QString::fromLocal8Bit(argv[2]))
                    .filePath(
                        QStringLiteral("settings-%1.png").arg(dialog.pc->widget(i)->objectName())));
    }
    if (argc > 2) {
        TfrmPreview preview(dialog.Values(), env.CanvasSize);
        preview.show();
        // Calling the paint tick directly makes the preview draw once before it is grabbed.
        preview.tmrPaintTimer();
        preview.grab().save(QDir(QString::fromLocal8Bit(argv[2])).filePath("settings-preview.png"));
    }

    // Every cell takes the first page's size plus a 16 px margin, two cells to a row. Rows round
    // up, so 7 pages give 4 rows and the last row holds one page.
    const QSize cell = pages.front().size() + QSize(16, 16);
    QImage sheet(cell.width() * 2, cell.height() * ((static_cast<int>(pages.size()) + 1) / 2),
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&sheet);
    for (size_t i = 0; i < pages.size(); ++i)
        p.drawImage(QPoint(8 + int(i % 2) * cell.width(), 8 + int(i / 2) * cell.height()),
                    pages[i]);
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
