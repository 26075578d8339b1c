#include "uToolExport.h"

#include "uHelpers.h"
#include "uProjectFile.h"
#include "uRender.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace tavlo::cli {

namespace {

// Page units of the PDF: a note pixel is a CSS pixel, 1/96 inch, so a page shows at 100 % at the
// size the board had on a common screen.
constexpr int kPdfResolution = 96;
constexpr double kPointsPerPixel = 72.0 / kPdfResolution;

// Plain notes without a background object are filled with the colour of a new note, as the
// canvas does with the note colour index of its settings (white by default); the project file
// does not record that index.
constexpr uint32_t kNoteColor = 0x00FFFFFF;

const char* extensionOf(TExportFormat format) {
    switch (format) {
    case TExportFormat::Png:
        return "png";
    case TExportFormat::Jpg:
        return "jpg";
    case TExportFormat::Bmp:
        return "bmp";
    case TExportFormat::Pdf:
        return "pdf";
    }
    return "";
}

// The encoders' names for QImageWriter. No quality is set: notes are saved with the encoders'
// defaults, as the program's own "save note" command saves them.
const char* writerFormatOf(TExportFormat format) {
    return format == TExportFormat::Jpg ? "jpeg" : extensionOf(format);
}

QString errnoText(int err) {
    return err == ENOSPC || err == EDQUOT ? QStringLiteral("the disk is full")
                                          : QString::fromLocal8Bit(std::strerror(err));
}

// One output: a hidden temporary file in the output folder until every output of the run is
// written, then renamed to its name. A temporary file still here when the run fails is removed.
class TOutput {
public:
    // `mode`: the permissions the finished file gets.
    TOutput(const QString& folder, QString target, mode_t mode)
        : m_file(folder + QStringLiteral("/.tavlo-export-XXXXXX")), m_target(std::move(target)),
          m_mode(mode) {}

    const QString& target() const { return m_target; }
    QString name() const { return QFileInfo(m_target).fileName(); }

    QIODevice& open() {
        if (!m_file.open()) fail(m_file.errorString());
        return m_file;
    }

    // The written file on the disk, so that a later crash cannot leave it empty under its name.
    void finish() {
        if (!m_file.flush()) fail(m_file.errorString());
        // Temporary files are private; the picture is as readable as any file the user makes.
        // Best effort: folders on FAT memory sticks refuse permission changes.
        (void)::fchmod(m_file.handle(), m_mode);
        if (::fsync(m_file.handle()) != 0) fail(errnoText(errno));
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) fail(m_file.errorString());
    }

    // Gives the file its name. Replacing: std::rename replaces a file (or a link, never what it
    // points to) in one step. Otherwise a hard link takes the name only while it is free, so a
    // file that appeared since the check is not replaced either; folders that have no hard links
    // (FAT memory sticks) get a check and a rename.
    void commit(bool replace) {
        const QByteArray from = QFile::encodeName(m_file.fileName());
        const QByteArray to = QFile::encodeName(m_target);
        if (!replace) {
            if (::link(from.constData(), to.constData()) == 0) return; // the temporary name goes
            if (errno == EEXIST) fail(QStringLiteral("a file of that name has appeared"));
            struct stat st {};
            if (::lstat(to.constData(), &st) == 0)
                fail(QStringLiteral("a file of that name has appeared"));
        }
        if (std::rename(from.constData(), to.constData()) != 0) fail(errnoText(errno));
        m_file.setAutoRemove(false);
    }

    [[noreturn]] void fail(const QString& reason) const {
        throw TExportError(
            (QuotedName(name()) + QStringLiteral(" cannot be written: ") + reason).toStdString());
    }

private:
    QTemporaryFile m_file;
    QString m_target;
    mode_t m_mode;
};

struct TNotePlan {
    int Note = 0;
    QSize Size;
    std::unique_ptr<TOutput> Output;
};

// Everything a note is drawn from, shared read-only by the threads that draw notes.
struct TExportJob {
    TDocument Doc;
    TRenderParams Params;
    std::vector<TNotePlan> Notes;
};

void stopIfAsked(const std::atomic<bool>* stop) {
    if (stop && stop->load()) throw TExportError("it was stopped before it finished");
}

// The shapes that a damaged file could make too large to draw: the same limits as pictures.
bool isDrawableSize(QSize size) {
    return size.isValid() && !size.isEmpty() && size.width() <= kMaxPictureSide &&
           size.height() <= kMaxPictureSide &&
           int64_t{size.width()} * size.height() <= kMaxPicturePixels;
}

