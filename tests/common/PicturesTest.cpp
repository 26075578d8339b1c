/*
 * Checks the bundled picture set and the loaders built on it, with all GUI-dependent tests sharing
 * one QGuiApplication that a global gtest environment creates before any test and deletes after
 * the last one. neededPictures lists every name the toolbars, sub-menus, palettes and canvas ask
 * for, together with the size of the control showing it. The tests check those sizes,
 * case-insensitive lookup and the refusal of malformed names. PaletteLayout is used to check that
 * each window's buttons lie on that window's keyed body picture. Cursors, the Pen.Cur file and the
 * paper GIFs in the program data folder are checked last.
 */
#include "uHelpers.h"
#include "uPaletteLayout.h"
#include "uPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace tavlo;

namespace {

// Fonts and cursors need a GUI application.
class TGuiApp : public ::testing::Environment {
public:
    void SetUp() override {
        // argc and argv are static because Qt requires them to stay valid for the whole life of
        // the application object, which outlives this call.
        static int argc = 1;
        static char name[] = "test_pictures";
        static char* argv[] = {name, nullptr};
        m_app = new QGuiApplication(argc, argv);
    }
    // Runs after every test has finished, so no test can still be using the application when it
    // goes.
    void TearDown() override { delete m_app; }

private:
    QGuiApplication* m_app = nullptr;
};
// Registering at static initialisation hands the environment to gtest, which owns it and runs
// SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const guiApp =
    ::testing::AddGlobalTestEnvironment(new TGuiApp);

struct TNeed {
    QString Name;
    QSize Size;
};

// Every picture the toolbars, sub-menus, palettes and the canvas load by name, spelled as the
// programs spell them, at the size of the control that shows it.
std::vector<TNeed> neededPictures() {
    // Names are built as a family, colour or number followed by a state suffix, so one loop covers
    // all the states of a control.
    std::vector<TNeed> out;
    const QSize button(40, 36);
    const QStringList families = {
        "FreePen", "BrushPen", "Line", "RECTANGLE", "FILLRECTANGLE", "ELLIPSE", "FILLELLIPSE",
        "BARROW", "EARROW", "ERASERALL", "ERASERSEL", "ERASERFREESEL", "Select", "MoveAll",
        "ZoomIn", "ZoomOut", "ZoomRect", "Zoomin", "WinMode", "WINMODEInteligent",
        // sub-menu entries
        "AddNote", "BlackBoard", "MusicNote", "EnglishNote", "ManuScript", "GraphNote", "Office",
        "Clipart", "LoadImage", "FREEPEN", "BRUSHPEN", "LINE", "FillRectangle", "FillEllipse",
        "Zoom100", "Zoom200", "Zoom300", "Zoom400"};
    for (const QString& f : families)
        for (const char* s : {"", "_Over", "_Up", "_Down", "_Select", "_Dis"})
            out.push_back({f + QLatin1String(s), button});
    // This lower-case suffix is listed on its own because it is the only spelling of it that is
    // loaded by that name.
    out.push_back({"MoveAll_dis", button});
    // Both capitalisations of some suffixes appear because the programs spell the same state
    // differently in different places; lookup is case-insensitive, so each spelling must resolve.
    for (const char* n : {"Trans", "trans_over", "trans_up", "Trans_down", "Trans_Select",
                          "Trans_over", "Trans_Down", "Trans_Dis"})
        out.push_back({n, button});
    const QStringList colours = {"BLACK", "Maroon",  "Green",  "Olive", "Navy",     "Purple",
                                 "Teal",  "Gray",    "Silver", "Red",   "Lime",     "Yellow",
                                 "Blue",  "Fuchsia", "Aqua",   "White", "AutoColor"};
    for (const QString& c : colours) {
        for (const char* s : {"", "_OVER", "_UP", "_DOWN", "_Dis"})
            out.push_back({c + QLatin1String(s), button});
        for (const char* s : {"", "_select", "_over", "_down"})
            out.push_back(
                {"f_s_" + (c == "AutoColor" ? c : c.toLower()) + QLatin1String(s), QSize(23, 23)});
    }
    for (int n = 1; n <= 10; ++n)
        for (const char* s : {"", "_over", "_up", "_down"})
            out.push_back({QStringLiteral("p%1%2").arg(n).arg(QLatin1String(s)), button});
    for (const char* s : {"", "_over", "_up", "_down"}) {
        // The narrow end pieces come in two orientations: "b" and "t" are 11 x 36, and "r" and "l"
        // are 40 x 11.
        out.push_back({"b" + QLatin1String(s), QSize(11, 36)});
        out.push_back({"t" + QLatin1String(s), QSize(11, 36)});
        out.push_back({"r" + QLatin1String(s), QSize(40, 11)});
        out.push_back({"l" + QLatin1String(s), QSize(40, 11)});
    }
    // the main palette: sectors with their hover, pressed and highlighted pictures
    const std::vector<std::pair<QString, QSize>> sectors = {
        {"f_mode", {56, 57}}, {"f_figure", {57, 57}}, {"f_color", {60, 60}}, {"f_eraser", {63, 62}},
        {"f_rec", {60, 51}},  {"f_zoom", {61, 61}},   {"f_note", {61, 60}}};
    // Each main-palette sector has its own size, and all four of its states share that size.
    for (const auto& [name, size] : sectors)
        for (const char* s : {"", "_over", "_down", "_sel"})
            out.push_back({name + QLatin1String(s), size});
    const QStringList centre = {"f_s_m_pen",
                                "f_s_m_trans_freeline",
                                "f_s_m_brushpen",
                                "f_s_m_line",
                                "f_s_m_trans_line",
                                "f_s_m_rectangle",
                                "f_s_m_trans_rect",
                                "f_s_m_fillrectangle",
                                "f_s_m_trans_fillrect",
                                "f_s_m_ellipse",
                                "f_s_m_trans_circle",
                                "f_s_m_fillellipse",
                                "f_s_m_trans_fillcircle",
                                "f_s_m_barrow",
                                "f_s_m_trans_barrow",
                                "f_s_m_Earrow",
                                "f_s_m_trans_sarrow",
                                "f_s_m_eraser_select",
                                "f_s_m_eraserarea",
                                "f_s_m_select_mode",
                                "f_s_m_MoveAll",
                                "f_s_m_zoomrect"};
    for (const QString& c : centre)
        out.push_back({c, QSize(71, 71)});
    const QStringList marked = {
        "f_s_pen",           "f_s_brushpen",  "f_s_line",         "f_s_rectangle",
        "f_s_fillrectangle", "f_s_ellipse",   "f_s_fillellipse",  "f_s_barrow",
        "f_s_earrow",        "f_s_eraserall", "f_s_eraserselect", "f_s_eraserarea",
        "f_s_select",        "f_s_MoveAll",   "f_s_zoomrect",     "f_s_penwidth1",
        "f_s_penwidth2",     "f_s_penwidth3", "f_s_penwidth4"};
    // Each marked picture also has a "_select" twin at the same 23 x 23 size.
    for (const QString& m : marked) {
        out.push_back({m, QSize(23, 23)});
        out.push_back({m + "_select", QSize(23, 23)});
    }
    out.push_back({"CR_DotPEN", QSize(32, 32)});
    out.push_back({"CR_Rotate", QSize(32, 32)});
    return out;
}

TEST(Pictures, EveryNameTheProgramsLoadExistsAtItsControlSize) {
    for (const TNeed& n : neededPictures()) {
        SCOPED_TRACE(n.Name.toStdString());
        // EXPECT, not ASSERT, so a missing name is reported and the load below still runs and
        // reports its own result.
        EXPECT_TRUE(HasPicture(n.Name));
        const QImage img = LoadPicture(n.Name);
        // ASSERT here returns from the whole test, so the first null picture ends the loop instead
        // of also comparing the size of an empty image.
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), n.Size);
    }
}

