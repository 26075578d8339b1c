// libScrivo.so: the screen recorder's C entry points, loaded by the program at run time.
//   uint8_t StartEnc(const char* fileName, int32_t reserved)  non-zero once encoding has started
//   void EndEnc()                                              returns with the file complete
// One recording at a time; StartEnc answers 0 while one runs and on any failure.
#include "uScreenEncoder.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;

tavlo::TScreenEncoder& encoder() {
    static tavlo::TScreenEncoder e;
    return e;
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint8_t StartEnc(const char* fileName,
                                                                   int32_t /*reserved*/) {
    std::lock_guard lock(g_lock);
    if (!fileName || !*fileName) return 0;
    std::string error;
    if (encoder().Start(fileName, tavlo::TScreenEncoderOptions{}, &error)) return 1;
    std::fprintf(stderr, "Scrivo: %s\n", error.c_str());
    return 0;
}

extern "C" __attribute__((visibility("default"))) void EndEnc() {
    std::lock_guard lock(g_lock);
    encoder().Stop();
}
