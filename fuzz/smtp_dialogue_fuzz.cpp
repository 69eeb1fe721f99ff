// libFuzzer target: the whole SMTP dialogue against a server that answers
// with the fuzzer's bytes, cut anywhere. It ends; what the client writes is
// its own commands, one line each, and nothing of the server's; a failure is
// text that can be shown; and a mail counts as sent only after its content
// went out whole and the server accepted it.
#include "fuzz/chunked_server.h"

using namespace vel::smtp;

namespace {
void check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkedServer server(data, size);
    Mail mail{"me@example.com", "you@example.com", "主题", "正文\r\n.\r\n", "Sat, 12 Dec 2026 21:49:10 +0800",
              "<1@example.com>"};
    const std::string content = dotStuff(composeMessage(mail));
    const std::string failure = deliver(server, "[127.0.0.1]", Account{"user", "secret"}, mail);
    check(printable(failure));
    // EHLO, HELO, STARTTLS, EHLO, three for AUTH LOGIN, MAIL, RCPT, DATA,
    // content, QUIT.
    check(server.writes.size() <= 12);
    bool contentSent = false;
    for (const std::string& w : server.writes) {
        if (w == content) {
            contentSent = true;
            continue;
        }
        check(w.size() >= 2 && w.compare(w.size() - 2, 2, "\r\n") == 0);
        check(w.find_first_of("\r\n") == w.size() - 2);
    }
    if (failure.empty()) check(contentSent);
    return 0;
}
