// Helpers that more than one test program needs, in one place so that their copies cannot drift
// apart. The widget helpers exist only in programs that link Qt Widgets.
#pragma once

#include "ZipBuilder.h"

#include "uDocument.h"
#include "uPaletteLayout.h"
#include "uZipArchive.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#endif

namespace tavlo::test {

// A floating palette control by "<window>.<button>", as the tests' tables name them.
inline TPaletteButton PaletteButtonNamed(const QString& qualified) {
    const QStringList parts = qualified.split(u'.');
    if (parts.size() != 2) return TPaletteButton::None;
    return FindPaletteButton(parts[0].toLatin1().constData(), parts[1].toLatin1().constData());
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// An empty file at `path`; failing to make one fails the test.
inline void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The objects as the main program reads them back: the fields it does not keep are zero, and
// the plain-sheet mark lives only in memory.
inline TObjectList asReadBack(const TObjectList& list) {
    TObjectList out = list;
    for (TDrawObj& o : out) {
        o.RefId = 0;
        o.PrevAngle = 0;
        o.ScrollY = 0;
        o.ScrollX = 0;
        o.IsBlankNote = 0;
    }
    return out;
}

inline std::vector<TPoints> pointsOf(const TPointList& list) {
    return {list.begin(), list.end()};
}

// The members of a saved archive with their bytes, in archive order, ready to be packed again
// by the ZIP builder (deflated, or with another `method`) after a test has changed them.
inline std::vector<TZipEntrySpec> ArchiveEntries(const QString& archive, uint16_t method = 8) {
    TZipReader reader(archive);
    std::vector<TZipEntrySpec> entries;
    for (const TZipMember& m : reader.Members()) {
        const TByteStream b = reader.ReadAll(m);
        entries.emplace_back(m.Name.toStdString(), std::string(b.begin(), b.end()), method);
    }
    return entries;
}

inline QByteArray ZipBytes(const std::vector<TZipEntrySpec>& entries) {
    const std::vector<uint8_t> bytes = BuildZip(entries);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline void WriteZip(const QString& path, const std::vector<TZipEntrySpec>& entries) {
    WriteFile(path, ZipBytes(entries));
}

#ifdef QT_WIDGETS_LIB
// Error boxes shown without blocking; closed again so tests do not see each other's.
inline QStringList takeErrors() {
    QCoreApplication::processEvents();
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            texts << box->text();
            box->close();
        }
    QCoreApplication::processEvents();
    return texts;
}
#endif

} // namespace tavlo::test
