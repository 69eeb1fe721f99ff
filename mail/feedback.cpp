// The feedback mail. The built-in account is the program's own; the runtime
// may point the connection at another server (see the README).
#include "mail/feedback.h"

#include <cstdint>

#include "image/program.h"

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

std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

std::string bodyWithContact(const std::string& body, const std::string& contact) {
    if (withoutSpaces(contact).empty()) return body;
    return body + "\r\n\r\n发信人地址:" + contact;
}

void send() {
    Form w = form(kMailWindow);
    std::string body = w.text("编辑框2");
    if (withoutSpaces(body).empty()) {
        rt::messageBox("正文内容不能为空", kMbOk);
        return;
    }
    std::string contact = w.text("编辑框3");
    if (withoutSpaces(contact).empty() && !rt::ask("您不想留下联系地址吗?选择是继续发信,选择否返回输入联系方式"))
        return;
    // The runtime paints the label before it starts to connect: connect and
    // send block this handler.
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
