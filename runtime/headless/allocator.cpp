// The headless runtime's allocator: every block it hands out is registered
// with the runtime that was current, so that tests can check the program
// released every text it was given. Blocks outlive their runtime (the
// program's global lists may still hold some); they are then owned by none.
#include "runtime/headless/allocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace vel::headless::memory {

namespace {
struct Block {
    size_t capacity;
    const void* owner;
};
std::unordered_map<void*, Block>& blocks() {
    static std::unordered_map<void*, Block> map;
    return map;
}
int32_t g_badReleases = 0;
}  // namespace

void* allocate(uint32_t size, const void* owner) {
    size_t capacity = size ? size : 1;
    void* p = std::calloc(1, capacity);
    if (!p) throw std::bad_alloc();
    blocks()[p] = Block{capacity, owner};
    return p;
}

void* resize(void* block, uint32_t size, const void* owner) {
    if (!block) return allocate(size, owner);
    auto it = blocks().find(block);
    if (it == blocks().end()) throw std::logic_error("resize of a block this runtime never allocated");
    if (size <= it->second.capacity) return block;
    // Lists grow one element at a time: doubling keeps that linear overall.
    size_t capacity = std::max<size_t>(size, it->second.capacity * 2);
    void* p = std::realloc(block, capacity);
    if (!p) throw std::bad_alloc();
    Block b = it->second;
    blocks().erase(it);
    std::memset(static_cast<char*>(p) + b.capacity, 0, capacity - b.capacity);
    b.capacity = capacity;
    blocks()[p] = b;
    return p;
}

void release(void* block) {
    if (!block) return;
    auto it = blocks().find(block);
    if (it == blocks().end()) {
        ++g_badReleases;
        return;
    }
    blocks().erase(it);
    std::free(block);
}

bool owned(const void* block) { return blocks().count(const_cast<void*>(block)) != 0; }

int32_t live(const void* owner) {
    int32_t n = 0;
    for (const auto& b : blocks())
        if (b.second.owner == owner) ++n;
    return n;
}

void disown(const void* owner) {
    for (auto& b : blocks())
        if (b.second.owner == owner) b.second.owner = nullptr;
}

int32_t badReleases() { return g_badReleases; }

}  // namespace vel::headless::memory
