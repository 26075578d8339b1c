#include "uExtended.h"

#include <bit>
#include <cmath>
#include <limits>

namespace tavlo {

namespace {
constexpr int kExtBias = 16383;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

TExtendedBytes pack(bool negative, uint16_t exponent, uint64_t significand) {
    TExtendedBytes b{};
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(significand >> (8 * i));
    const uint16_t se = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
    b[8] = static_cast<uint8_t>(se);
    b[9] = static_cast<uint8_t>(se >> 8);
    return b;
}
} // namespace

TExtendedBytes DoubleToExtended(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

    if (exponent == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN keeps its payload and quiet bit.
        return pack(negative, 0x7FFF, kIntegerBit | (fraction << 11));
    }
    if (exponent == 0 && fraction == 0) return pack(negative, 0, 0);

    // value = m * 2^e
    uint64_t m = exponent == 0 ? fraction : (fraction | (uint64_t{1} << 52));
    int e = exponent == 0 ? -1074 : exponent - 1075;
    const int shift = std::countl_zero(m);
    m <<= shift;
    e -= shift;
    // Now the integer bit is bit 63 and value = 1.f * 2^(e + 63).
    return pack(negative, static_cast<uint16_t>(e + 63 + kExtBias), m);
}

double ExtendedToDouble(const TExtendedBytes& b) {
    uint64_t m = 0;
    for (int i = 7; i >= 0; --i)
        m = (m << 8) | b[i];
    const uint16_t se = static_cast<uint16_t>(b[8] | (b[9] << 8));
    const bool negative = (se & 0x8000) != 0;
    const int exponent = se & 0x7FFF;
    const double sign = negative ? -1.0 : 1.0;

    if (exponent == 0x7FFF) {
        if (!(m & kIntegerBit))
            return std::numeric_limits<double>::quiet_NaN(); // pseudo-infinity / pseudo-NaN
        const uint64_t fraction = m & ~kIntegerBit;
        if (fraction == 0) return sign * std::numeric_limits<double>::infinity();
        // Keep the top 52 fraction bits as the payload; force the quiet bit.
        const uint64_t payload = (fraction >> 11) | (uint64_t{1} << 51);
        return std::bit_cast<double>((negative ? (uint64_t{1} << 63) : 0) |
                                     (uint64_t{0x7FF} << 52) | payload);
    }
    if (m == 0) return negative ? -0.0 : 0.0;
    if (exponent != 0 && !(m & kIntegerBit))
        return std::numeric_limits<double>::quiet_NaN(); // unnormal

    // value = m * 2^e; exponent 0 (denormal or pseudo-denormal) uses the minimum exponent.
    int e = (exponent == 0 ? 1 : exponent) - kExtBias - 63;
    const int lead = std::countl_zero(m);
    m <<= lead;
    e -= lead;
    const int unbiased = e + 63; // value = 1.f * 2^unbiased

    if (unbiased > 1023) return sign * std::numeric_limits<double>::infinity();

    // Bits of m dropped to fit 53 significant bits, more when the result is subnormal.
    int drop = 11;
    if (unbiased < -1022) drop += -1022 - unbiased;
    if (drop > 64) return negative ? -0.0 : 0.0;

    uint64_t q;
    bool roundUp;
    if (drop == 64) {
        q = 0;
        roundUp = m > kIntegerBit; // exactly half rounds to the even 0
    } else {
        q = m >> drop;
        const uint64_t rest = m & ((uint64_t{1} << drop) - 1);
        const uint64_t half = uint64_t{1} << (drop - 1);
        roundUp = rest > half || (rest == half && (q & 1));
    }
    if (roundUp) ++q;
    // q < 2^54 is exact as a double; ldexp only scales (and overflows to infinity when the
    // rounding carried past the largest double).
    return sign * std::ldexp(static_cast<double>(q), e + drop);
}

} // namespace tavlo
