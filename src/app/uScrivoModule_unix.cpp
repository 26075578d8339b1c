/*
 * Loads the encoder library with dlopen from an absolute path and looks up its StartEnc and EndEnc
 * entry points with dlsym; unload clears both pointers before it closes the handle.
 */
#include "uScrivoModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace tavlo {

QString TScrivoModule::defaultPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../lib/libScrivo.so"));
}

bool TScrivoModule::load() {
    return loadFrom(defaultPath());
}

bool TScrivoModule::loadFrom(const QString& path) {
    unload();
    // Relative paths and missing files are refused before dlopen is tried, and the previous
    // library has already been unloaded by then.
    if (!QDir::isAbsolutePath(path) || !QFile::exists(path)) return false;
    m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) return false;
    StartEnc = reinterpret_cast<TStartEnc>(::dlsym(m_handle, "StartEnc"));
    EndEnc = reinterpret_cast<TEndEnc>(::dlsym(m_handle, "EndEnc"));
    return true;
}

void TScrivoModule::unload() {
    StartEnc = nullptr;
    EndEnc = nullptr;
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

} // namespace tavlo
