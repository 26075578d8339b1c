// The x87 80-bit extended float as stored in point records: 64-bit significand with an
// explicit integer bit, 15-bit exponent biased by 16383, sign in the top bit of byte 9.
#pragma once

#include <array>
#include <cstdint>

namespace tavlo {

using TExtendedBytes = std::array<uint8_t, 10>;

// Exact: every double, subnormals, infinities and NaN payloads included, has an 80-bit form.
TExtendedBytes DoubleToExtended(double value);

// Rounds to nearest, ties to even. Values beyond the double range become infinities, values
// below it subnormals or zero. Encodings the x87 unit rejects (unnormals, pseudo-infinities,
// pseudo-NaNs) read as a quiet NaN.
double ExtendedToDouble(const TExtendedBytes& bytes);

} // namespace tavlo
