/*
 * Tests conversion between double and a 10-byte extended value: a 64-bit mantissa with an explicit
 * integer bit, then a 16-bit sign and exponent with bias 0x3FFF, all little-endian. Encoding is
 * checked against known bytes, and round trips against random bit patterns and every subnormal
 * power of two. Decoding is checked for rounding to nearest even, overflow to infinity, underflow
 * to zero, and NaN for invalid encodings.
 */
#include "uExtended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

using namespace tavlo;

namespace {
// Places the mantissa in bytes 0 to 7, least significant first, and signExp in bytes 8 and 9.
TExtendedBytes ext(uint64_t mantissa, uint16_t signExp) {
    TExtendedBytes b{};
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    b[8] = static_cast<uint8_t>(signExp);
    b[9] = static_cast<uint8_t>(signExp >> 8);
    return b;
}
// The mantissa with only its integer bit set, a significand of exactly 1.
constexpr uint64_t kOne = uint64_t{1} << 63;
} // namespace

TEST(Extended, EncodesKnownValues) {
    struct Row {
        double value;
        uint64_t mantissa;
        uint16_t signExp;
    } rows[] = {
        {1.0, kOne, 0x3FFF},
        {-2.0, kOne, 0xC000},
        {0.5, kOne, 0x3FFE},
        {3.0, 0xC000000000000000, 0x4000},
        {0.0, 0, 0},
        {-0.0, 0, 0x8000},
        {std::numeric_limits<double>::denorm_min(), kOne, 0x3BCD}, // 2^-1074, normal here
        {std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800, 0x43FE},
        {std::numeric_limits<double>::infinity(), kOne, 0x7FFF},
        {-std::numeric_limits<double>::infinity(), kOne, 0xFFFF},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DoubleToExtended(r.value), ext(r.mantissa, r.signExp)) << r.value;
}

TEST(Extended, EveryDoubleRoundTripsBitExactly) {
    // The fixed seed keeps the 200000 patterns the same on every run. For NaN inputs only NaN-ness
    // is checked, not the exact bits.
    std::mt19937_64 rng(20261213);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = rng();
        const double d = std::bit_cast<double>(bits);
        const uint64_t back = std::bit_cast<uint64_t>(ExtendedToDouble(DoubleToExtended(d)));
        if (std::isnan(d))
            EXPECT_TRUE(std::isnan(std::bit_cast<double>(back)));
        else
            ASSERT_EQ(back, bits) << d;
    }
    // Every subnormal exponent step.
    for (int k = 0; k < 52; ++k) {
        const double d = std::bit_cast<double>(uint64_t{1} << k);
        EXPECT_EQ(ExtendedToDouble(DoubleToExtended(d)), d);
    }
}

// A double keeps 53 of the 64 mantissa bits, so the 11 dropped bits decide the rounding, and 0x400
// is exactly half an ulp of 1.0. A tie stays when the last kept bit is even (0x400) and rounds up
// when it is odd (0xC00). An all-ones mantissa rounds up into 2.0. Exponent 0x43FF is 2^1024, past
// the double range, and 0x3BCC is 2^-1075, half the smallest subnormal.
TEST(Extended, DecodingRoundsToNearestEven) {
    const double ulp1 = std::ldexp(1.0, -52);
    struct Row {
        const char* what;
        TExtendedBytes in;
        double expected;
    } rows[] = {
        {"exact half below even stays", ext(0x8000000000000400, 0x3FFF), 1.0},
        {"exact half above odd rounds up", ext(0x8000000000000C00, 0x3FFF), 1.0 + 2 * ulp1},
        {"just above half rounds up", ext(0x8000000000000401, 0x3FFF), 1.0 + ulp1},
        {"just below half rounds down", ext(0x80000000000003FF, 0x3FFF), 1.0},
        {"carry into the next binade", ext(0xFFFFFFFFFFFFFC00, 0x3FFF), 2.0},
        {"beyond the double range", ext(kOne, 0x43FF), std::numeric_limits<double>::infinity()},
        {"rounds past the largest double", ext(0xFFFFFFFFFFFFFC00, 0x43FE),
         std::numeric_limits<double>::infinity()},
        {"negative overflow", ext(kOne, 0xC3FF), -std::numeric_limits<double>::infinity()},
        {"half of the smallest subnormal ties to zero", ext(kOne, 0x3BCC), 0.0},
        {"more than half rounds to the smallest subnormal", ext(kOne | 1, 0x3BCC),
         std::numeric_limits<double>::denorm_min()},
        {"far below the range", ext(kOne, 0x0001), 0.0},
        {"pseudo-denormal", ext(kOne, 0x0000), 0.0},
        {"denormal", ext(1, 0x0000), 0.0},
        {"subnormal result rounds on its own grid", ext(0xC000000000000000, 0x3BCD),
         2 * std::numeric_limits<double>::denorm_min()}, // 1.5 * 2^-1074 ties to even 2
    };
    for (const Row& r : rows)
        EXPECT_EQ(ExtendedToDouble(r.in), r.expected) << r.what;
}

// An integer bit that disagrees with the exponent reads as NaN, whether an unnormal or a
// pseudo-infinity. A zero with the sign bit set keeps its sign.
TEST(Extended, InvalidEncodingsReadAsNaN) {
    EXPECT_TRUE(std::isnan(ExtendedToDouble(ext(0x4000000000000000, 0x3FFF)))); // unnormal
    EXPECT_TRUE(std::isnan(ExtendedToDouble(ext(0, 0x7FFF))));                  // pseudo-inf
    EXPECT_TRUE(std::isnan(ExtendedToDouble(ext(0xC000000000000000, 0x7FFF)))); // quiet NaN
    EXPECT_EQ(std::signbit(ExtendedToDouble(ext(0, 0x8000))), true);            // -0
}
