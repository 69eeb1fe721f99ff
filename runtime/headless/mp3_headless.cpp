// The MP3 library of the headless runtime: tags parsed from the files' bytes
// by the same parser as corelib.lbr, plays recorded.
#include <cstring>

#include "image/value.h"
#include "runtime/headless/allocator.h"
#include "runtime/headless/impl.h"
#include "runtime/id3/tag_file.h"

namespace vel::headless {

namespace {

// The host has no code page 936: ASCII passes, everything else is what
// Windows gives a character without a GBK spelling. Tests that need Chinese
// tag texts write them as GBK bytes in encoding 0.
std::string asciiToGbk(const char16_t* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

char* fieldText(const std::string& s) {
    auto* p = static_cast<char*>(memory::allocate(static_cast<uint32_t>(s.size() + 1), Runtime::current()));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

template <class Record>
void fill(char** out, const Record& record) {
    for (size_t i = 0; i < record.size(); ++i) out[i] = fieldText(record[i]);
}

}  // namespace

Value mp3Command(Files& files, uint32_t command, const Args& a, std::vector<std::string>& plays) {
    std::string path = a.text(0);
    auto** record = a.address<char*>(1);
    std::string data;
    if (!files.read(path, data)) data.clear();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    switch (command) {
        case kMp3ReadV1: {
            if (!record) throw std::logic_error("headless runtime: a tag read without its record");
            size_t tail = std::min(data.size(), id3::v1TagSize);
            id3::V1Record r = id3::readV1(bytes + data.size() - tail, tail, asciiToGbk);
            fill(record, r);
            return logical(tail == id3::v1TagSize && data.compare(data.size() - tail, 3, "TAG") == 0);
        }
        case kMp3ReadV2: {
            if (!record) throw std::logic_error("headless runtime: a tag read without its record");
            size_t head = id3::v2ReadLength(bytes, data.size(), data.size());
            fill(record, id3::readV2(bytes, head, asciiToGbk));
            return logical(head > 0);
        }
        case kMp3Play: plays.push_back(path); return logical(files.exists(path));
        default: throw std::logic_error("headless runtime: MP3 command " + std::to_string(command));
    }
}

}  // namespace vel::headless
