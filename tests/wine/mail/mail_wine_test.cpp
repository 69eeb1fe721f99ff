// The mail service of corelib.lbr against real SMTP servers on the loopback
// (run.sh starts them): what arrives decodes to the bytes sent, in clear and
// through STARTTLS; certificates the client must refuse; a refused login, a
// closed port; servers too slow for the send's time limit; and the window
// that keeps painting while a send waits.
#include <gtest/gtest.h>

#include <windows.h>

#include <wincrypt.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "image/facade.h"
#include "runtime/win/net_win.h"
#include "runtime/win/runtime.h"

namespace vel::win {
namespace {

const char kUser[] = "vlfeed";
const char kPassword[] = "Vf3k9Qz7p";
const char kFrom[] = "vlfeed@vlmx.net";
const char kTo[] = "vellorin@vlmx.net";
const char kLoopback[] = "127.0.0.1";
// The name the test certificates are made for.
const char kLocalhost[] = "localhost";

int32_t port(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::atoi(value) : 0;
}

// A file the servers keep, read through Wine's Z: drive.
std::string kept(const std::string& name) {
    const char* dir = std::getenv("VEL_MAIL_DIR");
    std::string path = std::string("Z:") + (dir ? dir : "") + "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing " + name + ">";
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Connects as the program does, but with the send's time limit given: the
// program gives none, which means 60 seconds.
bool connect(const std::string& host, int32_t port, uint32_t limitMs, const char* password = kPassword) {
    Value args[] = {text(host), integer(port), text(kUser), text(password), integer(static_cast<int32_t>(limitMs))};
    return asBool(netCommand(kNetConnect, 5, args));
}

// The test CA, trusted the way a user trusts their own relay's CA: in the
// current user's root store. It is taken out again when the tests end.
class TrustedTestCa : public ::testing::Environment {
public:
    void SetUp() override {
        std::string der = kept("ca.der");
        store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "ROOT");
        ASSERT_NE(store_, nullptr) << GetLastError();
        ASSERT_TRUE(
            CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                             static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added_))
            << GetLastError();
        // A system store keeps its changes to itself until they are committed.
        ASSERT_TRUE(CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr)) << GetLastError();
    }
    void TearDown() override {
        if (added_) CertDeleteCertificateFromStore(added_);
        if (store_) CertCloseStore(store_, 0);
    }

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT added_ = nullptr;
};
::testing::Environment* const kTrustedTestCa = ::testing::AddGlobalTestEnvironment(new TrustedTestCa);

class MailService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(port("VEL_SMTP_PORT"), 0) << "run.sh starts the servers";
        fillSlots(slots_);
        bindSlots(&slots_);
        SetEnvironmentVariableA(kMailServerVariable, nullptr);
    }
    ServiceSlots slots_{};
};

TEST_F(MailService, ChineseSubjectAndBodyArriveAsTheBytesSent) {
    const std::string subject = "反馈:文件更名很好用 " + std::string(30, 'x') + " 再来一段比较长的中文标题";
    const std::string body = "你好,\r\n.\r\n这一行之前是一个点.\r\n運表\\|\r\n\r\n发信人地址:me@example.org";
    struct Row {
        const char* what;
        const char* host;
        const char* portVariable;
    };
    const Row rows[] = {
        {"PLAIN offered", kLoopback, "VEL_SMTP_PORT"},
        {"LOGIN only", kLoopback, "VEL_SMTP_LOGIN_PORT"},
        {"STARTTLS required before AUTH", kLocalhost, "VEL_SMTP_TLS_PORT"},
    };
    int n = 0;
    for (const Row& r : rows) {
        ASSERT_TRUE(rt::mailConnect(r.host, port(r.portVariable), kUser, kPassword)) << r.what;
        EXPECT_EQ(rt::mailSend(subject, body, kTo, kFrom), "") << r.what;
        std::string mail = std::to_string(++n);
        EXPECT_EQ(kept(mail + ".subject"), subject) << r.what;
        EXPECT_EQ(kept(mail + ".body"), body) << r.what;
        EXPECT_EQ(kept(mail + ".charset"), "gbk") << r.what;
        EXPECT_EQ(kept(mail + ".envelope"), std::string(kFrom) + "\n" + kTo + "\n") << r.what;
        std::string raw = kept(mail + ".eml");
        for (const char* header : {"\r\nDate: ", "\r\nMessage-ID: <", "\r\nMIME-Version: 1.0\r\n"})
            EXPECT_NE(raw.find(header), std::string::npos) << r.what << ": " << header;
    }
}

