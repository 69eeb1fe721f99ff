/*
 * Builds and reads the {low, high, type} values passed across the service boundary, and lays out
 * the blocks they point to. Byte arrays are one block behind an 8-byte header {1, count}; newText
 * and newBytes take their memory from a runtime allocator. Search results travel as packed records
 * that appendFound writes and readFound reads back. RowBlock gathers listing rows and fills in its
 * header only when block is called.
 */
#include "image/value.h"

#include <cstring>

namespace vel {

Value omitted() { return Value{}; }
Value logical(bool b) { return Value{b ? 1u : 0u, 0, kLogical}; }
// -1 is stored as 0xFFFFFFFF, and asInt turns it back into -1.
Value integer(int32_t i) { return Value{static_cast<uintptr_t>(static_cast<uint32_t>(i)), 0, kInteger}; }
Value text(const char* s) { return Value{reinterpret_cast<uintptr_t>(s), 0, kText}; }
Value text(const std::string& s) { return text(s.c_str()); }
Value bytes(const void* block) { return Value{reinterpret_cast<uintptr_t>(block), 0, kByteArray}; }
Value pointer(const void* p, uint32_t type) { return Value{reinterpret_cast<uintptr_t>(p), 0, type}; }

Value dateTime(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // The low 32 bits of the double go to low and the upper 32 bits to high; asDouble joins them
    // in that order.
    return Value{static_cast<uintptr_t>(static_cast<uint32_t>(bits)), static_cast<uint32_t>(bits >> 32), kDateTime};
}

double asDouble(const Value& v) {
    uint64_t bits = (static_cast<uint64_t>(v.high) << 32) | static_cast<uint32_t>(v.low);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
bool asBool(const Value& v) { return static_cast<uint32_t>(v.low) != 0; }
int32_t asInt(const Value& v) { return static_cast<int32_t>(static_cast<uint32_t>(v.low)); }

std::string textOf(const Value& v) {
    const char* p = reinterpret_cast<const char*>(v.low);
    return v.type == kText && p ? std::string(p) : std::string();
}

void fillByteArray(void* block, const void* data, size_t n) {
    int32_t header[2] = {1, static_cast<int32_t>(n)};
    std::memcpy(block, header, kByteArrayHeader);
    if (n) std::memcpy(static_cast<char*>(block) + kByteArrayHeader, data, n);
}

std::vector<uint8_t> makeByteArray(const std::string& data) {
    std::vector<uint8_t> block(kByteArrayHeader + data.size());
    fillByteArray(block.data(), data.data(), data.size());
    return block;
}

std::string_view byteArrayData(const void* block) {
    if (!block) return {};
    int32_t header[2];
    std::memcpy(header, block, kByteArrayHeader);
    // A dimension word other than 1, or a count of zero or less, gives an empty view, so an empty
    // array reads like a malformed one.
    if (header[0] != 1 || header[1] <= 0) return {};
    return std::string_view(static_cast<const char*>(block) + kByteArrayHeader, static_cast<size_t>(header[1]));
}

Value newText(std::string_view s, Allocator allocate) {
    auto* p = static_cast<char*>(allocate(static_cast<uint32_t>(s.size() + 1)));
    // The copy is skipped for an empty view, whose data may be null; the terminator is written
    // either way.
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    return text(p);
}

Value newBytes(const void* data, size_t n, Allocator allocate) {
    void* block = allocate(static_cast<uint32_t>(kByteArrayHeader + n));
    fillByteArray(block, data, n);
    return bytes(block);
}

namespace {
// There are 16 bytes of numbers before each name, so an entry named "a.txt" takes 16 + 5 + 1 = 22
// bytes.
constexpr size_t kFoundNumbers = sizeof(int32_t) + sizeof(double) + sizeof(uint32_t);
}

void appendFound(std::string& bytes, std::string_view name, const FoundEntry& entry) {
    char numbers[kFoundNumbers];
    std::memcpy(numbers, &entry.size, 4);
    std::memcpy(numbers + 4, &entry.modified, 8);
    std::memcpy(numbers + 12, &entry.attributes, 4);
    bytes.append(numbers, kFoundNumbers).append(name).push_back('\0');
}

bool readFound(std::string_view bytes, size_t& at, std::string_view& name, FoundEntry& entry) {
    // Fails unless all 16 number bytes are present and a NUL follows them.
    if (at >= bytes.size() || bytes.size() - at < kFoundNumbers) return false;
    size_t end = bytes.find('\0', at + kFoundNumbers);
    if (end == std::string_view::npos) return false;
    const char* p = bytes.data() + at;
    std::memcpy(&entry.size, p, 4);
    std::memcpy(&entry.modified, p + 4, 8);
    std::memcpy(&entry.attributes, p + 12, 4);
    name = bytes.substr(at + kFoundNumbers, end - at - kFoundNumbers);
    at = end + 1;
    return true;
}

void RowBlock::add(int32_t image, const char* const* cells, int count) {
    data_.push_back(static_cast<char>(image));
    data_.push_back(static_cast<char>(count));
    // A null cell becomes an empty text, so the row still holds count terminated texts.
    for (int i = 0; i < count; ++i) data_.append(cells[i] ? cells[i] : "", std::strlen(cells[i] ? cells[i] : "") + 1);
    ++rows_;
}

const void* RowBlock::block() {
    int32_t header[2] = {1, static_cast<int32_t>(size())};
    // The header is written here, not in add, since the byte count changes with every row.
    std::memcpy(&data_[0], header, kByteArrayHeader);
    return data_.data();
}

void RowBlock::clear() {
    // Keeps the 8 header bytes so that block can write into them again.
    data_.resize(kByteArrayHeader);
    rows_ = 0;
}

}  // namespace vel
