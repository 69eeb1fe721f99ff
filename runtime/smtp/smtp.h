// The outgoing mail service's SMTP client: the dialogue with the server and
// the message it carries, over any line transport (the socket in corelib.lbr,
// a scripted server in the tests). Failures come back as a short text that
// names the step and quotes the server's reply or the transport's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vel::smtp {

// A connected byte stream to the server. Each call blocks for one bounded
// wait at most; a failure says why in `error` (a time-out, a closed
// connection, a socket error number).
class Transport {
public:
    virtual ~Transport() = default;
    virtual bool write(const std::string& bytes, std::string& error) = 0;
    // The next line without its line end (CR LF, or a bare LF).
    virtual bool readLine(std::string& line, std::string& error) = 0;
};

// A transport that reads its lines from raw chunks: a subclass supplies the
// bytes, this class cuts them into lines and refuses endless ones.
class StreamTransport : public Transport {
public:
    bool readLine(std::string& line, std::string& error) override;

protected:
    // Up to `size` bytes into `buffer`; `got` is 0 only on failure.
    virtual bool receive(char* buffer, size_t size, size_t& got, std::string& error) = 0;

private:
    std::string pending_;
};

// Longest reply line accepted; the standard allows 512 bytes with its end.
constexpr size_t kMaxLineBytes = 4096;
// Most lines in one reply: a server that never ends a reply cannot keep the
// client reading forever.
constexpr size_t kMaxReplyLines = 200;

struct Reply {
    int code = 0;
    std::vector<std::string> lines;  // as the server sent them, code included
};

// Reads one reply, multi-line ones ("250-..." up to "250 ..."). False on a
// transport failure or a line that is no reply; `error` says which.
bool readReply(Transport& t, Reply& reply, std::string& error);

struct Account {
    std::string user;  // empty: no authentication
    std::string password;
};

struct Mail {
    std::string from;  // bare addresses, no angle brackets
    std::string to;
    std::string subject;    // GBK
    std::string body;       // GBK
    std::string date;       // a Date header value, see formatDate
    std::string messageId;  // "<...>", see messageId
};

std::string base64(const std::string& bytes);
// The subject as "=?GBK?B?...?=" words of at most 75 characters, folded onto
// continuation lines; a double-byte character is never cut between words.
// The empty subject stays empty.
std::string encodeSubject(const std::string& gbk);
// "Sat, 12 Dec 2026 21:49:10 +0800": local time and its offset from UTC.
std::string formatDate(int year, int month, int day, int hour, int minute, int second, int offsetMinutes);
// "<unique@domain>", the domain taken from the sender's address.
std::string messageId(const std::string& unique, const std::string& from);
// Headers and the base64 body, lines ending in CR LF.
std::string composeMessage(const Mail& m);
// A "." at the start of a line doubled, then the end-of-data line.
std::string dotStuff(const std::string& message);

// The whole dialogue on a connected transport: greeting, EHLO (HELO when the
// server does not know it), AUTH PLAIN or LOGIN as offered, MAIL FROM, RCPT
// TO, DATA, QUIT. `localName` is what EHLO gives, e.g. "[127.0.0.1]".
// Returns "" once the server has accepted the mail, else the failure text.
std::string deliver(Transport& t, const std::string& localName, const Account& account, const Mail& mail);

}  // namespace vel::smtp
