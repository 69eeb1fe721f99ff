// libFuzzer target: a file's bytes through both ID3 readers, as the reader
// gets them (the first bytes for version 2, the last 128 for version 1).
#include <cstdint>
#include <cstdlib>

#include "runtime/id3/id3.h"
#include "tests/native/id3/table_gbk.h"

using namespace vel::id3;

namespace {

// A field is never longer than two GBK bytes per byte of input: no text
// comes from anywhere but the input.
template <typename Record>
void checkBounded(const Record& record, size_t size) {
    for (const std::string& field : record)
        if (field.size() > 2 * size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkBounded(readV1(data, size, test::tableToGbk), size);
    checkBounded(readV2(data, size, test::tableToGbk), size);
    // The reader's own read of the tag: no more than the tag spans.
    const size_t length = v2TagLength(data, size);
    if (length != 0 && length < size) checkBounded(readV2(data, length, test::tableToGbk), length);
    if (size > 0) {
        const std::string text = textToGbk(data[0] & 3, data + 1, size - 1, test::tableToGbk);
        if (text.size() > 2 * size) std::abort();
    }
    return 0;
}
