/*
 * Keeps a 1-based list of texts in one block from the runtime's allocator: two int32 words {1,
 * count}, then one pointer per text, each a copy the list owns. Every list starts on the shared
 * constant g_emptyList; append moves it onto a block of its own, and clear releases everything and
 * returns to the constant.
 */
#include "image/text_list.h"

#include <cstring>

#include "image/facade.h"

namespace vel {

namespace {
// The constant empty list; never written, never released.
int32_t g_emptyList[2] = {1, 0};

char* copyText(const std::string& s) {
    auto* p = static_cast<char*>(slots().allocate(static_cast<uint32_t>(s.size() + 1)));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}
// The text pointers start right after the two int32 header words.
char** elements(int32_t* block) { return reinterpret_cast<char**>(block + 2); }
}  // namespace

TextList::TextList() : block_(g_emptyList) {}

void TextList::check(int32_t i) const {
    if (i < 1) raise(kErrIndexBelow);
    if (i > count()) raise(kErrIndexAbove);
}

const char* TextList::at(int32_t i) const {
    check(i);
    return elements(block_)[i - 1];
}

void TextList::set(int32_t i, const std::string& s) {
    check(i);
    char*& slot = elements(block_)[i - 1];
    // The old text is released before its slot takes the new copy.
    slots().release(slot);
    slot = copyText(s);
}

void TextList::append(const std::string& s) {
    int32_t n = count();
    if (block_ == g_emptyList) {
        // The runtime turns the constant into a block of its own before it grows.
        Value args[2] = {integer(sizeof(char*)), pointer(&block_)};
        slots().auxiliary(kAuxPrepareList, 2, args);
        if (block_ == g_emptyList) {
            block_ = static_cast<int32_t*>(slots().allocate(2 * sizeof(int32_t)));
            block_[0] = 1;
            block_[1] = 0;
        }
    }
    // Grows by one pointer: with n = 2 and 4-byte pointers the block becomes 8 + 3 * 4 = 20 bytes.
    block_ = static_cast<int32_t*>(
        slots().resize(block_, static_cast<uint32_t>(2 * sizeof(int32_t) + (n + 1) * sizeof(char*))));
    block_[0] = 1;
    block_[1] = n + 1;
    elements(block_)[n] = copyText(s);
}

void TextList::clear() {
    // The constant is never released.
    if (block_ == g_emptyList) return;
    for (int32_t i = 0; i < count(); ++i) slots().release(elements(block_)[i]);
    slots().release(block_);
    block_ = g_emptyList;
}

}  // namespace vel