TEST(Pictures, LookupIgnoresCaseAndRefusesUnknownNames) {
    // Both pairs differ only in letter case, so equal images show that the lookup folds case.
    EXPECT_EQ(LoadPicture("FreePen_Over"), LoadPicture("FREEPEN_over"));
    EXPECT_EQ(LoadPicture("ZoomIn"), LoadPicture("Zoomin"));
    // These cover an empty name, an unknown name, a bare trailing suffix separator, a path with a
    // parent step and a name with a file extension; each must fail in all three query functions.
    for (const char* bad : {"", "NoSuchPicture", "FreePen_", "../FreePen", "FreePen.svg"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(HasPicture(bad));
        EXPECT_TRUE(LoadPicture(bad).isNull());
        // An unknown name gives an invalid QSize, not a zero size.
        EXPECT_FALSE(PictureSize(bad).isValid());
    }
}

TEST(Pictures, DrawsAtARequestedSize) {
    // Asking for a size scales the picture to exactly that size; without one, the natural control
    // size of 40 x 36 is used.
    const QImage big = LoadPicture("FreePen", QSize(80, 72));
    EXPECT_EQ(big.size(), QSize(80, 72));
    EXPECT_EQ(LoadPicture("FreePen").size(), QSize(40, 36));
    // An absurdly large request yields a null image instead of an allocation of that size.
    EXPECT_TRUE(LoadPicture("FreePen", QSize(100000, 100000)).isNull());
    // the docked pictures are opaque, so greying them cannot turn a corner black
    const QImage shown = LoadPicture("FreePen");
    // Top-left, bottom-right (39, 35) and centre of the 40 x 36 picture must all be fully opaque.
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 35), QPoint(20, 18)})
        EXPECT_EQ(qAlpha(shown.pixel(p)), 255);
}