// The logo recorded in "TVP.dat", unpacked with the document. A logo the document lacks draws
// nothing, as on the canvas; one that is there but cannot be drawn is a damaged document.
TLogo documentLogo(const TProjectHeader& header, const QString& workFolder) {
    TLogo logo;
    logo.Pos = header.LogoPos;
    logo.Trans = header.LogoTrans;
    const QString name = FileNameFromBytes(header.LogoFile);
    if (name.isEmpty()) return logo;
    // The open refuses a header whose logo is not a bare name; checked again before joining.
    if (!IsBareFileName(name))
        throw TExportError(
            ("the logo " + QuotedName(name) + " is not a bare file name").toStdString());
    const QString path = workFolder + QLatin1Char('/') + name;
    if (!QFileInfo(path).isFile()) return logo;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid())
        throw TExportError(
            ("the logo " + QuotedName(name) + " is not a picture Tavlo can read").toStdString());
    if (!isDrawableSize(size))
        throw TExportError(
            ("the logo " + QuotedName(name) +
             QStringLiteral(" is too large (%1 × %2 pixels)").arg(size.width()).arg(size.height()))
                .toStdString());
    logo.File = path;
    return logo;
}

// ---- pictures ----

void writePicture(const TExportJob& job, TNotePlan& plan, TExportFormat format,
                  const TRenderParams& params) {
    QImage bitmap(plan.Size, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        throw TExportError(QStringLiteral("there is not enough memory to draw note %1")
                               .arg(plan.Note)
                               .toStdString());
    RebuildNote(bitmap, job.Doc, plan.Note, params);
    // The background makes every note opaque; an opaque picture is written without alpha.
    bitmap.convertTo(QImage::Format_RGB32);
    QImageWriter writer(&plan.Output->open(), writerFormatOf(format));
    if (!writer.write(bitmap)) plan.Output->fail(writer.errorString());
    plan.Output->finish();
}

// Draws the notes on `threads` threads, one note each at a time: each note's rendering and
// encoding are independent, which keeps every core busy through the encoders too.
void writePictures(TExportJob& job, TExportFormat format, int threads,
                   const std::atomic<bool>* stop) {
    const int count = static_cast<int>(job.Notes.size());
    threads = std::clamp(threads, 1, std::max(count, 1));
    TRenderParams params = job.Params;
    // With one note at a time the rebuild draws in bands on every core itself.
    params.Threads = threads > 1 ? 1 : 0;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto worker = [&] {
        for (int i = next++; i < count && !failed; i = next++) {
            try {
                stopIfAsked(stop);
                writePicture(job, job.Notes[static_cast<size_t>(i)], format, params);
            } catch (...) {
                // The first failure stops the other threads and is the one reported.
                std::lock_guard lock(errorLock);
                if (!failed.exchange(true)) error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (error) std::rethrow_exception(error);
}

// ---- PDF ----

// Pictures in a PDF: line art (paper, printed pages, plain sheets) is kept exact, which it also
// compresses well; photographs and captured screens, which deflate slowly and poorly, are stored
// as high-quality JPEG. A picture counts as a photograph when a grid sample of it holds more than
// this many colours.
constexpr int kPhotoColours = 4096;

bool isPhotographic(const QImage& image) {
    if (image.isNull()) return false;
    const QImage rgb = image.format() == QImage::Format_RGB32 ||
                               image.format() == QImage::Format_ARGB32 ||
                               image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    const int step =
        std::max(1, static_cast<int>(std::sqrt(double(rgb.width()) * rgb.height() / 65536.0)));
    std::unordered_set<QRgb> colours;
    for (int y = 0; y < rgb.height(); y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += step) {
            colours.insert(line[x]);
            if (static_cast<int>(colours.size()) > kPhotoColours) return true;
        }
    }
    return false;
}

class TPdfPictures {
public:
    explicit TPdfPictures(TPictureCache& cache) : m_cache(cache) {}

    // Chooses how the PDF stores the picture `obj` draws (a background or placed picture).
    void prepare(QPainter& g, const TDrawRecord& obj, const QString& workFolder) {
        const QString name = QString::fromUtf8(obj.FileName.data(), qsizetype(obj.FileName.size()));
        bool lossless = true;
        if (IsBareFileName(name)) {
            const QString path = workFolder + QLatin1Char('/') + name;
            const auto known = m_photo.find(path);
            const bool photo =
                known != m_photo.end()
                    ? known->second
                    : m_photo.emplace(path, isPhotographic(m_cache.Get(path))).first->second;
            lossless = !photo;
        }
        g.setRenderHint(QPainter::LosslessImageRendering, lossless);
    }

private:
    TPictureCache& m_cache;
    std::map<QString, bool> m_photo;
};

// The note drawn with the canvas's renderer onto a PDF page, its layers in the renderer's order,
// then the logo. Strokes and
// figures stay vector paths (a free-pen stroke is one path); backgrounds and placed pictures are
// images.
void paintNote(QPainter& g, QSize size, const TDocument& doc, int32_t noteNo,
               const TRenderParams& params, TPdfPictures& pictures) {
    const TNoteLayers layers = NoteLayers(doc, noteNo);
    if (layers.Backgrounds.empty())
        g.fillRect(QRect(QPoint(0, 0), size), BgrColor(params.NoteColor));
    for (const TDrawObj* bg : layers.Backgrounds) {
        pictures.prepare(g, *bg, params.WorkFolder);
        DrawBackground(g, size, *bg, params);
    }
    for (const TDrawObj* o : layers.Objects) {
        if (o->Kind == kindPicture) pictures.prepare(g, *o, params.WorkFolder);
        const TStrokePoints points =
            o->isStroke() ? TStrokePoints(doc.PointList, doc.PointsOf(o->Id)) : TStrokePoints();
        RenderObject(g, *o, points, params);
    }
    // Logos are drawings with sharp edges and often transparency.
    g.setRenderHint(QPainter::LosslessImageRendering, true);
    DrawLogo(g, size, params.Logo, params.Pictures);
}

QPageSize pdfPageSize(QSize note) {
    return QPageSize(QSizeF(note.width() * kPointsPerPixel, note.height() * kPointsPerPixel),
                     QPageSize::Point, QString(), QPageSize::ExactMatch);
}

void writePdf(TExportJob& job, TOutput& output, const QString& title,
              const std::atomic<bool>* stop) {
    TPictureCache pictures;
    TPdfPictures pdfPictures(pictures);
    TRenderParams params = job.Params;
    params.Pictures = &pictures;

    QIODevice& device = output.open();
    {
        QPdfWriter writer(&device);
        writer.setResolution(kPdfResolution);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("TavloTool"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setPageSize(pdfPageSize(job.Notes.front().Size));
        QPainter g;
        if (!g.begin(&writer)) output.fail(QStringLiteral("the PDF cannot be started"));
        bool first = true;
        for (const TNotePlan& plan : job.Notes) {
            stopIfAsked(stop);
            if (!first) {
                writer.setPageSize(pdfPageSize(plan.Size));
                if (!writer.newPage()) output.fail(QStringLiteral("a page cannot be added"));
            }
            first = false;
            // Pages are whole points; the note fills its page whatever the rounding.
            const QRectF page = writer.pageLayout().fullRect(QPageLayout::Point);
            const double sx = page.width() / kPointsPerPixel / plan.Size.width();
            const double sy = page.height() / kPointsPerPixel / plan.Size.height();
            g.save();
            g.scale(sx, sy);
            g.setClipRect(QRect(QPoint(0, 0), plan.Size));
            params.TargetSize = plan.Size;
            paintNote(g, plan.Size, job.Doc, plan.Note, params, pdfPictures);
            g.restore();
            pictures.Trim();
        }
        if (!g.end()) output.fail(QStringLiteral("the PDF cannot be finished"));
    }
    output.finish();
}

// ---- the command ----

QString stemOf(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name.isEmpty() ? QStringLiteral("notes") : name;
}

// Checks that `path` may be written and returns the permissions it gets: those of the file it
// replaces, else those of a new file under the user's umask.
mode_t checkTarget(const QString& path, bool overwrite, mode_t newFileMode) {
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) return newFileMode;
    if (fi.isDir() && !fi.isSymLink())
        throw TExportError((QuotedName(fi.fileName()) +
                            QStringLiteral(" in the output folder is a folder, not a file"))
                               .toStdString());
    if (!overwrite)
        throw TExportError((QuotedName(fi.fileName()) +
                            QStringLiteral(" already exists in the output folder (--overwrite "
                                           "replaces it)"))
                               .toStdString());
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return newFileMode;
}

void checkOutputFolder(const QString& folder) {
    if (folder.isEmpty()) throw TExportError("no output folder was given");
    const QFileInfo fi(folder);
    if (fi.exists() && !fi.isDir())
        throw TExportError(
            ("the output folder " + QuotedName(folder) + " is not a folder").toStdString());
}

// Made only once the document has opened, so a refused file leaves no new folder behind.
QString makeOutputFolder(const QString& folder) {
    checkOutputFolder(folder);
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        throw TExportError(
            ("the output folder " + QuotedName(folder) + " cannot be created").toStdString());
    return QFileInfo(folder).absoluteFilePath();
}

void exportNotes(const TExportOptions& options, QStringList& written) {
    const QFileInfo input(options.File);
    if (!input.exists()) throw TExportError("the file does not exist");
    if (!input.isFile()) throw TExportError("it is not a file");
    checkOutputFolder(options.OutFolder);

    // A document unpacks to as much as its media (gigabytes), more than a memory disk holds.
    QTemporaryDir temp(PrivateStateRoot() + QStringLiteral("/export-XXXXXX"));
    if (!temp.isValid())
        throw TExportError(("a work folder cannot be made: " + temp.errorString()).toStdString());
    const QString work = temp.filePath(QStringLiteral("work"));

    TExportJob job;
    TProjectState state;
    TOpenContext open;
    open.WorkFolder = work;
    OpenProject(options.File, job.Doc, state, open);
    stopIfAsked(options.Stop);

    const int notes = job.Doc.NoteCount();
    if (options.Note > notes)
        throw TExportError(QStringLiteral("there is no note %1: the document has %2 note%3")
                               .arg(options.Note)
                               .arg(notes)
                               .arg(notes == 1 ? "" : "s")
                               .toStdString());
    const int firstNote = options.Note > 0 ? options.Note : 1;
    const int lastNote = options.Note > 0 ? options.Note : notes;
    for (int n = firstNote; n <= lastNote; ++n) {
        const QSize size = NoteBaseSize(job.Doc, n, work);
        if (!size.isValid())
            throw TExportError(
                QStringLiteral("note %1 has no size to draw it at").arg(n).toStdString());
        if (!isDrawableSize(size))
            throw TExportError(QStringLiteral("note %1 is too large to draw (%2 × %3 pixels)")
                                   .arg(n)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .toStdString());
        job.Notes.push_back({n, size, nullptr});
    }

    job.Params.WorkFolder = work;
    job.Params.NoteColor = kNoteColor;
    job.Params.Logo = documentLogo(state.ProjectHeader, work);
    const QString out = makeOutputFolder(options.OutFolder);

    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t newFileMode = 0666 & ~mask;
    const QString stem = stemOf(options.File);
    std::vector<TOutput*> outputs;
    std::unique_ptr<TOutput> pdf;
    if (options.Format == TExportFormat::Pdf) {
        const QString target =
            QDir(out).filePath(ExportFileName(stem, options.Format, options.Note));
        pdf = std::make_unique<TOutput>(out, target,
                                        checkTarget(target, options.Overwrite, newFileMode));
        outputs.push_back(pdf.get());
    } else {
        for (TNotePlan& plan : job.Notes) {
            const QString target =
                QDir(out).filePath(ExportFileName(stem, options.Format, plan.Note));
            plan.Output = std::make_unique<TOutput>(
                out, target, checkTarget(target, options.Overwrite, newFileMode));
            outputs.push_back(plan.Output.get());
        }
    }

    if (pdf)
        writePdf(job, *pdf, stem, options.Stop);
    else
        writePictures(job, options.Format,
                      options.Threads > 0 ? options.Threads : QThread::idealThreadCount(),
                      options.Stop);
    stopIfAsked(options.Stop);
    for (TOutput* o : outputs) {
        o->commit(options.Overwrite);
        written.push_back(o->target());
    }
}

// The signal that asked a running export to stop; lock-free atomics are safe in a handler.
std::atomic<bool> g_stop{false};
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int signo) {
    g_stopSignal.store(signo);
    g_stop.store(true);
}

// Catches the stop signals while it lives and puts the previous handlers back.
class TStopSignals {
public:
    TStopSignals() {
        g_stop = false;
        g_stopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &sa, &m_previous[i]);
    }
    ~TStopSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[std::size(kSignals)]{};
};

const char* kUsage = "usage: TavloTool export FILE --format png|jpg|bmp|pdf --out DIR [--note N] "
                     "[--overwrite]\n";

// One line, whatever a reason held.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

} // namespace

