// libFuzzer target: the SMTP reply reader, on whatever a server sends, cut
// anywhere. Replies are read until the reader refuses one; each reply it
// accepts is well formed and bounded, and every refusal says why in text
// that can be shown.
#include "fuzz/chunked_server.h"

using namespace vel::smtp;

namespace {
void check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkedServer server(data, size);
    Reply reply;
    std::string error;
    size_t replies = 0;
    while (readReply(server, reply, error)) {
        // A reply line is at least a code and its line end.
        check(++replies <= size / 4);
        check(!reply.lines.empty() && reply.lines.size() <= kMaxReplyLines);
        check(reply.code >= 100 && reply.code <= 599);
        const std::string& last = reply.lines.back();
        check(last.size() == 3 || last[3] == ' ');
        check(reply.code == std::stoi(last.substr(0, 3)));
        for (size_t i = 0; i + 1 < reply.lines.size(); ++i) check(reply.lines[i][3] == '-');
        // Longer lines are refused, though a line may end in the chunk that
        // went past the limit.
        for (const std::string& line : reply.lines) check(line.size() <= kMaxLineBytes + 1024);
    }
    check(!error.empty() && printable(error));
    check(server.writes.empty());
    return 0;
}