// A shaped picture holds the key colour outside its shape and opaque colour inside, never a blend.
bool isKeyed(const QImage& img) {
    // Only the format and the top-left pixel are checked, so a keyed picture must have its corner
    // outside its shape.
    if (img.format() != QImage::Format_RGB32) return false;
    return img.pixel(0, 0) == PictureKeyColor;
}

// Counts the pixels that are not the key colour, which are the drawn part of a shaped picture.
int solidPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != PictureKeyColor;
    return n;
}

TEST(Pictures, PaletteButtonsLieOnTheirWindowsBody) {
    QString window;
    QImage body;
    std::set<std::string> windows;
    // The loop depends on the layout order: each window's "Image1" slot is its body and is
    // remembered, so the window's later buttons are compared against it.
    for (const TPaletteSlot& s : PaletteLayout()) {
        SCOPED_TRACE(std::string(s.Window) + "." + s.Button);
        const QImage img = LoadPicture(QString::fromLatin1(s.Picture));
        ASSERT_FALSE(img.isNull());
        // Every slot's picture must exactly match its layout rectangle, since that rectangle is
        // also used to place the button on the body.
        EXPECT_EQ(img.size(), s.Rect.size());
        if (QLatin1String(s.Button) == QLatin1String("Image1")) {
            window = QString::fromLatin1(s.Window);
            windows.insert(s.Window);
            body = img;
            ASSERT_TRUE(isKeyed(body));
            continue;
        }
        // A button seen before any body, or after the body of a different window, fails here.
        ASSERT_EQ(window, QLatin1String(s.Window)) << "the body comes first";
        if (QLatin1String(s.Button) == QLatin1String("imgMain")) continue; // drawn over the body
        ASSERT_TRUE(isKeyed(img));
        // More than a third of the rectangle must be drawn; for a 40 x 36 button that is more than
        // 1440 / 3 = 480 pixels.
        EXPECT_GT(solidPixels(img), img.width() * img.height() / 3);
        // Every drawn pixel of the button has drawn body under it: the window's region holds
        // the whole button.
        int outside = 0;
        // Each drawn button pixel is mapped into body coordinates through the slot rectangle's
        // offset, and a key-coloured body pixel there counts as uncovered.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != PictureKeyColor &&
                    body.pixel(s.Rect.x() + x, s.Rect.y() + y) == PictureKeyColor)
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
    // Each distinct window contributes exactly one body, so eight bodies means eight palette
    // windows.
    EXPECT_EQ(windows.size(), 8u);
    // A sub-palette leaves the main palette it surrounds uncovered.
    const QImage ring = LoadPicture("f_figure_back");
    // A keyed pixel at (120, 120) of the ring shows its centre is a hole through which the main
    // palette stays visible.
    EXPECT_EQ(ring.pixel(120, 120), PictureKeyColor);
    // The main palette, by contrast, is drawn at (92, 92).
    EXPECT_EQ(LoadPicture("f_main").pixel(92, 92) == PictureKeyColor, false);
}

TEST(Pictures, RingButtonsOfOneWindowDoNotOverlap) {
    // Their rectangles may overlap at a slant; their shapes, which are their regions, may not.
    std::map<std::string, QImage> cover;
    // One occupancy mask per ring window records which pixels a button already claims; the main
    // palette window and the bodies are left out.
    for (const TPaletteSlot& s : PaletteLayout()) {
        const std::string_view button(s.Button);
        if (std::string_view(s.Window) == "TfrmFloatMain" || button == "Image1") continue;
        QImage& used = cover[s.Window];
        // The mask is created on the first button of a window and zero-filled, where zero means
        // unclaimed.
        if (used.isNull()) {
            used = QImage(239, 239, QImage::Format_Grayscale8);
            used.fill(0);
        }
        const QImage img = LoadPicture(QString::fromLatin1(s.Picture));
        int clashes = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (img.pixel(x, y) == PictureKeyColor) continue;
                // The button pixel's place in the window is its slot offset plus its position
                // within the picture.
                uchar& u = used.scanLine(s.Rect.y() + y)[s.Rect.x() + x];
                // A pixel that is already claimed counts as a clash, and is then claimed again.
                clashes += u != 0;
                u = 1;
            }
        EXPECT_EQ(clashes, 0) << s.Window << "." << s.Button;
    }
    const TPaletteSlot* trans = FindPaletteSlot("TfrmFloatFigure", "btnPenTrans");
    // FindPaletteSlot returns a pointer into the layout, or null when the window has no button of
    // that name.
    ASSERT_NE(trans, nullptr);
    EXPECT_STREQ(trans->Picture, "f_s_trans");
    EXPECT_EQ(FindPaletteSlot("TfrmFloatFigure", "btnNoSuch"), nullptr);
}