// A certificate the system does not trust, or one made for another host:
// the send ends after the handshake with the reason, and the server has
// seen nothing but EHLO and STARTTLS (no password, no mail, in clear or not).
TEST_F(MailService, RefusedCertificateGetsNoPasswordAndNoMail) {
    struct Row {
        const char* server;
        const char* portVariable;
        std::string reason;
    };
    const Row rows[] = {
        {"untrusted", "VEL_SMTP_UNTRUSTED_PORT", "服务器证书不受信任: 它的根证书不在系统信任的根证书之中"},
        {"elsewhere", "VEL_SMTP_ELSEWHERE_PORT", "服务器证书不属于主机 localhost"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(rt::mailConnect(kLocalhost, port(r.portVariable), kUser, kPassword)) << r.server;
        EXPECT_EQ(rt::mailSend("s", "b", kTo, kFrom), "建立加密连接(STARTTLS)失败: " + r.reason) << r.server;
        std::string log = kept(std::string(r.server) + ".log");
        EXPECT_EQ(log.rfind("clear: EHLO [", 0), 0u) << r.server << ":\n" << log;
        EXPECT_EQ(log.substr(log.find('\n') + 1), "clear: STARTTLS\n") << r.server << ":\n" << log;
    }
}

// The program names its own server; the variable sends the mail elsewhere.
TEST_F(MailService, VariableRedirectsTheConnection) {
    std::string server = std::string(kLoopback) + ":" + std::to_string(port("VEL_SMTP_PORT"));
    SetEnvironmentVariableA(kMailServerVariable, server.c_str());
    ASSERT_TRUE(rt::mailConnect("smtp.vlmx.invalid", 25, kUser, kPassword));
    EXPECT_EQ(rt::mailSend("redirected", "body", kTo, kFrom), "");
    SetEnvironmentVariableA(kMailServerVariable, nullptr);
}

TEST_F(MailService, WrongPasswordIsAFailureText) {
    ASSERT_TRUE(rt::mailConnect(kLoopback, port("VEL_SMTP_PORT"), kUser, "wrong"));
    std::string failure = rt::mailSend("s", "b", kTo, kFrom);
    EXPECT_EQ(failure.rfind("身份验证(AUTH)失败: 535", 0), 0u) << failure;
}

TEST_F(MailService, ClosedPortDoesNotConnectAndASendWithoutConnectionFails) {
    EXPECT_FALSE(rt::mailConnect(kLoopback, port("VEL_SMTP_CLOSED_PORT"), kUser, kPassword));
    EXPECT_EQ(rt::mailSend("s", "b", kTo, kFrom), "尚未连接发信服务器");
}

// A server that never answers, and one that greets a byte a second (each
// wait short, the whole never done): the send's time limit ends both.
TEST_F(MailService, SlowServersEndAtTheTimeLimit) {
    for (const char* variable : {"VEL_SMTP_SILENT_PORT", "VEL_SMTP_TRICKLING_PORT"}) {
        ASSERT_TRUE(connect(kLoopback, port(variable), 3000)) << variable;
        EXPECT_EQ(rt::mailSend("s", "b", kTo, kFrom), "等待服务器问候失败: 超过发信时限(3秒)") << variable;
    }
}

// While a send waits, the thread's windows are painted and their other
// messages handled, and their input is thrown away, not kept for later.
struct Seen {
    int paints = 0, posted = 0, input = 0;
};
Seen g_seen;

LRESULT CALLBACK recordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        ++g_seen.paints;
        return 0;
    }
    if (msg == WM_APP) ++g_seen.posted;
    if (msg == WM_LBUTTONDOWN || msg == WM_KEYDOWN) ++g_seen.input;
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(MailService, WindowKeepsPaintingAndRefusesInputWhileSending) {
    WNDCLASSW c{};
    c.lpfnWndProc = recordingProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"VellorinMailTestWindow";
    RegisterClassW(&c);
    HWND w = CreateWindowW(c.lpszClassName, L"mail", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           c.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    g_seen = Seen{};

    ASSERT_TRUE(connect(kLoopback, port("VEL_SMTP_SILENT_PORT"), 2000));
    InvalidateRect(w, nullptr, TRUE);
    PostMessageW(w, WM_APP, 0, 0);
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(w, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(rt::mailSend("s", "b", kTo, kFrom), "等待服务器问候失败: 超过发信时限(2秒)");
    EXPECT_GE(g_seen.paints, 1);
    EXPECT_EQ(g_seen.posted, 1);
    EXPECT_EQ(g_seen.input, 0);
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) << "input kept for later";
    DestroyWindow(w);
}

}  // namespace
}  // namespace vel::win
