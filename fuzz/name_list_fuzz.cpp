// libFuzzer target: the name list's splitter, over any file a user picks.
// The lines hold no CR LF, and joined again with CR LF they give the text
// back, the final CR LF aside.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = vel::gbk::splitLines(text);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("\r\n") != std::string::npos) std::abort();
        joined += (i ? "\r\n" : "") + lines[i];
    }
    const bool finalLineEnd = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    if (finalLineEnd) joined += "\r\n";
    if (joined != text) std::abort();
    // The empty remainder after a final CR LF is no line; the empty text has none.
    if (text.empty() != lines.empty()) std::abort();
    return 0;
}
