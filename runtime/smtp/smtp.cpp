// The SMTP dialogue and the message. Every wait is the transport's and ends
// at the send's deadline; this side bounds what it reads, so no server can
// keep a send going past its time, however slowly it answers.
#include "runtime/smtp/smtp.h"

#include <cstdio>
#include <initializer_list>

namespace vel::smtp {

namespace {

// What a failure text quotes of a server's line: control bytes blanked, cut
// short, and never in the middle of a double-byte character.
std::string quote(const std::string& line) {
    constexpr size_t kMax = 200;
    std::string out;
    for (size_t i = 0; i < line.size() && out.size() < kMax; ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        // 0x7F is no trail byte: a DEL after a lead byte is blanked as well.
        if (c >= 0x81 && c <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F) {
            if (out.size() + 2 > kMax) break;
            out += line[i];
            out += line[++i];
        } else {
            out += c < 0x20 || c == 0x7F || c >= 0x80 ? ' ' : line[i];
        }
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// An address goes into a command line and a header as it is: one that could
// end either early is refused.
bool plainAddress(const std::string& a) {
    if (a.empty()) return false;
    for (char c : a)
        if (c == '\r' || c == '\n' || c == '<' || c == '>' || c == '\0') return false;
    return true;
}

// The words of an EHLO reply's extension line, upper-cased; none for the
// first line, which only names the server.
std::vector<std::string> extensionWords(const std::string& line) {
    std::vector<std::string> out;
    std::string ext = upper(line.size() > 4 ? line.substr(4) : "");
    for (size_t pos = 0; pos < ext.size();) {
        size_t end = ext.find(' ', pos);
        if (end == std::string::npos) end = ext.size();
        if (end > pos) out.push_back(ext.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

bool offersStartTls(const Reply& ehlo) {
    for (size_t i = 1; i < ehlo.lines.size(); ++i) {
        std::vector<std::string> words = extensionWords(ehlo.lines[i]);
        if (!words.empty() && words[0] == "STARTTLS") return true;
    }
    return false;
}

// The authentication mechanisms an EHLO reply offers ("AUTH LOGIN PLAIN",
// or the older "AUTH=LOGIN").
std::vector<std::string> authMechanisms(const Reply& ehlo) {
    std::vector<std::string> out;
    for (size_t i = 1; i < ehlo.lines.size(); ++i) {
        std::vector<std::string> words = extensionWords(ehlo.lines[i]);
        if (words.empty()) continue;
        if (words[0].compare(0, 5, "AUTH=") == 0 && words[0].size() > 5)
            out.push_back(words[0].substr(5));
        else if (words[0] != "AUTH")
            continue;
        out.insert(out.end(), words.begin() + 1, words.end());
    }
    return out;
}

bool offers(const std::vector<std::string>& mechanisms, const char* name) {
    for (const std::string& m : mechanisms)
        if (m == name) return true;
    return false;
}

const char kGreeting[] = "等待服务器问候";
const char kHello[] = "问候服务器(EHLO/HELO)";
const char kStartTls[] = "建立加密连接(STARTTLS)";
const char kAuth[] = "身份验证(AUTH)";
const char kMailFrom[] = "指定发信人(MAIL FROM)";
const char kRcptTo[] = "指定收信人(RCPT TO)";
const char kData[] = "开始发送邮件(DATA)";
const char kContent[] = "发送邮件内容";

class Dialogue {
public:
    explicit Dialogue(Transport& t) : t_(t) {}

    const std::string& failure() const { return failure_; }

    bool fail(const char* step, const std::string& detail) {
        failure_ = std::string(step) + "失败: " + detail;
        return false;
    }

    // Reads a reply; true when it is of the class wanted (2 done, 3 go on).
    bool expect(const char* step, int replyClass, Reply& r) {
        std::string error;
        if (!readReply(t_, r, error)) return fail(step, error);
        if (r.code / 100 == replyClass) return true;
        return fail(step, quote(r.lines.back()));
    }

    bool command(const char* step, const std::string& line, int replyClass, Reply& r) {
        std::string error;
        if (!t_.write(line + "\r\n", error)) return fail(step, error);
        return expect(step, replyClass, r);
    }

    bool command(const char* step, const std::string& line, int replyClass) {
        Reply r;
        return command(step, line, replyClass, r);
    }

    // EHLO, or HELO when the server refuses EHLO outright; `ehlo` keeps the
    // extensions (none after HELO).
    bool hello(const std::string& localName, Reply& ehlo) {
        std::string error;
        if (!t_.write("EHLO " + localName + "\r\n", error)) return fail(kHello, error);
        if (!readReply(t_, ehlo, error)) return fail(kHello, error);
        if (ehlo.code / 100 == 2) return true;
        if (ehlo.code / 100 != 5) return fail(kHello, quote(ehlo.lines.back()));
        ehlo = Reply{};
        return command(kHello, "HELO " + localName, 2);
    }

    // STARTTLS when the server offers it, then EHLO again: what the server
    // offered in clear no longer counts. A refusal or a failed handshake
    // ends the send; nothing more goes out in clear.
    bool secure(const std::string& localName, Reply& ehlo) {
        if (!offersStartTls(ehlo)) return true;
        if (!command(kStartTls, "STARTTLS", 2)) return false;
        std::string error;
        if (!t_.startTls(error)) return fail(kStartTls, error);
        ehlo = Reply{};
        return command(kHello, "EHLO " + localName, 2, ehlo);
    }

    // A server that offers no authentication is asked nothing (a relay of
    // one's own); one that offers only mechanisms we lack is a failure.
    bool authenticate(const Account& a, const Reply& ehlo) {
        std::vector<std::string> mechanisms = authMechanisms(ehlo);
        if (a.user.empty() || mechanisms.empty()) return true;
        if (offers(mechanisms, "PLAIN")) {
            std::string token = base64(std::string(1, '\0') + a.user + std::string(1, '\0') + a.password);
            return command(kAuth, "AUTH PLAIN " + token, 2);
        }
        if (offers(mechanisms, "LOGIN")) {
            return command(kAuth, "AUTH LOGIN", 3) && command(kAuth, base64(a.user), 3) &&
                   command(kAuth, base64(a.password), 2);
        }
        std::string offered;
        for (const std::string& m : mechanisms) offered += (offered.empty() ? "" : " ") + m;
        return fail(kAuth, "服务器只提供 " + quote(offered) + " 方式");
    }

    bool content(const std::string& message) {
        std::string error;
        if (!t_.write(dotStuff(message), error)) return fail(kContent, error);
        Reply r;
        return expect(kContent, 2, r);
    }

    // The mail is sent once its content is accepted: what QUIT brings no
    // longer matters.
    void quit() {
        std::string error;
        Reply r;
        if (t_.write("QUIT\r\n", error)) readReply(t_, r, error);
    }

private:
    Transport& t_;
    std::string failure_;
};

}  // namespace

Deadline::Deadline(Clock clock, uint32_t budgetMs)
    : clock_(std::move(clock)), end_(clock_() + budgetMs), budgetMs_(budgetMs) {}

uint32_t Deadline::left() const {
    uint64_t now = clock_();
    return now >= end_ ? 0 : static_cast<uint32_t>(end_ - now);
}

std::string Deadline::expired() const { return "超过发信时限(" + std::to_string((budgetMs_ + 999) / 1000) + "秒)"; }

bool StreamTransport::startTls(std::string& error) {
    if (!pending_.empty()) {
        error = "服务器在同意加密之后又发来了未加密的内容";
        return false;
    }
    return beginTls(error);
}

bool StreamTransport::readLine(std::string& line, std::string& error) {
    for (;;) {
        size_t lf = pending_.find('\n');
        if (lf != std::string::npos) {
            line.assign(pending_, 0, lf);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending_.erase(0, lf + 1);
            return true;
        }
        if (pending_.size() > kMaxLineBytes) {
            error = "服务器回应的一行过长";
            return false;
        }
        uint32_t wait = deadline_.left();
        if (wait == 0) {
            error = deadline_.expired();
            return false;
        }
        char buffer[1024];
        size_t got = 0;
        if (!receive(buffer, sizeof buffer, wait, got, error)) return false;
        pending_.append(buffer, got);
    }
}

bool readReply(Transport& t, Reply& reply, std::string& error) {
    reply = Reply{};
    for (;;) {
        if (reply.lines.size() == kMaxReplyLines) {
            error = "服务器回应过长";
            return false;
        }
        std::string line;
        if (!t.readLine(line, error)) return false;
        bool wellFormed = line.size() >= 3 && line[0] >= '1' && line[0] <= '5' && isDigit(line[1]) &&
                          isDigit(line[2]) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        if (!wellFormed) {
            error = "服务器回应无法识别: " + quote(line);
            return false;
        }
        reply.lines.push_back(line);
        reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        if (line.size() == 3 || line[3] == ' ') return true;
    }
}

std::string base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string encodeSubject(const std::string& gbk) {
    // 42 bytes make 56 base64 digits: a word of 66 characters, so that even
    // the first line with "Subject: " stays within 76.
    constexpr size_t kWordBytes = 42;
    std::string out;
    size_t pos = 0;
    while (pos < gbk.size()) {
        size_t end = pos;
        while (end < gbk.size()) {
            auto c = static_cast<unsigned char>(gbk[end]);
            size_t n = c >= 0x81 && c <= 0xFE && end + 1 < gbk.size() ? 2 : 1;
            if (end + n - pos > kWordBytes) break;
            end += n;
        }
        if (!out.empty()) out += "\r\n ";
        out += "=?GBK?B?" + base64(gbk.substr(pos, end - pos)) + "?=";
        pos = end;
    }
    return out;
}

std::string formatDate(int year, int month, int day, int hour, int minute, int second, int offsetMinutes) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) month = 1;
    // Days since 1970-01-01 (a Thursday), by the civil-calendar formula.
    int y = year - (month <= 2 ? 1 : 0);
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = static_cast<long>(era) * 146097 + doe - 719468;
    int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 0 Sunday
    char sign = offsetMinutes < 0 ? '-' : '+';
    int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[weekday], day,
                  kMonths[month - 1], year, hour, minute, second, sign, offset / 60, offset % 60);
    return text;
}

std::string messageId(const std::string& unique, const std::string& from) {
    size_t at = from.rfind('@');
    std::string domain = at == std::string::npos || at + 1 == from.size() ? "localhost" : from.substr(at + 1);
    return "<" + unique + "@" + domain + ">";
}

std::string composeMessage(const Mail& m) {
    std::string out;
    out += "From: " + m.from + "\r\n";
    out += "To: " + m.to + "\r\n";
    out += "Subject: " + encodeSubject(m.subject) + "\r\n";
    out += "Date: " + m.date + "\r\n";
    out += "Message-ID: " + m.messageId + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=GBK\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    std::string body = base64(m.body);
    for (size_t pos = 0; pos < body.size(); pos += 76) out += body.substr(pos, 76) + "\r\n";
    return out;
}

std::string dotStuff(const std::string& message) {
    std::string out;
    out.reserve(message.size() + 8);
    bool lineStart = true;
    for (size_t i = 0; i < message.size(); ++i) {
        if (lineStart && message[i] == '.') out += '.';
        out += message[i];
        lineStart = message[i] == '\n' && i > 0 && message[i - 1] == '\r';
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out + ".\r\n";
}

std::string deliver(Transport& t, const std::string& localName, const Account& account, const Mail& mail) {
    Dialogue d(t);
    if (!plainAddress(mail.from)) return std::string(kMailFrom) + "失败: 发信人地址无效";
    if (!plainAddress(mail.to)) return std::string(kRcptTo) + "失败: 收信人地址无效";
    Reply greeting, ehlo;
    bool sent = d.expect(kGreeting, 2, greeting) && d.hello(localName, ehlo) && d.secure(localName, ehlo) &&
                d.authenticate(account, ehlo) && d.command(kMailFrom, "MAIL FROM:<" + mail.from + ">", 2) &&
                d.command(kRcptTo, "RCPT TO:<" + mail.to + ">", 2) && d.command(kData, "DATA", 3) &&
                d.content(composeMessage(mail));
    if (!sent) return d.failure();
    d.quit();
    return "";
}

}  // namespace vel::smtp
