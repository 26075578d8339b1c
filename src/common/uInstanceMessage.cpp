/*
 * Builds and parses the fixed 273-byte frames that carry a TInstanceMessage over the local socket,
 * plus the 4-byte replies. copyData and posted fill a message whose block starts all zero.
 * EncodeInstanceMessage writes the magic, id, dwData, cbData and the whole block through a
 * bounds-checked TLeWriter. DecodeInstanceMessage accepts a frame only after checking its length,
 * magic, cbData and a NUL inside the block. text() then reads the block up to that NUL.
 */
#include "uInstanceMessage.h"

#include "uLeCursor.h"

#include <algorithm>
#include <span>

namespace tavlo {

namespace {
constexpr uint8_t kMagic[4] = {'T', 'V', 'L', 'M'};

// Views the Qt bytes as unsigned for TLeReader. The span borrows the view's storage, so the frame
// must outlive any reader built on it.
std::span<const uint8_t> bytesOf(QByteArrayView v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), static_cast<size_t>(v.size())};
}
} // namespace

QByteArray TInstanceMessage::text() const {
    // With no NUL in the block, end is Data.end() and all 257 bytes are returned.
    const auto end = std::find(Data.begin(), Data.end(), uint8_t{0});
    return QByteArray(reinterpret_cast<const char*>(Data.data()), end - Data.begin());
}

std::optional<TInstanceMessage> TInstanceMessage::copyData(uint32_t dwData, QByteArrayView text) {
    // A 256-byte text still leaves index 256 for the terminator; 257 bytes would leave none.
    if (static_cast<size_t>(text.size()) >= kHandOverSize || text.contains('\0'))
        return std::nullopt;
    TInstanceMessage m;
    m.Id = WM_COPYDATA;
    m.DwData = dwData;
    // Data is zero-initialised, so the byte after the text is its NUL: "abc" fills bytes 0..2 and
    // byte 3 stays 0.
    std::copy(text.begin(), text.end(), m.Data.begin());
    return m;
}

TInstanceMessage TInstanceMessage::posted(uint32_t id) {
    TInstanceMessage m;
    m.Id = id;
    return m;
}

QByteArray EncodeInstanceMessage(const TInstanceMessage& msg) {
    QByteArray frame(kFrameSize, '\0');
    TLeWriter w({reinterpret_cast<uint8_t*>(frame.data()), kFrameSize});
    for (size_t i = 0; i < 4; ++i)
        w.u8(kFrameMagicAt + i, kMagic[i]);
    w.u32(kFrameIdAt, msg.Id);
    w.u32(kFrameDwDataAt, msg.DwData);
    // cbData is always the full block size, never the text length; the decoder rejects any other
    // value.
    w.u32(kFrameCbDataAt, kHandOverSize);
    // The zero padding is copied too, so equal messages encode to identical bytes.
    for (size_t i = 0; i < kHandOverSize; ++i)
        w.u8(kFrameDataAt + i, msg.Data[i]);
    return frame;
}

std::optional<TInstanceMessage> DecodeInstanceMessage(QByteArrayView frame) {
    // The exact length check makes every later field access fall inside the frame, so the reader
    // never throws here.
    if (static_cast<size_t>(frame.size()) != kFrameSize) return std::nullopt;
    const TLeReader r(bytesOf(frame));
    for (size_t i = 0; i < 4; ++i)
        if (r.u8(kFrameMagicAt + i) != kMagic[i]) return std::nullopt;
    if (r.u32(kFrameCbDataAt) != kHandOverSize) return std::nullopt;
    TInstanceMessage m;
    m.Id = r.u32(kFrameIdAt);
    m.DwData = r.u32(kFrameDwDataAt);
    for (size_t i = 0; i < kHandOverSize; ++i)
        m.Data[i] = r.u8(kFrameDataAt + i);
    // Rejecting a block without a NUL means text() of a decoded message always stops inside the
    // block.
    if (std::find(m.Data.begin(), m.Data.end(), uint8_t{0}) == m.Data.end()) return std::nullopt;
    return m;
}

QByteArray EncodeInstanceReply(uint32_t result) {
    QByteArray reply(kReplySize, '\0');
    TLeWriter({reinterpret_cast<uint8_t*>(reply.data()), kReplySize}).u32(0, result);
    return reply;
}

std::optional<uint32_t> DecodeInstanceReply(QByteArrayView reply) {
    // A reply of the wrong length gives nullopt rather than a TBoundsError.
    if (static_cast<size_t>(reply.size()) != kReplySize) return std::nullopt;
    return TLeReader(bytesOf(reply)).u32(0);
}

} // namespace tavlo
