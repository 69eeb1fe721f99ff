#include "runtime/id3/to_gbk_win.h"

#include <windows.h>

namespace vel::id3 {

std::string toGbkWin(const char16_t* text, size_t length) {
    if (length == 0 || length > 0x7FFFFFFF) return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    const int count = static_cast<int>(length);
    // No best fit: a character outside GBK becomes "?", never a look-alike.
    const int bytes = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, "?", nullptr);
    if (bytes <= 0) return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, count, &out[0], bytes, "?", nullptr);
    return out;
}

}  // namespace vel::id3
