// The outgoing mail service's SMTP client: the dialogue with the server and
// the message it carries, over any line transport (the socket in corelib.lbr,
// a scripted server in the tests). Failures come back as a short text that
// names the step and quotes the server's reply or the transport's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vel::smtp {

// The one time limit of a whole send, from the click to the server's last
// reply: name resolution, connection, TLS handshake and every reply share it.
// `clock` gives milliseconds and never goes back; it may be called from
// any thread.
class Deadline {
public:
    using Clock = std::function<uint64_t()>;
    Deadline(Clock clock, uint32_t budgetMs);

    // Milliseconds still left; 0 once the time has run out.
    uint32_t left() const;
    bool passed() const { return left() == 0; }
    // The failure detail of a send that ran out of time.
    std::string expired() const;

private:
    Clock clock_;
    uint64_t end_;
    uint32_t budgetMs_;
};

// The limit of a send when the program names none.
constexpr uint32_t kSendBudgetMs = 60000;

// A connected byte stream to the server. No call waits past the send's
// deadline; a failure says why in `error` (the time ran out, a closed
// connection, a socket error number, a refused certificate).
class Transport {
public:
    virtual ~Transport() = default;
    virtual bool write(const std::string& bytes, std::string& error) = 0;
    // The next line without its line end (CR LF, or a bare LF).
    virtual bool readLine(std::string& line, std::string& error) = 0;
    // Turns the connection into TLS once the server has accepted STARTTLS:
    // the handshake, then the server's certificate checked against the
    // system's trusted roots and the server's host name.
    virtual bool startTls(std::string& error) = 0;
};

// A transport that reads its lines from raw chunks: a subclass supplies the
// bytes, this class cuts them into lines, refuses endless ones and stops at
// the deadline.
class StreamTransport : public Transport {
public:
    explicit StreamTransport(Deadline deadline) : deadline_(std::move(deadline)) {}
    bool readLine(std::string& line, std::string& error) override;
    // Bytes that came in clear after the server's reply to STARTTLS would
    // pass for protected ones: such a server is refused.
    bool startTls(std::string& error) final;
    const Deadline& deadline() const { return deadline_; }

protected:
    // Up to `size` bytes into `buffer`, waiting `waitMs` at most (the time the
    // deadline leaves); `got` is 0 only on failure.
    virtual bool receive(char* buffer, size_t size, uint32_t waitMs, size_t& got, std::string& error) = 0;
    // The handshake and the check of the certificate; later reads and writes
    // go through TLS.
    virtual bool beginTls(std::string& error) = 0;

private:
    Deadline deadline_;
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
// server does not know it), STARTTLS and EHLO again when the server offers
// it, AUTH PLAIN or LOGIN as offered, MAIL FROM, RCPT TO, DATA, QUIT. Once
// STARTTLS is offered the mail goes through TLS or not at all. `localName` is
// what EHLO gives, e.g. "[127.0.0.1]".
// Returns "" once the server has accepted the mail, else the failure text.
std::string deliver(Transport& t, const std::string& localName, const Account& account, const Mail& mail);

}  // namespace vel::smtp
