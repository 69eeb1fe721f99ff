// The program's global text lists: one block {dims = 1, count, texts...}
// from the runtime's allocator, 1-based, growing by one element at a time.
// The empty list is the constant {1, 0} until the first element is added.
#pragma once

#include <cstdint>
#include <string>

namespace vel {

class TextList {
public:
    TextList();
    TextList(const TextList&) = delete;
    TextList& operator=(const TextList&) = delete;
    ~TextList() { clear(); }

    int32_t count() const { return block_[1]; }
    // Element i (1-based); raises runtime error 4 below 1 and 1 above count.
    const char* at(int32_t i) const;
    void set(int32_t i, const std::string& s);
    void append(const std::string& s);
    // Releases every text and returns to the constant empty list.
    void clear();

private:
    void check(int32_t i) const;
    int32_t* block_;
};

}  // namespace vel
