// Builds expected record bytes by hand, independently of the codecs under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tavlo::test {

// Holds a buffer of fixed size filled with fill. Each setter writes at an absolute offset and
// returns *this for chaining. b.at throws std::out_of_range on a write past the end, so a wrong
// offset fails the test instead of growing the buffer.
struct TByteBuilder {
    std::vector<uint8_t> b;
    explicit TByteBuilder(size_t size, uint8_t fill = 0) : b(size, fill) {}

    // Writes the low width bytes of v, least significant first.
    TByteBuilder& le(size_t at, uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i)
            b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    TByteBuilder& u8(size_t at, uint8_t v) { return le(at, v, 1); }
    // A negative value goes through uint32_t, so it is written in two's complement, for example -2
    // as FE FF FF FF.
    TByteBuilder& i32(size_t at, int32_t v) { return le(at, static_cast<uint32_t>(v), 4); }
    TByteBuilder& f32(size_t at, float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return le(at, u, 4);
    }
    TByteBuilder& f64(size_t at, double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return le(at, u, 8);
    }
    TByteBuilder& raw(size_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t x : bytes)
            b.at(at++) = x;
        return *this;
    }
    // Writes a one-byte length, then the bytes. A string longer than 255 bytes wraps in the
    // prefix.
    TByteBuilder& str(size_t at, const std::string& s) {
        b.at(at) = static_cast<uint8_t>(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            b.at(at + 1 + i) = static_cast<uint8_t>(s[i]);
        return *this;
    }
};

} // namespace tavlo::test