TEST(Pictures, CanvasCursorsCarryTheirHotSpots) {
    const QCursor pen = LoadPictureCursor("CR_DotPEN");
    // The pen's hot spot sits near the bottom-left of its 32 x 32 picture, where its tip is drawn.
    EXPECT_EQ(pen.hotSpot(), QPoint(3, 28));
    EXPECT_EQ(pen.pixmap().size(), QSize(32, 32));
    // the hot spot is on the pen's tip, not on empty space
    EXPECT_GT(qAlpha(pen.pixmap().toImage().pixel(3, 28)), 128);
    // The rotate cursor's hot spot is the centre of its 32 x 32 picture.
    EXPECT_EQ(LoadPictureCursor("CR_Rotate").hotSpot(), QPoint(16, 16));
    // An unknown cursor name falls back to the standard arrow instead of failing.
    EXPECT_EQ(LoadPictureCursor("NoSuchCursor").shape(), Qt::ArrowCursor);
}

QString dataFile(const QString& name) {
    // Names may contain sub-folders, such as "Paper/BlackBoard.gif", since the parts are joined
    // with a forward slash.
    return ProgramDataFolder() + QLatin1Char('/') + name;
}

TEST(Pictures, PenCursorFileBesideTheProgramLoads) {
    // The cursor file must load with the same size and hot spot as the built-in CR_DotPEN picture.
    const QCursor c = LoadCursorFile(dataFile("Pen.Cur"));
    EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(c.hotSpot(), QPoint(3, 28));
    EXPECT_GT(qAlpha(c.pixmap().toImage().pixel(3, 28)), 100);
}

TEST(Pictures, DamagedCursorFilesAreRefusedWithAReason) {
    QFile f(dataFile("Pen.Cur"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QByteArray icon = good;
    // In the cursor file layout, bytes 2 and 3 hold the resource type, so writing 1 there marks
    // the file as an icon directory.
    icon[2] = 1; // an icon directory, not a cursor
    QByteArray farOffset = good;
    // Byte 18 lies in the image-offset field of the first directory entry: 6 header bytes plus 12
    // bytes into the entry.
    farOffset[6 + 12] = char(0xF0);
    // This keeps the 22-byte header and first entry but zeroes all the image data after them.
    QByteArray noImage = good.left(22) + QByteArray(good.size() - 22, '\0');
    struct TCase {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"empty file", {}},
        {"directory cut short", good.left(10)},
        {"image cut short", good.left(good.size() / 2)},
        {"icon, not cursor", icon},
        {"image beyond the end", farOffset},
        {"zeroed image", noImage},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = dir.filePath("bad.cur");
        QFile out(path);
        // Truncate ensures that a shorter case does not keep the tail of the previous case in the
        // reused file.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.Bytes);
        out.close();
        // Every damaged variant must raise std::runtime_error, which carries the reason, instead
        // of returning an empty cursor.
        EXPECT_THROW(LoadCursorFile(path), std::runtime_error);
    }
    // A file that does not exist is refused the same way.
    EXPECT_THROW(LoadCursorFile(dir.filePath("missing.cur")), std::runtime_error);
}

TEST(Papers, AreFullHdGifsBesideTheProgram) {
    struct TCase {
        const char* File;
        bool Dark; // the blackboard; the others are light paper
    } cases[] = {
        {"BlackBoard.gif", true},    {"MusicNote.gif", false},    {"EnglishNote.gif", false},
        {"ManuScript_j.gif", false}, {"ManuScript_k.gif", false}, {"GraphNote.gif", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        QImageReader reader(dataFile(QStringLiteral("Paper/") + QLatin1String(c.File)));
        // The reader's format comes from the file's contents, so this checks the data really is a
        // GIF and not just the file extension.
        EXPECT_EQ(reader.format(), QByteArray("gif"));
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(img.size(), QSize(1920, 1080));
        // Shrinking to 16 x 9 averages large areas, so the mean brightness is not swayed by the
        // ruling lines; the sum is at most 255 x 144 = 36720.
        const QImage tiny = img.scaled(16, 9, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int sum = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 16; ++x)
                sum += qGray(tiny.pixel(x, y));
        const int mean = sum / (16 * 9);
        if (c.Dark)
            EXPECT_LT(mean, 90);
        else
            EXPECT_GT(mean, 200);
        // not a blank sheet: the pattern is there
        int distinct = 0;
        QRgb first = img.pixel(img.width() / 2, 0);
        // Every third row of the middle column is sampled, which is 360 samples for a height of
        // 1080, and each is compared with the top pixel.
        for (int y = 0; y < img.height(); y += 3)
            distinct += img.pixel(img.width() / 2, y) != first;
        EXPECT_GT(distinct, 10);
    }
}

} // namespace
