/*
 * Converts text between GBK bytes and UTF-16 through the system's code-page calls. widen asks the
 * system for the length before converting. widenInto fills a caller's buffer and falls back on
 * widen when the text overflows it. All narrow paths end in narrowInto, which tries a stack buffer
 * first. Inputs longer than INT_MAX give empty results.
 */
#include "runtime/win/gbk_win.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace vel::win {

namespace {

// The system's conversions count in int.
bool fitsInt(size_t n) { return n <= static_cast<size_t>(INT_MAX); }

}  // namespace

std::wstring widen(std::string_view gbk) {
    // An empty input would make the system's call fail, so it returns empty at once.
    if (gbk.empty() || !fitsInt(gbk.size())) return {};
    const int bytes = static_cast<int>(gbk.size());
    int n = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), bytes, nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    // When the size query fails, n is 0 and the result stays empty.
    if (n > 0) MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), bytes, &out[0], n);
    return out;
}

int widenInto(std::string_view gbk, wchar_t* out, int room) {
    if (!out || room <= 0) return 0;
    int n = gbk.empty() || !fitsInt(gbk.size())
                ? 0
                : MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), out, room - 1);
    if (n == 0 && !gbk.empty()) {
        // Too long for the buffer: the system writes nothing then.
        std::wstring w = widen(gbk);
        // Example: 10 characters into room 5 copy 4, with the NUL at index 4.
        n = static_cast<int>(std::min<size_t>(w.size(), static_cast<size_t>(room - 1)));
        std::memcpy(out, w.data(), static_cast<size_t>(n) * sizeof(wchar_t));
    }
    out[n] = L'\0';
    return n;
}

std::string narrow(const std::wstring& wide) { return narrow(wide.data(), wide.size()); }

std::string narrow(const wchar_t* wide, size_t length) {
    std::string out;
    narrowInto(wide, length, out);
    return out;
}

void narrowInto(const wchar_t* wide, size_t length, std::string& out) {
    out.clear();
    if (length == 0 || !fitsInt(length)) return;
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const int count = static_cast<int>(length);
    // A file name fits the buffer (at most two bytes a character); longer
    // texts ask for their size first.
    char buffer[1024];
    int n = WideCharToMultiByte(kGbkCodePage, flags, wide, count, buffer, sizeof buffer, "?", nullptr);
    if (n > 0) {
        out.assign(buffer, static_cast<size_t>(n));
        return;
    }
    // A zero from the buffered call means too small or failed; this size query tells which.
    n = WideCharToMultiByte(kGbkCodePage, flags, wide, count, nullptr, 0, "?", nullptr);
    if (n <= 0) return;
    out.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kGbkCodePage, flags, wide, count, &out[0], n, "?", nullptr);
}

std::string narrowUtf16(const char16_t* text, size_t length) {
    // wchar_t is 16-bit UTF-16 on Windows, so the units pass through as they are.
    return narrow(reinterpret_cast<const wchar_t*>(text), length);
}

}  // namespace vel::win
