// A server for the SMTP fuzz targets: what it sends is the fuzzer's input,
// cut into chunks of sizes the input's first bytes choose, so that lines and
// replies are split wherever a real network might split them. What the
// client writes is kept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/smtp/smtp.h"

class ChunkedServer : public vel::smtp::StreamTransport {
public:
    // The first byte says how many chunk sizes follow (its low four bits) and
    // whether a TLS handshake succeeds (its high bit); the rest is sent. The
    // clock moves a millisecond at every reading and never reaches the end of
    // a send's time: the input alone decides how the dialogue goes.
    ChunkedServer(const uint8_t* data, size_t size)
        : StreamTransport(vel::smtp::Deadline([this] { return ++now_; }, vel::smtp::kSendBudgetMs)),
          tlsWorks_(size > 0 && (data[0] & 0x80)) {
        size_t n = size > 0 ? std::min<size_t>(data[0] & 0x0F, size - 1) : 0;
        cuts_.assign(data + (size > 0 ? 1 : 0), data + (size > 0 ? 1 : 0) + n);
        size_t start = size > 0 ? 1 + n : 0;
        stream_.assign(reinterpret_cast<const char*>(data) + start, size - start);
    }

    bool write(const std::string& bytes, std::string&) override {
        writes.push_back(bytes);
        return true;
    }

    std::vector<std::string> writes;

protected:
    bool beginTls(std::string& error) override {
        if (!tlsWorks_) error = "证书无效";
        return tlsWorks_;
    }
    bool receive(char* buffer, size_t size, uint32_t, size_t& got, std::string& error) override {
        got = 0;
        if (at_ >= stream_.size()) {
            error = "连接已关闭";
            return false;
        }
        size_t chunk = cuts_.empty() ? size : 1 + cuts_[turn_++ % cuts_.size()];
        got = std::min({chunk, size, stream_.size() - at_});
        std::memcpy(buffer, stream_.data() + at_, got);
        at_ += got;
        return true;
    }

private:
    std::vector<uint8_t> cuts_;
    std::string stream_;
    size_t at_ = 0, turn_ = 0;
    uint64_t now_ = 0;
    bool tlsWorks_;
};

// What the user may be shown: no control byte.
inline bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
