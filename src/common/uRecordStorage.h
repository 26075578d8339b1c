// The record storage shared by the five record files: an in-memory stream of fixed-size
// packed records with no header, count or padding.
#pragma once

#include <QString>

#include <algorithm>
#include <memory>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlo {

// A record file could not be read or written; what() names the file and the reason.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Leaves new bytes uninitialised: a buffer that is about to be filled from a file or by a
// codec need not be zeroed first.
template <class T>
struct TNoInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TNoInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using TByteStream = std::vector<uint8_t, TNoInitAllocator<uint8_t>>;

// Reads a whole file into memory / writes bytes to a newly created file replacing any old one.
TByteStream ReadWholeFile(const QString& path);
void WriteWholeFile(const QString& path, std::span<const uint8_t> bytes);

// Codec requirements: `static constexpr size_t Size`, `using Record`,
// `static void Encode(const Record&, std::span<uint8_t, Size>)` and
// `static void Decode(std::span<const uint8_t, Size>, Record&)`.
template <class Codec>
class TRecordStorage {
public:
    using Record = typename Codec::Record;
    static constexpr size_t RecordSize = Codec::Size;

    // Appends one record at the end of the stream; the position moves past it.
    void Add(const Record& record) {
        const size_t at = m_stream.size();
        m_stream.resize(at + RecordSize);
        std::fill_n(m_stream.data() + at, RecordSize, uint8_t{0}); // unused bytes stay zero
        Codec::Encode(record, std::span<uint8_t, RecordSize>(m_stream.data() + at, RecordSize));
        m_position = m_stream.size();
    }

    // Whole records only: trailing bytes of a partial record are never counted or read.
    int Count() const { return static_cast<int>(m_stream.size() / RecordSize); }

    void First() {
        m_position = 0;
        loadCurrent();
    }

    // Moves to the next record unless the current one is the last; reloads Current.
    void Next() {
        const size_t count = static_cast<size_t>(Count());
        const size_t index = m_position / RecordSize;
        if (index + 1 < count) m_position = (index + 1) * RecordSize;
        loadCurrent();
    }

    const Record& Current() const { return m_current; }

    void SaveToFile(const QString& path) const { WriteWholeFile(path, m_stream); }
    void LoadFromFile(const QString& path) { LoadFromBytes(ReadWholeFile(path)); }

    void LoadFromBytes(TByteStream bytes) {
        m_stream = std::move(bytes);
        m_position = 0;
        m_current = Record{};
    }
    void LoadFromBytes(std::span<const uint8_t> bytes) {
        m_stream.assign(bytes.begin(), bytes.end());
        m_position = 0;
        m_current = Record{};
    }
    const TByteStream& Bytes() const { return m_stream; }
    void Reserve(size_t records) { m_stream.reserve(records * RecordSize); }

private:
    // Current is zero-filled, then takes whatever whole record lies at the position. The
    // position stays at the start of that record.
    void loadCurrent() {
        m_current = Record{};
        if (m_position + RecordSize <= m_stream.size())
            Codec::Decode(
                std::span<const uint8_t, RecordSize>(m_stream.data() + m_position, RecordSize),
                m_current);
    }

    TByteStream m_stream;
    size_t m_position = 0;
    Record m_current{};
};

} // namespace tavlo
