// Bounds-checked little-endian access to a byte buffer at explicit offsets.
// Every accessor throws TBoundsError if and only if the field would cross the buffer's end,
// so a record codec can never read or write outside its record.
#pragma once

#include "uExtended.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavlo {

class TBoundsError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Out of line so the bounds checks stay small enough to inline into every field access.
[[noreturn]] void ThrowBoundsError(const char* what, size_t at, size_t width, size_t size);

class TLeReader {
public:
    explicit TLeReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t size() const { return m_bytes.size(); }

    uint8_t u8(size_t at) const { return field(at, 1)[0]; }
    uint16_t u16(size_t at) const {
        const uint8_t* p = field(at, 2);
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t u32(size_t at) const {
        const uint8_t* p = field(at, 4);
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
               (uint32_t{p[3]} << 24);
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    uint64_t u64(size_t at) const { return uint64_t{u32(at)} | (uint64_t{u32(at + 4)} << 32); }
    float f32(size_t at) const { return std::bit_cast<float>(u32(at)); }
    double f64(size_t at) const { return std::bit_cast<double>(u64(at)); }
    double ext80(size_t at) const {
        const uint8_t* p = field(at, 10);
        TExtendedBytes b;
        for (size_t i = 0; i < 10; ++i)
            b[i] = p[i];
        return ExtendedToDouble(b);
    }
    // A short string of `width` bytes: a length byte and up to width-1 characters. A length
    // that claims more than the field holds is cut to the field.
    std::string shortString(size_t at, size_t width) const {
        const uint8_t* p = field(at, width);
        size_t n = p[0];
        if (n > width - 1) n = width - 1;
        return std::string(reinterpret_cast<const char*>(p + 1), n);
    }

private:
    const uint8_t* field(size_t at, size_t width) const {
        if (at > m_bytes.size() || width > m_bytes.size() - at) [[unlikely]]
            ThrowBoundsError("read", at, width, m_bytes.size());
        return m_bytes.data() + at;
    }

    std::span<const uint8_t> m_bytes;
};

class TLeWriter {
public:
    explicit TLeWriter(std::span<uint8_t> bytes) : m_bytes(bytes) {}

    size_t size() const { return m_bytes.size(); }

    void u8(size_t at, uint8_t v) { field(at, 1)[0] = v; }
    void u16(size_t at, uint16_t v) {
        uint8_t* p = field(at, 2);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    void u32(size_t at, uint32_t v) {
        uint8_t* p = field(at, 4);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
    void i32(size_t at, int32_t v) { u32(at, static_cast<uint32_t>(v)); }
    void u64(size_t at, uint64_t v) {
        u32(at, static_cast<uint32_t>(v));
        u32(at + 4, static_cast<uint32_t>(v >> 32));
    }
    void f32(size_t at, float v) { u32(at, std::bit_cast<uint32_t>(v)); }
    void f64(size_t at, double v) { u64(at, std::bit_cast<uint64_t>(v)); }
    void ext80(size_t at, double v) {
        uint8_t* p = field(at, 10);
        const TExtendedBytes b = DoubleToExtended(v);
        for (size_t i = 0; i < 10; ++i)
            p[i] = b[i];
    }
    // Writes the length byte and the characters; longer text is cut to width-1 bytes. The
    // bytes after the characters are left as they are: readers ignore them.
    void shortString(size_t at, size_t width, std::string_view s) {
        uint8_t* p = field(at, width);
        const size_t n = s.size() < width - 1 ? s.size() : width - 1;
        p[0] = static_cast<uint8_t>(n);
        for (size_t i = 0; i < n; ++i)
            p[1 + i] = static_cast<uint8_t>(s[i]);
    }
    void zero(size_t at, size_t width) {
        uint8_t* p = field(at, width);
        for (size_t i = 0; i < width; ++i)
            p[i] = 0;
    }

private:
    uint8_t* field(size_t at, size_t width) {
        if (at > m_bytes.size() || width > m_bytes.size() - at) [[unlikely]]
            ThrowBoundsError("write", at, width, m_bytes.size());
        return m_bytes.data() + at;
    }

    std::span<uint8_t> m_bytes;
};

} // namespace tavlo
