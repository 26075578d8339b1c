// `TavloTool export`: notes of files written by Tavlo's own writer drawn as the canvas draws them,
// as pictures and as PDF pages; note choice, existing files and damaged documents.
#include "ProjectFixture.h"
#include "TestHelpers.h"
#include "ZipBuilder.h"
#include "uHelpers.h"
#include "uRender.h"
#include "uToolExport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Used both by the saved settings and by Reference. The exported pictures and the rebuilt notes
// therefore place and blend the logo the same way.
constexpr int kLogoPos = 3, kLogoTrans = 128;

// A private state folder of the test's own (export unpacks the document into it), so that tests
// running at the same time do not see each other's work folders.
class TPrivateRoot {
public:
    // m_dir is declared first, so the temporary folder exists before the body points
    // XDG_STATE_HOME at it. The old value is read before it is overwritten.
    TPrivateRoot() : m_previous(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path()));
    }
    // The body runs before m_dir is destroyed, so the variable is restored before its folder goes
    // away. A null m_previous means the variable was unset at the start, which is not the same as
    // set to empty, so that case unsets it again.
    ~TPrivateRoot() {
        if (m_previous.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", m_previous);
    }
    // Two copies would each restore the variable when destroyed, in whatever order that happens.
    TPrivateRoot(const TPrivateRoot&) = delete;
    TPrivateRoot& operator=(const TPrivateRoot&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// The fixture's three notes of 320 x 200, with figures and a translucent stroke on note 1, and a
// note 3 made on a taller canvas of 400 x 300 (its objects carry that base size), saved with a
// half-transparent logo at the top right.
struct TExportFixture : TProjectFixture {
    // Built before the constructor body runs, so the archive saved below and every export a test
    // runs use this fixture's own state folder until the fixture is destroyed.
    TPrivateRoot Private;
    QString Logo;
    QString File;

    // Builds on BuildSample. Two figures and a wide translucent stroke go on note 1, so filled
    // shapes, arrows and transparency all pass through the export.
    TExportFixture() {
        BuildSample();
        TDrawObj ellipse;
        ellipse.Kind = kindFillEllipse;
        ellipse.Color = 0x00C08000;
        ellipse.Bounds = {150, 40, 80, 50};
        Doc.AppendObject(ellipse, Context(1));
        TDrawObj arrow;
        arrow.Kind = kindBArrow;
        arrow.Color = 0x00000080;
        arrow.LineWidth = 4;
        arrow.CurStart = {40, 150};
        arrow.CurEnd = {280, 120};
        Doc.AppendObject(arrow, Context(1));
        // AddStroke hands back the stroke inside the object list, so it is changed in place. No
        // object is appended after it.
        TDrawObj& marker = AddStroke(1, 40, 0x0000FFFF);
        marker.Transparent = 1;
        marker.LineWidth = 12;
        // Every object of note 3, its background included, gets the taller base size. The export
        // takes a note's size from its objects, which is why the note 3 outputs are 400 x 300.
        for (TDrawObj& o : Doc.ObjectList)
            if (o.NoteNo == 3) {
                o.BaseWidth = 400;
                o.BaseHeight = 300;
            }

        // A plain red 30 x 20 logo, so its blended colour over the white sheet is easy to predict.
        Logo = Path(QStringLiteral("school.png"));
        QImage logo(30, 20, QImage::Format_ARGB32);
        logo.fill(QColor(200, 0, 0));
        logo.save(Logo, "PNG");
        Save.Settings.LogoFile = Logo;
        Save.Settings.LogoPos = kLogoPos;
        Save.Settings.LogoTrans = kLogoTrans;
        File = Path(QStringLiteral("lesson.tvp"));
        // Saved after every change above, so the archive holds the same document that Reference
        // rebuilds from the work folder.
        SaveArchive(File, TArchiveMode::Project, Doc, State, Save);
    }

    // Note n as the canvas rebuilds it from the document in the work folder.
    QImage Reference(int note, QSize size) const {
        // Drawn from the in-memory document and the work folder, not from the archive. A match
        // therefore shows that unpacking and drawing give the canvas's result. The RGB32
        // conversion drops alpha, like the files written to disk.
        QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
        TRenderParams params;
        params.WorkFolder = Work;
        params.Logo = {Logo, kLogoPos, kLogoTrans};
        RebuildNote(bitmap, Doc, note, params);
        return bitmap.convertToFormat(QImage::Format_RGB32);
    }

    // The output folder is not created here, so tests can check that a refused export never makes
    // it.
    QString Out() const { return Path(QStringLiteral("out")); }
};

struct TRun {
    int code;
    std::string out, err;
};

// Runs the export in-process with the arguments that follow the subcommand (document path first)
// and captures both streams. In the tests below, 0 is success, 1 a refused export and 2 a usage
// error.
TRun runExport(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = cli::RunExport(args, out, err);
    return {code, out.str(), err.str()};
}

// Everything in a folder, hidden files included; empty when it does not exist.
QStringList entries(const QString& folder) {
    // Sorted by name, so comparisons with expected lists do not depend on the file system's order.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A pixel's difference is its largest channel difference. Max is the largest of those over the
// image and Mean their average.
struct TDiff {
    int Max = 0;
    double Mean = 0;
    int64_t Over = 0; // pixels with a channel more than the threshold apart
};

// Both images go to RGB32 first, so alpha and storage format never count. Different sizes give Max
// and Mean of 255, which fails any bound set on them. With threshold 0, Over counts every pixel
// that differs at all.
TDiff compare(const QImage& a, const QImage& b, int threshold) {
    TDiff d;
    if (a.size() != b.size()) return {255, 255, -1};
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int m = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                    std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            d.Max = std::max(d.Max, m);
            sum += m;
            d.Over += m > threshold;
        }
    }
    // For a 320 x 200 note the sum is divided by 64000 pixels.
    d.Mean = sum / (double(x.width()) * x.height());
    return d;
}

// Waits up to 60 s and returns standard output only. On a timeout, or when the program cannot
// start, code is left as it was, so callers that preset it to -1 fail their check on it.
QString runTool(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForFinished(60000)) return QStringLiteral("<timed out>");
    if (code) *code = proc.exitCode();
    return QString::fromLocal8Bit(proc.readAllStandardOutput());
}

} // namespace

