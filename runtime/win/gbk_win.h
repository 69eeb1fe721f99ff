// GBK <-> UTF-16 for the Win32 runtime, the one place it converts. Code page
// 936 is named in every conversion, never the ANSI code page, which need not
// be 936 on the user's machine. No best fit on the way to GBK: a character
// GBK cannot spell becomes "?", which no file name may hold, so a name made
// from it can never pass for another file's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vel::win {

constexpr unsigned kGbkCodePage = 936;

std::wstring widen(std::string_view gbk);
// Into a buffer of `room` wide characters, cut to fit and NUL-terminated
// (nothing written when room is 0); the characters written before the NUL.
int widenInto(std::string_view gbk, wchar_t* out, int room);

std::string narrow(const std::wstring& wide);
std::string narrow(const wchar_t* wide, size_t length);
// The same into `out`, whose room is reused: no allocation per name for a search.
void narrowInto(const wchar_t* wide, size_t length, std::string& out);
// UTF-16 code units as the ID3 parser hands them (its ToGbk).
std::string narrowUtf16(const char16_t* text, size_t length);

}  // namespace vel::win
