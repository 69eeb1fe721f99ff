// The mail service's socket: a bounded connect, bounded waits for each reply
// and each send, and the SMTP dialogue of runtime/smtp on top. A connect
// keeps the connection and the account; the next send uses and closes it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cstdio>
#include <memory>

#include "image/value.h"
#include "runtime/smtp/smtp.h"
#include "runtime/win/control.h"
#include "runtime/win/net_win.h"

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

timeval waitOf(DWORD ms) {
    timeval tv;
    tv.tv_sec = static_cast<long>(ms / 1000);
    tv.tv_usec = static_cast<long>(ms % 1000) * 1000;
    return tv;
}

class MailSocket : public smtp::StreamTransport {
public:
    MailSocket() = default;
    MailSocket(const MailSocket&) = delete;
    MailSocket& operator=(const MailSocket&) = delete;
    ~MailSocket() override {
        if (s_ != INVALID_SOCKET) closesocket(s_);
    }

    // Tries each address of `host` until one answers, all within `ms`.
    bool connect(const std::string& host, int32_t port, DWORD ms) {
        if (!winsockReady() || host.empty() || port <= 0 || port > 65535) return false;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
        DWORD start = GetTickCount();
        for (addrinfo* a = found; a && s_ == INVALID_SOCKET; a = a->ai_next) {
            DWORD spent = GetTickCount() - start;
            if (spent >= ms) break;
            SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (s == INVALID_SOCKET) continue;
            u_long nonBlocking = 1;
            ioctlsocket(s, FIONBIO, &nonBlocking);
            if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 || connected(s, ms - spent))
                s_ = s;
            else
                closesocket(s);
        }
        freeaddrinfo(found);
        return s_ != INVALID_SOCKET;
    }

    bool write(const std::string& bytes, std::string& error) override {
        size_t done = 0;
        while (done < bytes.size()) {
            int n = send(s_, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            int code = WSAGetLastError();
            if (code != WSAEWOULDBLOCK) {
                error = socketError(code);
                return false;
            }
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(s_, &ready);
            timeval tv = waitOf(kMailReplyMs);
            int r = select(0, nullptr, &ready, nullptr, &tv);
            if (r == 0) {
                error = "向服务器发送超时";
                return false;
            }
            if (r < 0) {
                error = socketError(WSAGetLastError());
                return false;
            }
        }
        return true;
    }

    // What EHLO names us by: our address on this connection, as a literal.
    std::string localName() const {
        sockaddr_storage local{};
        int size = sizeof local;
        char text[INET6_ADDRSTRLEN] = "";
        if (getsockname(s_, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
            if (local.ss_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&local)->sin_addr, text, sizeof text);
            else if (local.ss_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, text, sizeof text);
        }
        if (!*text) return "[127.0.0.1]";
        return local.ss_family == AF_INET6 ? std::string("[IPv6:") + text + "]" : std::string("[") + text + "]";
    }

protected:
    bool receive(char* buffer, size_t size, size_t& got, std::string& error) override {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(s_, &ready);
        timeval tv = waitOf(kMailReplyMs);
        int r = select(0, &ready, nullptr, nullptr, &tv);
        if (r == 0) {
            error = "等待服务器回应超时";
            return false;
        }
        if (r < 0) {
            error = socketError(WSAGetLastError());
            return false;
        }
        int n = recv(s_, buffer, static_cast<int>(size), 0);
        if (n == 0) {
            error = "服务器已断开连接";
            return false;
        }
        if (n < 0) {
            error = socketError(WSAGetLastError());
            return false;
        }
        got = static_cast<size_t>(n);
        return true;
    }

private:
    // A non-blocking connect in progress: done when writable, refused when
    // the exception set says so, given up after `ms`.
    static bool connected(SOCKET s, DWORD ms) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval tv = waitOf(ms);
        if (select(0, nullptr, &writable, &failed, &tv) <= 0 || !FD_ISSET(s, &writable)) return false;
        int error = 0;
        int size = sizeof error;
        return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
    }

    SOCKET s_ = INVALID_SOCKET;
};

struct Session {
    MailSocket socket;
    smtp::Account account;
};
std::unique_ptr<Session> g_session;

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

// The label that says "sending" must show before the handler blocks: paint
// what is waiting to be painted in every window of this thread.
BOOL CALLBACK paintNow(HWND h, LPARAM) {
    RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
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

Value arg(uint32_t argc, const Value* args, uint32_t i) { return i < argc && args ? args[i] : Value{}; }

}  // namespace

Value netCommand(uint32_t command, uint32_t argc, const Value* args) {
    if (command == kNetConnect) {
        g_session.reset();
        std::string host = textOf(arg(argc, args, 0));
        Value portArg = arg(argc, args, 1), wait = arg(argc, args, 4);
        int32_t port = portArg.type == kOmitted ? 25 : asInt(portArg);
        DWORD ms = wait.type == kOmitted || asInt(wait) <= 0 ? kMailConnectMs : static_cast<DWORD>(asInt(wait));
        serverOverride(host, port);
        EnumThreadWindows(GetCurrentThreadId(), paintNow, 0);
        auto session = std::make_unique<Session>();
        session->account = smtp::Account{textOf(arg(argc, args, 2)), textOf(arg(argc, args, 3))};
        if (!session->socket.connect(host, port, ms)) return logical(false);
        g_session = std::move(session);
        return logical(true);
    }
    if (command == kNetSend) {
        // Every mail has a connection of its own.
        std::unique_ptr<Session> session = std::move(g_session);
        if (!session) return newText("尚未连接发信服务器");
        smtp::Mail mail;
        mail.subject = textOf(arg(argc, args, 0));
        mail.body = textOf(arg(argc, args, 1));
        mail.to = textOf(arg(argc, args, 2));
        mail.from = textOf(arg(argc, args, 5));
        mail.date = dateNow();
        mail.messageId = smtp::messageId(uniqueId(), mail.from);
        return newText(smtp::deliver(session->socket, session->socket.localName(), session->account, mail));
    }
    return Value{};
}

}  // namespace vel::win
