#include "text/name_order.h"

#include "text/gbk.h"
#include "text/names.h"

namespace vel::names {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of a name as the order compares them, a byte at a time,
// each byte as an unsigned value:
// - a digit run: the byte '0', its count of significant digits (two bytes,
//   high first), then those digits;
// - "." as 1, below every byte a name may hold;
// - an ASCII letter in lower case; a double-byte character, its trail folded;
// - then one 0, below everything, ending the name.
// Two names whose bytes agree so far have their runs in the same places, so
// count bytes only ever meet count bytes, and the ends meet each other.
class OrderBytes {
public:
    explicit OrderBytes(std::string_view name) : s_(name) {}

    // The next byte; -1 after the end's 0.
    int next() {
        if (headerLeft_ > 0) return header_[3 - headerLeft_--];
        if (digit_ < digitsEnd_) return static_cast<unsigned char>(s_[digit_++]);
        runStarted_ = false;
        if (pos_ >= s_.size()) {
            if (ended_) return -1;
            ended_ = true;
            return kEnd;
        }
        char c = s_[pos_];
        if (isDigit(c)) return startRun();
        auto u = static_cast<unsigned char>(c);
        if (gbk::isLead(u) && pos_ + 1 < s_.size()) {
            header_[2] = foldTrail(u, static_cast<unsigned char>(s_[pos_ + 1]));
            headerLeft_ = 1;
            pos_ += 2;
            return u;
        }
        ++pos_;
        if (c == '.') return kDot;
        if (c >= 'A' && c <= 'Z') return u - 'A' + 'a';
        return u;
    }

    // The leading zeros of the run whose '0' byte next() just gave; -1 when
    // that byte started none.
    int runZeros() const { return runStarted_ ? zeros_ : -1; }

private:
    static constexpr int kEnd = 0, kRun = '0', kDot = 1;

    int startRun() {
        size_t end = pos_;
        while (end < s_.size() && isDigit(s_[end])) ++end;
        size_t first = pos_;
        while (first < end && s_[first] == '0') ++first;
        zeros_ = static_cast<int>(first - pos_);
        size_t count = end - first;
        header_[1] = static_cast<int>(count >> 8 & 0xFF);
        header_[2] = static_cast<int>(count & 0xFF);
        headerLeft_ = 2;
        digit_ = first;
        digitsEnd_ = end;
        pos_ = end;
        runStarted_ = true;
        return kRun;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int header_[3] = {0, 0, 0};
    int headerLeft_ = 0;  // bytes of header_ still to give, its last ones
    size_t digit_ = 0, digitsEnd_ = 0;
    int zeros_ = 0;
    bool runStarted_ = false, ended_ = false;
};

// Compares the characters; `zeros` gets the tie-break of the leading zeros
// (negative when `a` has more in the first run where they differ).
int compareBytes(std::string_view a, std::string_view b, int& zeros) {
    OrderBytes x(a), y(b);
    zeros = 0;
    for (;;) {
        int p = x.next(), q = y.next();
        if (p != q) return p < q ? -1 : 1;
        if (p < 0) return 0;
        if (zeros == 0 && x.runZeros() != y.runZeros()) zeros = x.runZeros() > y.runZeros() ? -1 : 1;
    }
}

constexpr int kHeadBytes = 16;

// Takes bytes into `head` (kHeadBytes of them, high first) while it has room.
void take(OrderBytes& bytes, unsigned char* head, int& filled) {
    for (int b; filled < kHeadBytes && (b = bytes.next()) >= 0;) head[filled++] = static_cast<unsigned char>(b);
}

}  // namespace

int compareInOrder(std::string_view a, std::string_view b) {
    int zeros;
    if (int c = compareBytes(a, b, zeros)) return c;
    if (zeros) return zeros;
    return a.compare(b);
}

int compareCharacters(std::string_view a, std::string_view b) {
    int zeros;
    return compareBytes(a, b, zeros);
}

OrderHead orderHead(std::string_view name) { return orderHead(name, {}); }

OrderHead orderHead(std::string_view first, std::string_view second) {
    unsigned char bytes[kHeadBytes] = {};
    int filled = 0;
    OrderBytes a(first);
    take(a, bytes, filled);
    if (!second.empty()) {
        OrderBytes b(second);
        take(b, bytes, filled);
    }
    OrderHead head;
    for (int i = 0; i < 8; ++i) {
        head.high = head.high << 8 | bytes[i];
        head.low = head.low << 8 | bytes[8 + i];
    }
    return head;
}

}  // namespace vel::names
