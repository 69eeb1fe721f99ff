// The allocator behind slots 6 to 8 of the headless runtime.
#pragma once

#include <cstdint>

namespace vel::headless::memory {

void* allocate(uint32_t size, const void* owner);  // zero-filled
// Grows in place while the block's capacity allows, else at least doubles it.
void* resize(void* block, uint32_t size, const void* owner);
void release(void* block);  // null is harmless; an unknown address is counted
bool owned(const void* block);
int32_t live(const void* owner);
void disown(const void* owner);
int32_t badReleases();  // process-wide count of unknown addresses released

}  // namespace vel::headless::memory
