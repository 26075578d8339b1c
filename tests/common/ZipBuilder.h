// Writes ZIP archives byte by byte, independently of libzip, so that tests can make archives no
// correct writer would: wrong checksums, lying sizes, links, duplicate or hostile names.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavlo::test {

struct TZipEntrySpec {
    TZipEntrySpec(std::string name, std::string data, uint16_t method = 8)
        : Name(std::move(name)), Data(std::move(data)), Method(method) {}

    std::string Name;
    std::string Data;
    uint16_t Method = 8; // 0 stored, 8 deflated; other values are written as given (stored data)
    uint16_t Flags = 0;  // general purpose bits; 1 = encrypted
    std::optional<uint32_t> Crc;          // default: the real checksum
    std::optional<uint32_t> DeclaredSize; // default: the real size
    uint16_t MadeBy = 20;                 // high byte: host system (3 = Unix)
    uint32_t ExternalAttributes = 0;
    std::optional<size_t> SameDataAs;  // the central entry points at this earlier entry's data
    std::optional<std::string> Packed; // stored as the member's data instead of packing Data
};

inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::vector<uint8_t> BuildZip(const std::vector<TZipEntrySpec>& entries) {
    std::vector<uint8_t> out, dir;
    const auto put = [](std::vector<uint8_t>& b, uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto putBytes = [](std::vector<uint8_t>& b, const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
    };
    std::vector<uint32_t> offsets;
    for (const TZipEntrySpec& e : entries) {
        const uint32_t crc = e.Crc.value_or(static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(e.Data.data()), static_cast<uInt>(e.Data.size()))));
        const std::string packed = e.Packed        ? *e.Packed
                                   : e.Method == 8 ? RawDeflate(e.Data)
                                                   : e.Data;
        const uint32_t size = e.DeclaredSize.value_or(static_cast<uint32_t>(e.Data.size()));
        uint32_t offset = static_cast<uint32_t>(out.size());
        if (e.SameDataAs) {
            offset = offsets.at(*e.SameDataAs);
        } else {
            put(out, 0x04034b50, 4);
            put(out, 20, 2);
            put(out, e.Flags, 2);
            put(out, e.Method, 2);
            put(out, 0, 2);    // time
            put(out, 0x21, 2); // date
            put(out, crc, 4);
            put(out, packed.size(), 4);
            put(out, size, 4);
            put(out, e.Name.size(), 2);
            put(out, 0, 2);
            putBytes(out, e.Name);
            putBytes(out, packed);
        }
        offsets.push_back(offset);
        put(dir, 0x02014b50, 4);
        put(dir, e.MadeBy, 2);
        put(dir, 20, 2);
        put(dir, e.Flags, 2);
        put(dir, e.Method, 2);
        put(dir, 0, 2);
        put(dir, 0x21, 2);
        put(dir, crc, 4);
        put(dir, packed.size(), 4);
        put(dir, size, 4);
        put(dir, e.Name.size(), 2);
        put(dir, 0, 2); // extra
        put(dir, 0, 2); // comment
        put(dir, 0, 2); // disk
        put(dir, 0, 2); // internal attributes
        put(dir, e.ExternalAttributes, 4);
        put(dir, offset, 4);
        putBytes(dir, e.Name);
    }
    const size_t dirAt = out.size();
    out.insert(out.end(), dir.begin(), dir.end());
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, entries.size(), 2);
    put(out, entries.size(), 2);
    put(out, dir.size(), 4);
    put(out, dirAt, 4);
    put(out, 0, 2);
    return out;
}

} // namespace tavlo::test
