// The mail service: its socket, with one deadline for the whole send, TLS
// after STARTTLS, and the SMTP dialogue of runtime/smtp on top. Connect and
// send each run on a thread of their own while the window's thread keeps
// its windows painted and refuses their input, as during a long run. A
// connect keeps the connection and the account; the next send uses and
// closes it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "image/value.h"
#include "runtime/args.h"
#include "runtime/smtp/smtp.h"
#include "runtime/win/control.h"
#include "runtime/win/handle.h"
#include "runtime/win/message_loop.h"
#include "runtime/win/net_win.h"
#include "runtime/win/tls_win.h"

namespace vel::win {

namespace {

std::string socketError(int code) { return "网络错误 " + std::to_string(code); }

bool winsockReady() {
    static bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

enum class Await { kRead, kWrite, kConnect };
enum class Ready { kYes, kTimeUp, kFailed };

// The one wait of the mail socket: until `s` can be read, written, or its
// connection attempt has ended, and no longer than the deadline allows.
// `code` is the socket error of a failure.
Ready waitFor(SOCKET s, Await what, const smtp::Deadline& deadline, int& code) {
    uint32_t ms = deadline.left();
    if (ms == 0) return Ready::kTimeUp;
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval tv;
    tv.tv_sec = static_cast<long>(ms / 1000);
    tv.tv_usec = static_cast<long>(ms % 1000) * 1000;
    int r = what == Await::kRead ? select(0, &ready, nullptr, nullptr, &tv)
                                 : select(0, nullptr, &ready, what == Await::kConnect ? &failed : nullptr, &tv);
    if (r == 0) return Ready::kTimeUp;
    if (r < 0) {
        code = WSAGetLastError();
        return Ready::kFailed;
    }
    if (what == Await::kConnect && (FD_ISSET(s, &failed) || !FD_ISSET(s, &ready))) {
        int size = sizeof code;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &size) != 0 || code == 0)
            code = WSAECONNREFUSED;
        return Ready::kFailed;
    }
    return Ready::kYes;
}

class MailSocket final : public smtp::StreamTransport, private ByteChannel {
public:
    explicit MailSocket(smtp::Deadline deadline) : StreamTransport(std::move(deadline)) {}

    // Tries each address of `host` until one answers, within the deadline.
    // Name resolution has no time limit of its own: the caller stops
    // waiting for this thread at the deadline.
    bool connect(const std::string& host, int32_t port) {
        if (!winsockReady() || host.empty() || port <= 0 || port > 65535) return false;
        host_ = host;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
        for (addrinfo* a = found; a && !s_.valid() && !deadline().passed(); a = a->ai_next) {
            Socket s(socket(a->ai_family, a->ai_socktype, a->ai_protocol));
            if (!s.valid()) continue;
            u_long nonBlocking = 1;
            ioctlsocket(s.get(), FIONBIO, &nonBlocking);
            int code = 0;
            if (::connect(s.get(), a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 ||
                (WSAGetLastError() == WSAEWOULDBLOCK &&
                 waitFor(s.get(), Await::kConnect, deadline(), code) == Ready::kYes))
                s_ = std::move(s);
        }
        freeaddrinfo(found);
        return s_.valid();
    }

    bool write(const std::string& bytes, std::string& error) override {
        return tls_ ? tls_->send(bytes.data(), bytes.size(), error) : sendAll(bytes.data(), bytes.size(), error);
    }

    // What EHLO names us by: our address on this connection, as a literal.
    std::string localName() const {
        sockaddr_storage local{};
        int size = sizeof local;
        char text[INET6_ADDRSTRLEN] = "";
        if (getsockname(s_.get(), reinterpret_cast<sockaddr*>(&local), &size) == 0) {
            if (local.ss_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&local)->sin_addr, text, sizeof text);
            else if (local.ss_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, text, sizeof text);
        }
        if (!*text) return "[127.0.0.1]";
        return local.ss_family == AF_INET6 ? std::string("[IPv6:") + text + "]" : std::string("[") + text + "]";
    }

protected:
    // The socket's waits read the deadline themselves, through TLS too.
    bool receive(char* buffer, size_t size, uint32_t, size_t& got, std::string& error) override {
        return tls_ ? tls_->receive(buffer, size, got, error) : receiveSome(buffer, size, got, error);
    }

    // The certificate is checked against the name the connection was made
    // to (VELLORIN_SMTP's, when it is set).
    bool beginTls(std::string& error) override {
        tls_ = std::make_unique<TlsClient>(static_cast<ByteChannel&>(*this));
        return tls_->handshake(host_, error);
    }

private:
    bool sendAll(const char* data, size_t size, std::string& error) override {
        size_t done = 0;
        while (done < size) {
            int n = send(s_.get(), data + done, static_cast<int>(size - done), 0);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            int code = WSAGetLastError();
            if (code == WSAEWOULDBLOCK) code = 0;
            Ready r = code ? Ready::kFailed : waitFor(s_.get(), Await::kWrite, deadline(), code);
            if (r != Ready::kYes) return failed(r, code, error);
        }
        return true;
    }

