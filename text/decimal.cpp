#include "text/decimal.h"

namespace vel::decimal {

// On the 32-bit target a 64-bit division is a library call, so values that
// fit in 32 bits, all but a few, are written with 32-bit ones.
char* put(char* p, int64_t v) {
    char digits[24];
    int n = 0;
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    for (; u > UINT32_MAX; u /= 10) digits[n++] = static_cast<char>('0' + u % 10);
    auto small = static_cast<uint32_t>(u);
    do {
        digits[n++] = static_cast<char>('0' + small % 10);
        small /= 10;
    } while (small != 0);
    if (v < 0) *p++ = '-';
    while (n > 0) *p++ = digits[--n];
    return p;
}

}  // namespace vel::decimal
