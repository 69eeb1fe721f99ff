// The Windows converter for the ID3 parser: code page 936 without best fit.
#pragma once

#include <cstddef>
#include <string>

namespace vel::id3 {

std::string toGbkWin(const char16_t* text, size_t length);

}  // namespace vel::id3
