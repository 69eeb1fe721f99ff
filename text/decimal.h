// Decimal digits written into a caller's buffer: the listing writes sizes,
// counts and time stamps for up to 100,000 rows with it, never through
// streams or formatted printing.
#pragma once

#include <cstdint>

namespace vel::decimal {

// Writes the decimal text of v at p, a "-" first when it is negative;
// returns the end (not terminated). At most 20 bytes.
char* put(char* p, int64_t v);

// v in 0..99, as two digits; returns the end.
inline char* putTwo(char* p, int32_t v) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
    return p;
}

}  // namespace vel::decimal
