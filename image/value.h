// Values as they cross the service boundary: building and reading the
// {low, high, type} triples, and the one block layout of byte arrays. The
// program and both runtimes use these, so the two sides cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "image/contract.h"

namespace vel {

// ---- building and reading values --------------------------------------------

Value omitted();
Value logical(bool b);
Value integer(int32_t i);
Value text(const char* s);  // borrowed: the callee copies what it keeps
Value text(const std::string& s);
Value bytes(const void* block);  // a byte array block, see below
Value dateTime(double d);
Value pointer(const void* p, uint32_t type = kInteger);

double asDouble(const Value& v);
bool asBool(const Value& v);
int32_t asInt(const Value& v);
// The text a text value carries; "" for null and for any other type.
std::string textOf(const Value& v);

// ---- byte arrays ----------------------------------------------------------------
// One block: {dimensions = 1, byte count, bytes...}.

constexpr size_t kByteArrayHeader = 8;
// Writes the header and `n` bytes of `data` into `block`, which has room for
// kByteArrayHeader + n bytes.
void fillByteArray(void* block, const void* data, size_t n);
std::vector<uint8_t> makeByteArray(const std::string& data);
// The bytes of a block, not copied; empty for null or a block of another shape.
std::string_view byteArrayData(const void* block);
inline std::string_view byteArrayData(const Value& v) { return byteArrayData(reinterpret_cast<const void*>(v.low)); }

// A runtime's allocator (slot 6): texts and byte arrays it returns are made
// with it, and the program releases them through slot 8.
using Allocator = void*(VEL_CALL*)(uint32_t size);
Value newText(std::string_view s, Allocator allocate);
Value newBytes(const void* data, size_t n, Allocator allocate);

// ---- found entries --------------------------------------------------------------
// A search hands the program many directory entries in one byte array. Per
// entry: its size (4 bytes), its modified date-time (the 8 bytes of the
// double), its attributes (4 bytes), then its NUL-terminated name. Both sides
// are one process, so the numbers are in its own byte order.

void appendFound(std::string& bytes, std::string_view name, const FoundEntry& entry);
// Reads the entry at `at` and moves `at` past it; false at the end of the
// bytes and at an entry cut short.
bool readFound(std::string_view bytes, size_t& at, std::string_view& name, FoundEntry& entry);

// ---- rows for a report list ----------------------------------------------------
// A listing hands the list many rows in one byte array. Per row: its picture
// (one byte: 0 file, 1 folder), its cell count (one byte), then that many
// NUL-terminated texts, first column first.

class RowBlock {
public:
    RowBlock() : data_(kByteArrayHeader, '\0') {}
    void add(int32_t image, const char* const* cells, int count);
    void add(int32_t image, std::initializer_list<const char*> cells) {
        add(image, cells.begin(), static_cast<int>(cells.size()));
    }
    int32_t rows() const { return rows_; }
    size_t size() const { return data_.size() - kByteArrayHeader; }
    // The byte array, valid until the next add or clear.
    const void* block();
    void clear();

private:
    std::string data_;
    int32_t rows_ = 0;
};

// Calls row(image, cells, count) for each row of a block's bytes, where
// cells[i] is a text inside the bytes. Returns false at the first malformed
// row; the rows before it have been handed over.
template <typename Row>
bool forEachRow(std::string_view bytes, Row row) {
    constexpr int kMostCells = 255;
    std::string_view cells[kMostCells];
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2) return false;
        int32_t image = static_cast<uint8_t>(bytes[at]);
        int count = static_cast<uint8_t>(bytes[at + 1]);
        at += 2;
        for (int i = 0; i < count; ++i) {
            size_t end = bytes.find('\0', at);
            if (end == std::string_view::npos) return false;
            cells[i] = bytes.substr(at, end - at);
            at = end + 1;
        }
        row(image, cells, count);
    }
    return true;
}

}  // namespace vel
