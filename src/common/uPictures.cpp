#include "uPictures.h"

#include "uLeCursor.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>
#include <optional>
#include <stdexcept>

// The resources live in a static library; nothing else refers to them, so the linker would drop
// them unless they are pulled in by name.
static void initPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace tavlo {

namespace {

struct TPictureSource {
    QString Name; // as spelled by the artwork
    QString Path; // resource path
};

struct TPictureDoc {
    std::shared_ptr<QSvgRenderer> Renderer; // parsed once, drawn at every size asked for
    QSize Size;
    bool Keyed = false;
    std::optional<QPoint> HotSpot;
};

class TPictureStore {
public:
    static TPictureStore& instance() {
        static TPictureStore store;
        return store;
    }

    const TPictureSource* find(const QString& name) const {
        auto it = m_index.constFind(name.toLower());
        return it == m_index.constEnd() ? nullptr : &it.value();
    }

    QStringList names() const {
        QStringList out;
        out.reserve(m_index.size());
        for (const TPictureSource& s : m_index)
            out.append(s.Name);
        out.sort(Qt::CaseInsensitive);
        return out;
    }

    // Parsed once per picture; callers hold the lock.
    const TPictureDoc* doc(const QString& name) {
        const QString key = name.toLower();
        auto it = m_docs.find(key);
        if (it != m_docs.end()) return &it.value();
        const TPictureSource* src = find(name);
        if (!src) return nullptr;
        QFile f(src->Path);
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        TPictureDoc d;
        const QByteArray svg = f.readAll();
        d.Renderer = std::make_shared<QSvgRenderer>(svg);
        if (!d.Renderer->isValid()) return nullptr;
        d.Size = d.Renderer->defaultSize();
        // The generator marks shaped pictures and cursors on the root element.
        const int rootEnd = svg.indexOf('>');
        const QByteArray root = svg.left(rootEnd < 0 ? 0 : rootEnd);
        d.Keyed = root.contains("class=\"keyed\"");
        static const QRegularExpression hot(QStringLiteral("data-hotspot=\"(\\d+) (\\d+)\""));
        const QRegularExpressionMatch m = hot.match(QString::fromLatin1(root));
        if (m.hasMatch()) d.HotSpot = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        return &m_docs.insert(key, d).value();
    }

    QMutex& lock() { return m_lock; }
    QHash<QString, QImage>& images() { return m_images; }

private:
    TPictureStore() {
        initPictureResources();
        QDirIterator it(QStringLiteral(":/pictures"), {QStringLiteral("*.svg")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).completeBaseName();
            m_index.insert(name.toLower(), {name, path});
        }
    }

    QHash<QString, TPictureSource> m_index; // by lower-case name
    QHash<QString, TPictureDoc> m_docs;
    QHash<QString, QImage> m_images; // by lower-case name and size
    QMutex m_lock;
};

QImage render(const TPictureDoc& d, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        d.Renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (!d.Keyed) return img;

    // A region is cut pixel by pixel: a half-covered edge pixel belongs to the shape when it is
    // at least half covered, and then shows the shape's own colour, never a blend with the key.
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = src[x];
            const int a = qAlpha(p);
            if (a < 128) {
                dst[x] = PictureKeyColor;
            } else {
                QRgb c = qUnpremultiply(p);
                // A drawn pixel must never read as the key.
                if ((c | 0xFF000000u) == PictureKeyColor) c = qRgb(0xFE, 0x00, 0xFE);
                dst[x] = c | 0xFF000000u;
            }
        }
    }
    return out;
}

} // namespace

QImage LoadPicture(const QString& name, QSize size) {
    TPictureStore& store = TPictureStore::instance();
    QMutexLocker locker(&store.lock());
    const TPictureDoc* d = store.doc(name);
    if (!d) return {};
    if (size.isEmpty()) size = d->Size;
    // Nothing on screen is drawn larger; a wild size would only exhaust memory.
    constexpr int maxSide = 8192;
    if (size.width() > maxSide || size.height() > maxSide) return {};
    const QString key = name.toLower() + QLatin1Char('@') + QString::number(size.width()) +
                        QLatin1Char('x') + QString::number(size.height());
    auto it = store.images().constFind(key);
    if (it != store.images().constEnd()) return it.value();
    QImage img = render(*d, size);
    store.images().insert(key, img);
    return img;
}

bool HasPicture(const QString& name) {
    return TPictureStore::instance().find(name) != nullptr;
}

QSize PictureSize(const QString& name) {
    TPictureStore& store = TPictureStore::instance();
    QMutexLocker locker(&store.lock());
    const TPictureDoc* d = store.doc(name);
    return d ? d->Size : QSize();
}

QStringList PictureNames() {
    return TPictureStore::instance().names();
}

QCursor LoadPictureCursor(const QString& name) {
    const QImage img = LoadPicture(name);
    if (img.isNull()) return QCursor(Qt::ArrowCursor);
    QPoint hot(-1, -1);
    {
        TPictureStore& store = TPictureStore::instance();
        QMutexLocker locker(&store.lock());
        if (const TPictureDoc* d = store.doc(name); d && d->HotSpot) hot = *d->HotSpot;
    }
    return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
}

QCursor LoadCursorFile(const QString& path) {
    const std::string shown = path.toStdString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open the cursor file " + shown);
    // A cursor of the largest size the format can hold is well under a megabyte.
    constexpr qint64 maxSize = 1 << 20;
    if (f.size() > maxSize) throw std::runtime_error("The cursor file " + shown + " is too large");
    const QByteArray bytes = f.readAll();
    const TLeReader in(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<size_t>(bytes.size())));
    int hotX = 0, hotY = 0;
    try {
        // directory: reserved 0, type 2 (cursor), entry count; first entry at 6: width, height,
        // colour count, reserved, hot spot x, hot spot y, image size, image offset
        if (in.u16(0) != 0 || in.u16(2) != 2 || in.u16(4) == 0)
            throw std::runtime_error("The file " + shown + " is not a cursor file");
        hotX = in.u16(6 + 4);
        hotY = in.u16(6 + 6);
        const uint32_t size = in.u32(6 + 8);
        const uint32_t offset = in.u32(6 + 12);
        if (offset > in.size() || size > in.size() - offset)
            throw std::runtime_error("The cursor file " + shown + " is truncated");
    } catch (const TBoundsError&) {
        throw std::runtime_error("The cursor file " + shown + " is truncated");
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    const QImage img = reader.read();
    if (img.isNull())
        throw std::runtime_error("The cursor file " + shown + " holds no readable picture: " +
                                 reader.errorString().toStdString());
    if (hotX >= img.width() || hotY >= img.height()) hotX = hotY = 0;
    return QCursor(QPixmap::fromImage(img), hotX, hotY);
}

} // namespace tavlo
