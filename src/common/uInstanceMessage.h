// The messages the programs send each other, and their frame on the local socket.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavlo {

// Message ids keep the window-message numbers the programs have always exchanged, so a handler
// reads the same whichever side sent it.
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t msgRecordClock = WM_USER + 100;    // lecture clock tick
constexpr uint32_t msgPlaybackReturn = WM_USER + 103; // the player closed
constexpr uint32_t msgReserved107 = WM_USER + 107;    // accepted and ignored

// dwData of a WM_COPYDATA from a second start of the same program. Any other value on the
// canvas comes from the virtual printer and names a folder of page pictures.
constexpr uint32_t cdSecondInstance = 1;

// The hand-over block: a NUL-terminated 8-bit string, always sent whole.
constexpr size_t kHandOverSize = 257;

// Frame: "TVLM", id, dwData, cbData (always kHandOverSize), then the block. All numbers are
// 32-bit little-endian. A reply is one 32-bit little-endian result.
constexpr size_t kFrameMagicAt = 0;
constexpr size_t kFrameIdAt = 4;
constexpr size_t kFrameDwDataAt = 8;
constexpr size_t kFrameCbDataAt = 12;
constexpr size_t kFrameDataAt = 16;
constexpr size_t kFrameSize = kFrameDataAt + kHandOverSize;
constexpr size_t kReplySize = 4;
static_assert(kFrameSize == 273);

struct TInstanceMessage {
    uint32_t Id = 0;
    uint32_t DwData = 0;
    std::array<uint8_t, kHandOverSize> Data{};

    // The block's string up to its first NUL.
    QByteArray text() const;

    // A WM_COPYDATA carrying `text`; nullopt when it does not fit the block with its NUL (more
    // than 256 bytes) or holds a NUL itself, since a cut path would name another file.
    static std::optional<TInstanceMessage> copyData(uint32_t dwData, QByteArrayView text);
    // A posted message without data (the block is all zero).
    static TInstanceMessage posted(uint32_t id);

    friend bool operator==(const TInstanceMessage&, const TInstanceMessage&) = default;
};

QByteArray EncodeInstanceMessage(const TInstanceMessage& msg);

// nullopt unless `frame` is exactly one well-formed frame: the magic, cbData = 257 and a block
// that holds its terminating NUL.
std::optional<TInstanceMessage> DecodeInstanceMessage(QByteArrayView frame);

QByteArray EncodeInstanceReply(uint32_t result);
std::optional<uint32_t> DecodeInstanceReply(QByteArrayView reply);

} // namespace tavlo
