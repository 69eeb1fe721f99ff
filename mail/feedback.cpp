// The feedback mail. The built-in account is the program's own; the runtime
// may point the connection at another server (see the README).
#include "mail/feedback.h"

#include <cstdint>

#include "image/program.h"
#include "text/gbk.h"

namespace vel::mail {

namespace {

const char kServer[] = "smtp.vlmx.net";
constexpr int32_t kPort = 25;
const char kUser[] = "vlfeed";
// Kept as bytes, not as a text constant, and made into text only to connect.
const uint8_t kPassword[] = {'V', 'f', '3', 'k', '9', 'Q', 'z', '7', 'p'};
const char kSender[] = "vlfeed@vlmx.net";
const char kRecipient[] = "vellorin@vlmx.net";

const char kStatus[] = "标签3";

std::string g_lastFailure;
// A send runs while the window keeps painting: a click that reaches the
// handler meanwhile starts nothing.
bool g_sending = false;

// Nothing but spaces: the ASCII one and the full-width one (A1 A1) that
// Chinese input methods type, found by walking characters, so that the
// trail byte of one character and the lead of the next never pass for one.
bool blank(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += gbk::charLength(s, i)) {
        bool wide = gbk::charLength(s, i) == 2 && s[i] == '\xA1' && s[i + 1] == '\xA1';
        if (s[i] != ' ' && !wide) return false;
    }
    return true;
}

struct SendingFlag {
    SendingFlag() { g_sending = true; }
    ~SendingFlag() { g_sending = false; }
};

}  // namespace

std::string bodyWithContact(const std::string& body, const std::string& contact) {
    if (blank(contact)) return body;
    return body + "\r\n\r\n发信人地址:" + contact;
}

void send() {
    if (g_sending) return;
    Form w = form(kMailWindow);
    std::string body = w.text("编辑框2");
    if (blank(body)) {
        rt::messageBox("正文内容不能为空", kMbOk);
        return;
    }
    std::string contact = w.text("编辑框3");
    if (blank(contact) && !rt::ask("您不想留下联系地址吗?选择是继续发信,选择否返回输入联系方式")) return;
    // Connect and send keep this handler until the mail is out or the
    // runtime's time limit ends them; the runtime paints the windows (this
    // label first) and refuses their input meanwhile.
    SendingFlag sending;
    w.setText(kStatus, "正在发送...");
    std::string password(reinterpret_cast<const char*>(kPassword), sizeof kPassword);
    if (!rt::mailConnect(kServer, kPort, kUser, password)) {
        w.setText(kStatus, "连接发信服务器失败,请稍候再试.");
        return;
    }
    g_lastFailure = rt::mailSend(w.text("编辑框1"), bodyWithContact(body, contact), kRecipient, kSender);
    w.setText(kStatus, g_lastFailure.empty() ? "发送成功!" : "发送失败!点击查看失败原因.");
}

void showFailure() { rt::messageBox(g_lastFailure, kMbOk | kMbIconError, "错误信息"); }

void forget() { g_lastFailure.clear(); }

}  // namespace vel::mail