    bool receiveSome(char* buffer, size_t size, size_t& got, std::string& error) override {
        int code = 0;
        Ready r = waitFor(s_.get(), Await::kRead, deadline(), code);
        if (r != Ready::kYes) return failed(r, code, error);
        int n = recv(s_.get(), buffer, static_cast<int>(size), 0);
        if (n == 0) {
            error = "服务器已断开连接";
            return false;
        }
        if (n < 0) return failed(Ready::kFailed, WSAGetLastError(), error);
        got = static_cast<size_t>(n);
        return true;
    }

    bool failed(Ready r, int code, std::string& error) const {
        error = r == Ready::kTimeUp ? deadline().expired() : socketError(code);
        return false;
    }

    Socket s_;
    std::string host_;
    std::unique_ptr<TlsClient> tls_;
};

// One send: its deadline starts at the connect, the program's first call
// after the click.
struct Session {
    explicit Session(smtp::Deadline deadline) : socket(std::move(deadline)) {}
    MailSocket socket;
    smtp::Account account;
};
std::shared_ptr<Session> g_session;

uint64_t now() { return GetTickCount64(); }

// Runs `work` on a thread of its own and waits for it at most `ms`, while
// this thread paints its windows, keeps their timers and throws their input
// away (no program event runs meanwhile). False when the wait ran out: the
// work then ends alone, and owns what it uses.
bool runWhilePumping(std::function<void()> work, uint32_t ms) {
    struct Job {
        KernelHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        std::function<void()> work;
    };
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    if (!job->done) {
        job->work();
        return true;
    }
    std::thread([job] {
        try {
            job->work();
        } catch (...) {
            // The work's result keeps the failure it was given at the start.
        }
        SetEvent(job->done.get());
    }).detach();
    uint64_t end = now() + ms;
    HANDLE done = job->done.get();
    for (;;) {
        pumpMessages();
        uint64_t t = now();
        if (t >= end) return WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
        DWORD r = MsgWaitForMultipleObjectsEx(1, &done, static_cast<DWORD>(end - t), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (r == WAIT_OBJECT_0) return true;
        if (r == WAIT_FAILED) return WaitForSingleObject(done, static_cast<DWORD>(end - t)) == WAIT_OBJECT_0;
    }
}

// A send's waits all end at the deadline; the window's thread waits a
// moment longer for its failure, which names the step. (A connect has
// nothing to report but no, and is not waited for past the deadline: name
// resolution is the one wait that the deadline cannot end on its own.)
constexpr uint32_t kGraceMs = 1000;

// The server from VELLORIN_SMTP, when set, replaces the program's.
void serverOverride(std::string& host, int32_t& port) {
    char value[512];
    DWORD n = GetEnvironmentVariableA(kMailServerVariable, value, sizeof value);
    if (n == 0 || n >= sizeof value) return;
    std::string server(value, n);
    size_t colon = server.rfind(':');
    if (colon != std::string::npos && server.find(':') == colon) {
        int32_t p = std::atoi(server.c_str() + colon + 1);
        if (p > 0) port = p;
        server.resize(colon);
    }
    if (!server.empty()) host = server;
}

std::string dateNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    TIME_ZONE_INFORMATION zone;
    DWORD which = GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias + (which == TIME_ZONE_ID_DAYLIGHT   ? zone.DaylightBias
                             : which == TIME_ZONE_ID_STANDARD ? zone.StandardBias
                                                              : 0);
    return smtp::formatDate(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, -bias);
}

// Time, process, tick count and a serial: no two mails of one machine share it.
std::string uniqueId() {
    static unsigned long serial = 0;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[96];
    std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u.%lu.%lu.%lu", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount()), ++serial);
    return text;
}

}  // namespace

Value netCommand(uint32_t command, uint32_t argc, const Value* values) {
    Args args(argc, values);
    if (command == kNetConnect) {
        g_session.reset();
        std::string host = args.text(0);
        int32_t port = args.integer(1, 25);
        int32_t limit = args.integer(4);
        uint32_t budget = limit <= 0 ? smtp::kSendBudgetMs : static_cast<uint32_t>(limit);
        serverOverride(host, port);
        auto session = std::make_shared<Session>(smtp::Deadline(now, budget));
        session->account = smtp::Account{args.text(2), args.text(3)};
        auto connected = std::make_shared<bool>(false);
        uint32_t wait = session->socket.deadline().left();
        if (!runWhilePumping([session, host, port, connected] { *connected = session->socket.connect(host, port); },
                             wait) ||
            !*connected)
            return logical(false);
        g_session = std::move(session);
        return logical(true);
    }
    if (command == kNetSend) {
        // Every mail has a connection of its own.
        std::shared_ptr<Session> session = std::move(g_session);
        if (!session) return newText("尚未连接发信服务器");
        smtp::Mail mail;
        mail.subject = args.text(0);
        mail.body = args.text(1);
        mail.to = args.text(2);
        mail.from = args.text(5);
        mail.date = dateNow();
        mail.messageId = smtp::messageId(uniqueId(), mail.from);
        std::string timeUp = session->socket.deadline().expired();
        auto failure = std::make_shared<std::string>(timeUp);
        uint32_t wait = session->socket.deadline().left() + kGraceMs;
        if (!runWhilePumping(
                [session, mail, failure] {
                    *failure = smtp::deliver(session->socket, session->socket.localName(), session->account, mail);
                },
                wait))
            return newText(timeUp);
        return newText(*failure);
    }
    return Value{};
}

}  // namespace vel::win
