/*
 * Checks the byte framing of single-instance messages: a 16-byte header of magic and three
 * little-endian 32-bit fields, then a fixed 257-byte NUL-padded text block, 273 bytes in all.
 * Encoding and decoding must round-trip. copyData must refuse text that cannot keep its
 * terminating NUL. The decoder must reject any frame whose size, magic, declared length or
 * terminator is off. Four-byte replies must round-trip too.
 */
#include "uInstanceMessage.h"

#include <gtest/gtest.h>

using namespace tavlo;

namespace {
// copyData reports a refusal by returning empty, so the dereference relies on the text fitting the
// block.
QByteArray goodFrame(const QByteArray& text = "/home/t/lesson.tvc") {
    return EncodeInstanceMessage(*TInstanceMessage::copyData(cdSecondInstance, text));
}
} // namespace

TEST(InstanceMessage, FrameLayoutAndRoundTrip) {
    const QByteArray f = goodFrame("/x/a.tvc");
    // 16 header bytes plus the 257-byte block give 273.
    ASSERT_EQ(f.size(), 273);
    EXPECT_EQ(f.left(4), QByteArray("TVLM"));
    EXPECT_EQ(f.mid(4, 4), QByteArray("\x4A\0\0\0", 4));    // WM_COPYDATA
    EXPECT_EQ(f.mid(8, 4), QByteArray("\x01\0\0\0", 4));    // dwData 1
    EXPECT_EQ(f.mid(12, 4), QByteArray("\x01\x01\0\0", 4)); // cbData 257
    EXPECT_EQ(f.mid(16, 9), QByteArray("/x/a.tvc\0", 9));
    // The 9 bytes of text and NUL leave 257 - 9 = 248 bytes after them.
    EXPECT_EQ(f.right(257 - 9), QByteArray(257 - 9, '\0')); // the whole block is sent

    const auto back = DecodeInstanceMessage(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Id, WM_COPYDATA);
    EXPECT_EQ(back->DwData, 1u);
    EXPECT_EQ(back->text(), QByteArray("/x/a.tvc"));

    const auto posted =
        DecodeInstanceMessage(EncodeInstanceMessage(TInstanceMessage::posted(msgPlaybackReturn)));
    ASSERT_TRUE(posted);
    // A posted message carries only its id, and the text comes back empty.
    EXPECT_EQ(posted->Id, 0x467u);
    EXPECT_TRUE(posted->text().isEmpty());
}

TEST(InstanceMessage, HandOverTextMustFitTheBlock) {
    EXPECT_TRUE(TInstanceMessage::copyData(1, QByteArray(256, 'a')));  // 256 + NUL fits
    EXPECT_FALSE(TInstanceMessage::copyData(1, QByteArray(257, 'a'))); // would lose its NUL
    // A NUL inside the text is refused even though the length fits.
    EXPECT_FALSE(TInstanceMessage::copyData(1, QByteArray("a\0b", 3)));
    const auto empty = TInstanceMessage::copyData(1, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text().isEmpty());
}

TEST(InstanceMessage, MalformedFramesAreRefused) {
    const QByteArray good = goodFrame();
    struct TCase {
        const char* What;
        QByteArray Frame;
    };
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray badCb = good;
    badCb[12] = 0x00; // cbData 256
    // The header is kept, but the block is all 'a', so there is no terminator anywhere in it.
    QByteArray noNul = good.left(16) + QByteArray(257, 'a');
    const TCase cases[] = {
        {"empty", {}},
        {"truncated by one byte", good.left(272)},
        {"one byte too many", good + 'x'},
        {"two frames in one", good + good},
        {"wrong magic", badMagic},
        {"cbData other than 257", badCb},
        {"block without its NUL", noNul},
        {"garbage of the right size", QByteArray(273, '\xFF')},
    };
    for (const TCase& c : cases)
        EXPECT_FALSE(DecodeInstanceMessage(c.Frame)) << c.What;
}

TEST(InstanceMessage, Reply) {
    EXPECT_EQ(DecodeInstanceReply(EncodeInstanceReply(0xA1B2C3D4)), 0xA1B2C3D4u);
    EXPECT_FALSE(DecodeInstanceReply("abc"));
    EXPECT_FALSE(DecodeInstanceReply("abcde"));
}