std::optional<TExportFormat> ExportFormatByName(std::string_view name) {
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size())).toLower();
    if (n == QLatin1String("png")) return TExportFormat::Png;
    if (n == QLatin1String("jpg") || n == QLatin1String("jpeg")) return TExportFormat::Jpg;
    if (n == QLatin1String("bmp")) return TExportFormat::Bmp;
    if (n == QLatin1String("pdf")) return TExportFormat::Pdf;
    return std::nullopt;
}

QString ExportFileName(const QString& stem, TExportFormat format, int note) {
    const QString ext = QLatin1String(extensionOf(format));
    if (format == TExportFormat::Pdf && note <= 0) return stem + QLatin1Char('.') + ext;
    return QStringLiteral("%1_%2.%3").arg(stem).arg(note, 3, 10, QLatin1Char('0')).arg(ext);
}

QSize NoteBaseSize(const TDocument& doc, int noteNo, const QString& workFolder) {
    std::optional<QSize> ofObject;
    for (const TDrawObj& o : doc.ObjectList) {
        if (o.NoteNo != noteNo || o.isEvent() || o.BaseWidth <= 0 || o.BaseHeight <= 0) continue;
        const QSize size(o.BaseWidth, o.BaseHeight);
        if (o.Kind == kindBackground) return size;
        if (!ofObject) ofObject = size;
    }
    if (ofObject) return *ofObject;
    if (noteNo >= 1 && noteNo <= doc.NoteCount()) {
        const QString name = doc.NoteFiles[noteNo - 1];
        if (IsBareFileName(name)) return QImageReader(workFolder + QLatin1Char('/') + name).size();
    }
    return {};
}