// Each raster format writes one file per note, named after the document with a three-digit note
// number. Each path is printed on its own line of standard output, in note order.
TEST(ToolExport, PicturesMatchTheRebuiltNotes) {
    TExportFixture f;
    struct Case {
        const char* format;
        const char* ext;
        int maxDiff;     // largest channel difference anywhere
        double meanDiff; // average over the note
    } cases[] = {
        {"png", "png", 0, 0},   // lossless: the rebuilt note itself
        {"bmp", "bmp", 0, 0},   //
        {"jpg", "jpg", 255, 3}, // the encoder's default quality: small average error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Cleared for each format, so the listing check sees only this run's files.
        QDir(f.Out()).removeRecursively();
        const TRun r =
            runExport({f.File.toStdString(), "--format", c.format, "--out", f.Out().toStdString()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const QStringList expected = {QStringLiteral("lesson_001.%1").arg(c.ext),
                                      QStringLiteral("lesson_002.%1").arg(c.ext),
                                      QStringLiteral("lesson_003.%1").arg(c.ext)};
        EXPECT_EQ(entries(f.Out()), expected);
        std::string listed;
        for (const QString& name : expected)
            listed += QDir(f.Out()).filePath(name).toStdString() + "\n";
        EXPECT_EQ(r.out, listed);
        for (int note = 1; note <= 3; ++note) {
            SCOPED_TRACE(note);
            const QImage got(QDir(f.Out()).filePath(expected[note - 1]));
            // Note 3 keeps its 400 x 300 base size; the others are 320 x 200.
            const QSize size = note == 3 ? QSize(400, 300) : QSize(320, 200);
            ASSERT_EQ(got.size(), size);
            const TDiff d = compare(got, f.Reference(note, size), 0);
            EXPECT_LE(d.Max, c.maxDiff);
            EXPECT_LE(d.Mean, c.meanDiff);
        }
        // The logo is there, half transparent over the white sheet, 10 px from the top right.
        const QColor logo = QImage(QDir(f.Out()).filePath(expected[0])).pixelColor(295, 20);
        EXPECT_NEAR(logo.red(), 228, 4);
        EXPECT_NEAR(logo.green(), 127, 4);
    }
}

// A contents file with a recording header and an audio member, repacked so that only ZIP details
// differ. Note 1 must still come out exactly as the canvas draws it. The output is named after
// lecture.tvc, the file exported, not after saved.tvc.
TEST(ToolExport, AContentsFileFromAnotherZipWriter) {
    TExportFixture f;
    f.Doc.AppendRecHeader(6, 0.5);
    f.State.ContentsHeader.ContentsType = ctVoice;
    WriteFile(f.InWork(QStringLiteral("$Audio.wma")), QByteArray(100, 'a'));
    const QString saved = f.Path(QStringLiteral("saved.tvc"));
    SaveArchive(saved, TArchiveMode::Contents, f.Doc, f.State, f.Save);
    // The same members stored (not deflated) in reverse order by another writer.
    std::vector<TZipEntrySpec> entries = ArchiveEntries(saved, 0);
    // Reversed, so the reader cannot rely on members coming in the order Tavlo writes them.
    std::reverse(entries.begin(), entries.end());
    const QString path = f.Path(QStringLiteral("lecture.tvc"));
    WriteZip(path, entries);

    const TRun r = runExport(
        {path.toStdString(), "--format", "png", "--out", f.Out().toStdString(), "--note", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    const QImage got(QDir(f.Out()).filePath(QStringLiteral("lecture_001.png")));
    EXPECT_EQ(compare(got, f.Reference(1, QSize(320, 200)), 0).Max, 0);
}

// A whole-document PDF is one file named after the document. This test needs the poppler-utils
// tools on the PATH.
TEST(ToolExport, PdfHasOnePagePerNoteAtTheNoteSize) {
    TExportFixture f;
    const TRun r =
        runExport({f.File.toStdString(), "--format", "pdf", "--out", f.Out().toStdString()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(entries(f.Out()), QStringList{QStringLiteral("lesson.pdf")});
    const QString pdf = QDir(f.Out()).filePath(QStringLiteral("lesson.pdf"));

    // A note pixel is 1/96 inch: 320 x 200 pixels are 240 x 150 points.
    int code = -1;
    // With -f and -l, pdfinfo prints the size of each page from 1 to 3. For note 3, 400 x 300
    // pixels times 72/96 gives 300 x 225 points.
    const QString info = runTool(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), pdf},
        &code);
    ASSERT_EQ(code, 0) << "pdfinfo (poppler-utils, scripts/install-deps.sh) must run";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
        << info.toStdString();
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+240 x 150 pts"))));
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+240 x 150 pts"))));
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+300 x 225 pts"))));

    // Strokes and figures stay vectors: the only images are the backgrounds, the placed picture
    // of note 2 and the logo on every page.
    const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QList<int> pagesOfImages;
    // pdfimages -list prints a header and a separator line before one row per image, hence mid(2).
    // Column 0 is the page and column 2 the image type.
    for (const QString& line : images.split(QLatin1Char('\n')).mid(2)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() > 2 && columns[2] == QLatin1String("image")) // not soft masks
            pagesOfImages.push_back(columns[0].toInt());
    }
    // Page 1 holds its background and the logo, page 2 adds the placed picture, and page 3 holds
    // background and logo. A stroke or figure drawn as a picture would raise these counts.
    EXPECT_EQ(pagesOfImages.count(1), 2);
    EXPECT_EQ(pagesOfImages.count(2), 3) << images.toStdString();
    EXPECT_EQ(pagesOfImages.count(3), 2);

    // Drawn by another renderer at 96 dpi, every page looks like the rebuilt note apart from
    // the anti-aliased edges.
    const QString prefix = f.Path(QStringLiteral("page"));
    // pdftoppm writes prefix-1.png to prefix-3.png, one per page. At 96 dpi each page comes out at
    // the note's own pixel size.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf, prefix},
            &code);
    ASSERT_EQ(code, 0);
    for (int note = 1; note <= 3; ++note) {
        SCOPED_TRACE(note);
        const QImage page(prefix + QStringLiteral("-%1.png").arg(note));
        const QSize size = note == 3 ? QSize(400, 300) : QSize(320, 200);
        ASSERT_EQ(page.size(), size);
        // Pixels more than 64 apart count as over. At most 0.5 % may be, which is 320 pixels of a
        // 320 x 200 note and 600 of note 3.
        const TDiff d = compare(page, f.Reference(note, size), 64);
        EXPECT_LE(d.Mean, 2.0);
        EXPECT_LE(d.Over, size.width() * size.height() / 200); // 0.5 %
    }
}

TEST(ToolExport, PdfKeepsLineArtExactAndStoresPhotographsAsJpeg) {
    TExportFixture f;
    // Note 1 becomes a captured photograph: every pixel its own colour.
    QImage photo(320, 200, QImage::Format_RGB32);
    // A pattern of many colours replaces note 1's background file, unlike the flat backgrounds of
    // the other notes. The archive is saved again so the export sees it.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x + y * 5) % 256));
    photo.save(f.InWork(f.Doc.NoteFiles[0]), "BMP");
    SaveArchive(f.File, TArchiveMode::Project, f.Doc, f.State, f.Save);
    ASSERT_EQ(
        runExport({f.File.toStdString(), "--format", "pdf", "--out", f.Out().toStdString()}).code,
        0);
    const QString images =
        runTool(QStringLiteral("pdfimages"),
                {QStringLiteral("-list"), QDir(f.Out()).filePath(QStringLiteral("lesson.pdf"))});
    QStringList backgrounds; // how each page's 320 x 200 background is stored
    // Columns 3 and 8 of the listing are the width and the encoding. Keeping only 320-wide images
    // leaves out the 30-wide logo. The expected list is in page order: JPEG for the photograph on
    // note 1, raw "image" for the others.
    for (const QString& line : images.split(QLatin1Char('\n')).mid(2)) {
        const QStringList c = line.simplified().split(QLatin1Char(' '));
        if (c.size() > 8 && c[2] == QLatin1String("image") && c[3] == QLatin1String("320"))
            backgrounds.push_back(c[8]);
    }
    EXPECT_EQ(backgrounds, (QStringList{QStringLiteral("jpeg"), QStringLiteral("image"),
                                        QStringLiteral("image")}))
        << images.toStdString();
}

// --note exports a single note. As a PDF it gets a numbered name like the pictures, not the
// document's plain name.
TEST(ToolExport, OneNote) {
    TExportFixture f;
    TRun r = runExport(
        {f.File.toStdString(), "--format", "png", "--out", f.Out().toStdString(), "--note", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(entries(f.Out()), QStringList{QStringLiteral("lesson_003.png")});
    r = runExport(
        {f.File.toStdString(), "--format", "pdf", "--out", f.Out().toStdString(), "--note", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(QFileInfo::exists(QDir(f.Out()).filePath(QStringLiteral("lesson_002.pdf"))));

    // Out of range: one line, nothing written, not even the output folder.
    const QString fresh = f.Path(QStringLiteral("fresh"));
    // fresh is never created, so its absence shows the range check runs before the output folder
    // is made.
    r = runExport(
        {f.File.toStdString(), "--format", "png", "--out", fresh.toStdString(), "--note", "4"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "TavloTool: Cannot export \"lesson.tvp\": there is no note 4: the document "
                     "has 3 notes\n");
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // Not a note number at all is a usage error.
    for (const char* bad : {"0", "-1", "two", ""}) {
        // Zero, negatives, words and the empty string all exit with 2, unlike the out-of-range
        // note above, which exits with 1.
        r = runExport(
            {f.File.toStdString(), "--format", "png", "--out", fresh.toStdString(), "--note", bad});
        EXPECT_EQ(r.code, 2) << bad;
    }
    // An unknown format and a missing --format are usage errors too.
    EXPECT_EQ(runExport({f.File.toStdString(), "--format", "gif", "--out", "x"}).code, 2);
    EXPECT_EQ(runExport({f.File.toStdString(), "--out", "x"}).code, 2);
}

// Without --overwrite, any name clash stops the whole export. With it, files are replaced but keep
// their permissions.
TEST(ToolExport, ExistingFilesAreKeptUnlessReplacingIsAsked) {
    TExportFixture f;
    QDir().mkpath(f.Out());
    const QString second = QDir(f.Out()).filePath(QStringLiteral("lesson_002.png"));
    WriteFile(second, "the teacher's own file");
    // A link in the output folder to a file elsewhere: replacing it replaces the link only.
    const QString elsewhere = f.Path(QStringLiteral("elsewhere.png"));
    WriteFile(elsewhere, "outside");
    const QString first = QDir(f.Out()).filePath(QStringLiteral("lesson_001.png"));
    // lesson_001.png is a symbolic link and the first name the export would write.
    ASSERT_TRUE(QFile::link(elsewhere, first));

    TRun r = runExport({f.File.toStdString(), "--format", "png", "--out", f.Out().toStdString()});
    // The message names the first clash in note order. No file is written at all: the other clash
    // stays untouched and note 3 is never made.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "TavloTool: Cannot export \"lesson.tvp\": \"lesson_001.png\" already exists "
                     "in the output folder (--overwrite replaces it)\n");
    EXPECT_EQ(FileBytes(second), "the teacher's own file");
    EXPECT_EQ(entries(f.Out()),
              (QStringList{QStringLiteral("lesson_001.png"), QStringLiteral("lesson_002.png")}));

    // Sets permissions 0640 (owner read and write, group read) on the file that will be replaced.
    ASSERT_TRUE(
        QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    r = runExport(
        {f.File.toStdString(), "--format", "png", "--out", f.Out().toStdString(), "--overwrite"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(QImage(second).size(), QSize(320, 200));
    // A replaced file keeps its permissions; a new one gets those of any new file of the user.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // umask can only be read by setting it, so it is set to 0 and put straight back. New files get
    // 0666 with its bits cleared, e.g. 0644 under a mask of 022.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString third = QDir(f.Out()).filePath(QStringLiteral("lesson_003.png"));
    ASSERT_EQ(::stat(QFile::encodeName(third).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // The link itself is replaced by a regular file, and its target keeps its bytes.
    EXPECT_FALSE(QFileInfo(first).isSymLink());
    EXPECT_EQ(FileBytes(elsewhere), "outside");
    EXPECT_EQ(entries(f.Out()).size(), 3);

    // A folder in the way is never replaced.
    QFile::remove(first);
    // A folder at lesson_001.png is refused even with --overwrite.
    QDir().mkpath(first);
    r = runExport(
        {f.File.toStdString(), "--format", "png", "--out", f.Out().toStdString(), "--overwrite"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is a folder, not a file"), std::string::npos) << r.err;
}

// All or nothing: note 3 cannot be written, so neither a rewritten lesson_001.bmp nor a new
// lesson_002.bmp may remain, although both would fit under the limit.
TEST(ToolExport, AWriteThatFailsLeavesNoNewFileAndTheOldOnesAsTheyWere) {
    TExportFixture f;
    QDir().mkpath(f.Out());
    const QString first = QDir(f.Out()).filePath(QStringLiteral("lesson_001.bmp"));
    WriteFile(first, "an earlier export");
    // Files may grow to 300 KB: enough to unpack the document (its largest member is a 320 x 200
    // background), not enough for the 400 x 300 picture of note 3. The write fails with EFBIG
    // instead of killing the program.
    QProcess proc;
    // The modifier runs in the child between fork and exec, so the limit and the ignored signal
    // apply only to TavloTool. The limit is 300 × 1024 = 307200 bytes, while note 3 needs 400 ×
    // 300 × 3 = 360000 bytes of pixels even at three bytes each.
    proc.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{300 * 1024, 300 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    proc.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"),
               {QStringLiteral("export"), f.File, QStringLiteral("--format"), QStringLiteral("bmp"),
                QStringLiteral("--out"), f.Out(), QStringLiteral("--overwrite")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral(
        "TavloTool: Cannot export \"lesson.tvp\": \"lesson_003.bmp\" cannot be written")))
        << err.toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(entries(f.Out()), QStringList{QStringLiteral("lesson_001.bmp")});
    EXPECT_EQ(FileBytes(first), "an earlier export");
}

// Two ways of stopping are tested: the in-process stop flag, and SIGTERM sent to the built
// program.
TEST(ToolExport, AStoppedExportLeavesNothingBehind) {
    // Asked to stop (as by a signal) once the document is open: nothing written.
    TExportFixture f;
    // The flag is set before the call, so ExportNotes finds it at its first check after opening
    // the document and throws, for PNG and PDF alike.
    std::atomic<bool> stop{true};
    cli::TExportOptions options;
    options.File = f.File;
    options.OutFolder = f.Out();
    options.Stop = &stop;
    for (const cli::TExportFormat format : {cli::TExportFormat::Png, cli::TExportFormat::Pdf}) {
        options.Format = format;
        EXPECT_THROW(cli::ExportNotes(options), cli::TExportError);
        // entries is also empty for a folder that does not exist, so this passes whether or not
        // the output folder was made, as long as it holds nothing.
        EXPECT_EQ(entries(f.Out()), QStringList());
    }

    // The program stopped by SIGTERM in the middle of a larger export.
    TProjectFixture big;
    TAppendContext ctx;
    ctx.BitmapWidth = 1920;
    ctx.BitmapHeight = 1080;
    QImage noise(1920, 1080, QImage::Format_RGB32);
    quint32 seed = 1;
    // A linear congruential generator with a fixed seed gives the same noise each run. The top 24
    // bits of each value become a fully opaque pixel colour.
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | (seed = seed * 1664525u + 1013904223u) >> 8;
    }
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("screen%1.bmp").arg(n);
        noise.save(big.InWork(name), "BMP");
        big.Doc.NoteFiles.push_back(name);
        ctx.NoteNo = n;
        TDrawObj bg;
        bg.Kind = kindBackground;
        bg.FileName = name.toStdString();
        big.Doc.AppendObject(bg, ctx);
    }
    const QString file = big.Path(QStringLiteral("screens.tvp"));
    SaveArchive(file, TArchiveMode::Project, big.Doc, big.State, big.Save);
    const QString out = big.Path(QStringLiteral("out"));
    // f's TPrivateRoot is still alive, so the child inherits its XDG_STATE_HOME. Its export-* work
    // folders are expected under PrivateStateRoot().
    const auto exportFolders = [] {
        return QDir(PrivateStateRoot()).entryList({QStringLiteral("export-*")}, QDir::AllEntries);
    };
    QProcess proc;
    proc.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"),
               {QStringLiteral("export"), file, QStringLiteral("--format"), QStringLiteral("png"),
                QStringLiteral("--out"), out});
    ASSERT_TRUE(proc.waitForStarted());
    // Stopped once it has begun unpacking.
    while (exportFolders().isEmpty() && proc.state() == QProcess::Running)
        QThread::msleep(2);
    ASSERT_EQ(proc.state(), QProcess::Running) << "the export ended before it could be stopped";
    ::kill(static_cast<pid_t>(proc.processId()), SIGTERM);
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    // The program handles SIGTERM itself and exits normally with 128 + 15 = 143, the shell's
    // convention, rather than being killed.
    EXPECT_EQ(proc.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(QString::fromLocal8Bit(proc.readAllStandardError()),
              QStringLiteral("TavloTool: Cannot export \"screens.tvp\": it was stopped before it "
                             "finished\n"));
    EXPECT_EQ(entries(out), QStringList());
    EXPECT_EQ(exportFolders(), QStringList());
}

// Note 1 has its background object, note 2 only a stroke with base width 640, and note 3 only a
// listed picture. Note 4 is not in the document.
TEST(ToolExport, NoteSizeFallsBackToObjectsThenToTheBackgroundPicture) {
    TProjectFixture f;
    f.AddNote(Qt::white); // background picture 320 x 200, made on a 320 x 200 canvas
    // The same picture file is listed again as note 2, and below as note 3, without adding a
    // background object for either.
    f.Doc.NoteFiles.push_back(f.Doc.NoteFiles.front());
    f.AddStroke(2, 3);
    f.Doc.NoteFiles.push_back(f.Doc.NoteFiles.front());
    for (TDrawObj& o : f.Doc.ObjectList)
        if (o.NoteNo == 2) o.BaseWidth = 640;
    EXPECT_EQ(cli::NoteBaseSize(f.Doc, 1, f.Work), QSize(320, 200)); // its background object
    EXPECT_EQ(cli::NoteBaseSize(f.Doc, 2, f.Work), QSize(640, 200)); // its stroke
    EXPECT_EQ(cli::NoteBaseSize(f.Doc, 3, f.Work), QSize(320, 200)); // its picture
    EXPECT_FALSE(cli::NoteBaseSize(f.Doc, 4, f.Work).isValid());
}

TEST(ToolExport, DamagedDocumentsAreRefusedWithNothingWritten) {
    TExportFixture good;
    // Every damaged case is built from the members of the good archive with one thing changed.
    const std::vector<TZipEntrySpec> members = ArchiveEntries(good.File);
    // The members with one member's data swapped for other bytes.
    const auto replaced = [&](const std::string& name, const std::string& data) {
        std::vector<TZipEntrySpec> v = members;
        for (TZipEntrySpec& e : v)
            if (e.Name == name) e.Data = data;
        return v;
    };
    const auto without = [&](const std::string& name) {
        std::vector<TZipEntrySpec> v;
        for (const TZipEntrySpec& e : members)
            if (e.Name != name) v.push_back(e);
        return v;
    };
    // The members plus one extra member at the end.
    const auto with = [&](TZipEntrySpec extra) {
        std::vector<TZipEntrySpec> v = members;
        v.push_back(std::move(extra));
        return v;
    };
    const QByteArray whole = FileBytes(good.File);

    // A note drawn at an absurd size, a logo too wide to decode, a logo that is no picture.
    TExportFixture huge;
    // The first object of note 1 claims a 100000-pixel base width, and the note's size follows it:
    // 100000 × 200.
    huge.Doc.ObjectList.front().BaseWidth = 100000;
    SaveArchive(huge.File, TArchiveMode::Project, huge.Doc, huge.State, huge.Save);
    // A single-colour 20000 x 1 PNG is small once compressed, so it is the width, not the file
    // size, that must be refused.
    QImage wide(20000, 1, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray wideBytes;
    {
        QBuffer buffer(&wideBytes);
        buffer.open(QIODevice::WriteOnly);
        wide.save(&buffer, "PNG");
    }

    // A member whose name climbs out of the folder it is unpacked into.
    TZipEntrySpec escape("../escape.png", "x");
    // Stored uncompressed. MadeBy and ExternalAttributes mark it as a Unix symbolic link whose
    // target is the stored data.
    TZipEntrySpec link("pointer.png", "/etc/passwd", 0);
    link.MadeBy = 0x0314;
    link.ExternalAttributes = 0120777u << 16;
    // A checksum that does not match the stored bytes.
    TZipEntrySpec badCrc("extra.png", "some bytes", 0);
    badCrc.Crc = 1234;

    // Halving the file cuts off the central directory, which sits at the end of a ZIP archive.
    // Each message need only appear somewhere in the error line.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message; // the line on standard error after "TavloTool: "
    } cases[] = {
        {"cut short", whole.left(whole.size() / 2),
         "Cannot open \"lesson.tvp\": it is not a ZIP archive, or it is cut short"},
        {"not an archive", "hello", "Cannot open \"lesson.tvp\": it is not a ZIP archive"},
        {"a path out of the folder", ZipBytes(with(escape)), "\"../escape.png\""},
        {"a link", ZipBytes(with(link)), "link"},
        {"a bad checksum", ZipBytes(with(badCrc)), "checksum"},
        {"missing TVP.dat", ZipBytes(without("TVP.dat")),
         "Cannot open \"lesson.tvp\": the member \"TVP.dat\" is missing"},
        {"a note list escaping", ZipBytes(replaced("Notes.inx", "../../secret.bmp\r\n")),
         "secret.bmp"},
        {"an absurd note size", FileBytes(huge.File),
         "Cannot export \"lesson.tvp\": note 1 is too large to draw (100000 × 200 pixels)"},
        {"a logo too wide", ZipBytes(replaced("school.png", wideBytes.toStdString())),
         "Cannot export \"lesson.tvp\": the logo \"school.png\" is too large (20000 × 1 "
         "pixels)"},
        {"a logo that is no picture", ZipBytes(replaced("school.png", "not a picture")),
         "Cannot export \"lesson.tvp\": the logo \"school.png\" is not a picture Tavlo can "
         "read"},
    };
    const auto exportFolders = [] {
        return QDir(PrivateStateRoot()).entryList({QStringLiteral("export-*")}, QDir::AllEntries);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is written to damaged/lesson.tvp, so each message names lesson.tvp, and its
        // output folder lies beside it.
        const QString path = good.Path(QStringLiteral("damaged/lesson.tvp"));
        QDir().mkpath(QFileInfo(path).path());
        WriteFile(path, c.bytes);
        const QString out = good.Path(QStringLiteral("damaged/out"));
        // Raster and PDF export must refuse each case the same way: exit 1, nothing on standard
        // output, one error line and no output folder.
        for (const char* format : {"png", "pdf"}) {
            const TRun r =
                runExport({path.toStdString(), "--format", format, "--out", out.toStdString()});
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.rfind("TavloTool: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_FALSE(QFileInfo::exists(out));
        }
        // Only the input remains in the damaged folder: nothing was extracted beside it and no
        // output folder was made.
        EXPECT_EQ(entries(good.Path(QStringLiteral("damaged"))),
                  QStringList{QStringLiteral("lesson.tvp")});
    }
    // The escaping member must not have landed one level above the damaged folder.
    EXPECT_FALSE(QFileInfo::exists(good.Path(QStringLiteral("escape.png"))));
    EXPECT_EQ(exportFolders(), QStringList()); // the private work folders are gone
}

// Runs the built program instead of RunExport, so real argument handling, streams and exit codes
// are checked.
TEST(ToolExport, ThroughTheProgram) {
    TExportFixture f;
    const QString tool = QStringLiteral(TAVLO_BIN_DIR "/TavloTool");
    int code = -1;
    const QString out = runTool(tool,
                                {QStringLiteral("export"), f.File, QStringLiteral("--format"),
                                 QStringLiteral("pdf"), QStringLiteral("--out"), f.Out()},
                                &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, QDir(f.Out()).filePath(QStringLiteral("lesson.pdf")) + QLatin1Char('\n'));
    // Over 1000 bytes is a rough check that the pages hold drawn content.
    EXPECT_GT(QFileInfo(QDir(f.Out()).filePath(QStringLiteral("lesson.pdf"))).size(), 1000);

    QProcess proc;
    // A document that does not exist: exit 1 and one line naming the file by its name only.
    proc.start(tool, {QStringLiteral("export"), f.Path(QStringLiteral("missing.tvp")),
                      QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--out"),
                      f.Out()});
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitCode(), 1);
    EXPECT_EQ(
        QString::fromLocal8Bit(proc.readAllStandardError()),
        QStringLiteral("TavloTool: Cannot export \"missing.tvp\": the file does not exist\n"));
}
