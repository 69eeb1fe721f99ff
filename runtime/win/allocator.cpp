// Slots 6, 7 and 8. Every block carries a hidden header with its capacity, so
// that a list grown one element at a time is copied only when the capacity
// doubles: amortised constant time per element.
#include <cstdlib>
#include <cstring>

#include "runtime/win/control.h"
#include "runtime/win/runtime.h"

namespace vel::win {

namespace {

constexpr uint32_t kMagic = 0x4C455642;  // marks a live block of ours
constexpr uint32_t kDead = 0x44414544;

struct Header {
    uint32_t capacity;
    uint32_t magic;
};
static_assert(sizeof(Header) == 8, "blocks stay 8-byte aligned");

Header* headerOf(void* block) { return static_cast<Header*>(block) - 1; }

bool committedPrivate(const void* p) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(p, &info, sizeof info) == 0) return false;
    return info.State == MEM_COMMIT && info.Type == MEM_PRIVATE &&
           (info.Protect & (PAGE_READWRITE | PAGE_READONLY | PAGE_EXECUTE_READWRITE)) != 0;
}

}  // namespace

void* VEL_CALL allocate(uint32_t size) {
    uint32_t capacity = size < 8 ? 8 : size;
    auto* h = static_cast<Header*>(std::calloc(1, sizeof(Header) + capacity));
    if (!h) {
        // Nothing sensible can follow a failed allocation in the program's code.
        host().messageBox(nullptr, L"内存不足", L"Vellorin", MB_ICONERROR | MB_OK);
        host().exit(-1);
        return nullptr;
    }
    h->capacity = capacity;
    h->magic = kMagic;
    return h + 1;
}

void* VEL_CALL resize(void* block, uint32_t size) {
    if (!block) return allocate(size);
    Header* h = headerOf(block);
    if (size <= h->capacity) return block;
    uint32_t old = h->capacity;
    uint32_t capacity = old > 0x7FFFFFFF / 2 ? size : (size > old * 2 ? size : old * 2);
    auto* grown = static_cast<Header*>(std::realloc(h, sizeof(Header) + capacity));
    if (!grown) {
        host().messageBox(nullptr, L"内存不足", L"Vellorin", MB_ICONERROR | MB_OK);
        host().exit(-1);
        return nullptr;
    }
    std::memset(reinterpret_cast<char*>(grown + 1) + old, 0, capacity - old);
    grown->capacity = capacity;
    return grown + 1;
}

void VEL_CALL release(void* block) {
    if (!block) return;
    Header* h = headerOf(block);
    h->magic = kDead;
    std::free(h);
}

bool ownsBlock(const void* block) {
    if (!block) return false;
    const Header* h = static_cast<const Header*>(block) - 1;
    // A constant sits in a module's image; only heap memory can be ours.
    return committedPrivate(h) && h->magic == kMagic;
}

void prepareList(uint32_t elementSize, int32_t** list) {
    if (!list) return;
    int32_t* block = *list;
    if (ownsBlock(block)) return;
    // Copy the constant: its dimension count, the sizes, then the elements.
    size_t bytes = 2 * sizeof(int32_t);
    if (block && block[0] >= 1) {
        size_t elements = 1;
        for (int32_t d = 0; d < block[0]; ++d) elements *= static_cast<size_t>(block[1 + d] < 0 ? 0 : block[1 + d]);
        bytes = (1 + static_cast<size_t>(block[0])) * sizeof(int32_t) + elements * elementSize;
    }
    auto* fresh = static_cast<int32_t*>(allocate(static_cast<uint32_t>(bytes)));
    if (block)
        std::memcpy(fresh, block, bytes);
    else
        fresh[0] = 1;
    *list = fresh;
}

Value newText(std::string_view s) { return vel::newText(s, allocate); }

}  // namespace vel::win