QStringList ExportNotes(const TExportOptions& options) {
    QStringList written;
    try {
        exportNotes(options, written);
    } catch (const TArchiveError&) {
        throw; // already a sentence naming the file
    } catch (const std::bad_alloc&) {
        throw TExportError(("Cannot export " + QuotedName(QFileInfo(options.File).fileName()) +
                            ": there is not enough memory")
                               .toStdString());
    } catch (const std::exception& e) {
        throw TExportError(("Cannot export " + QuotedName(QFileInfo(options.File).fileName()) +
                            ": " + QString::fromUtf8(e.what()))
                               .toStdString());
    }
    return written;
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TExportOptions options;
    bool haveFile = false, haveFormat = false, haveOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--format") {
            const std::string* v = value();
            const std::optional<TExportFormat> f = v ? ExportFormatByName(*v) : std::nullopt;
            if (!f) {
                err << "TavloTool export: --format takes png, jpg, bmp or pdf\n" << kUsage;
                return 2;
            }
            options.Format = *f;
            haveFormat = true;
        } else if (a == "--out") {
            const std::string* v = value();
            if (!v || v->empty()) {
                err << "TavloTool export: --out takes a folder\n" << kUsage;
                return 2;
            }
            options.OutFolder = QString::fromStdString(*v);
            haveOut = true;
        } else if (a == "--note") {
            const std::string* v = value();
            bool ok = false;
            const int n = v ? QString::fromStdString(*v).toInt(&ok) : 0;
            if (!ok || n < 1) {
                err << "TavloTool export: --note takes a note number from 1\n" << kUsage;
                return 2;
            }
            options.Note = n;
        } else if (a == "--overwrite") {
            options.Overwrite = true;
        } else if (a.size() > 1 && a[0] == '-') {
            err << "TavloTool export: unknown option '" << a << "'\n" << kUsage;
            return 2;
        } else if (!haveFile) {
            options.File = QString::fromStdString(a);
            haveFile = true;
        } else {
            err << "TavloTool export: one file at a time\n" << kUsage;
            return 2;
        }
    }
    if (!haveFile || !haveFormat || !haveOut) {
        err << kUsage;
        return 2;
    }
    TStopSignals stopSignals;
    options.Stop = &g_stop;
    try {
        for (const QString& file : ExportNotes(options))
            out << QDir(options.OutFolder).filePath(QFileInfo(file).fileName()).toStdString()
                << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "TavloTool: " << oneLine(e.what()) << '\n';
        return g_stop ? 128 + g_stopSignal.load() : 1;
    }
}

} // namespace tavlo::cli
