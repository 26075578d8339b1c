// The screen-recording encoder, a shared library loaded at run time. The screen recorder uses
// its two entry points; when the library is missing both stay null and the program runs on.
#pragma once

#include <QString>

#include <cstdint>

namespace tavlo {

class TScrivoModule {
public:
    using TStartEnc = uint8_t (*)(const char* fileName, int32_t option);
    using TEndEnc = void (*)();

    TScrivoModule() = default;
    ~TScrivoModule() { unload(); }
    TScrivoModule(const TScrivoModule&) = delete;
    TScrivoModule& operator=(const TScrivoModule&) = delete;

    // Loads "libScrivo.so" from the program's own library folder (<program>/../lib) only: a
    // name looked up along the search path or in the current folder could load a planted copy.
    // Returns false, entry points null, when it is missing or incomplete.
    bool load();
    bool loadFrom(const QString& path);
    void unload();

    bool loaded() const { return m_handle != nullptr; }
    static QString defaultPath();

    TStartEnc StartEnc = nullptr;
    TEndEnc EndEnc = nullptr;

private:
    void* m_handle = nullptr;
};

} // namespace tavlo
