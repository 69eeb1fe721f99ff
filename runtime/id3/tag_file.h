// How much of a file the tag reads take: the version 2 tag at its start, as
// long as its header says but never more than kMaxV2Read, and the last 128
// bytes for version 1. Portable; both runtimes read files this way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "runtime/id3/id3.h"

namespace vel::id3 {

// Title and artist frames come first in the tags taggers write; a tag longer
// than this is almost all pictures, and a header may claim 256 MiB.
constexpr size_t kMaxV2Read = 16u << 20;

// The bytes to read from the start of a file of `fileSize` bytes whose first
// bytes are `head`: 0 when there is no version 2 header.
inline size_t v2ReadLength(const uint8_t* head, size_t size, uint64_t fileSize) {
    size_t length = std::min(v2TagLength(head, size), kMaxV2Read);
    return static_cast<size_t>(std::min<uint64_t>(length, fileSize));
}

}  // namespace vel::id3
