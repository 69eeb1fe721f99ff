// The mail service of corelib.lbr against real SMTP servers on the loopback
// (run.sh starts them): what arrives decodes to the bytes sent, a refused
// login, a closed port, and a server that never answers.
#include <gtest/gtest.h>

#include <windows.h>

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

int32_t port(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::atoi(value) : 0;
}

// A file the server kept, read through Wine's Z: drive.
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
        const char* portVariable;
    };
    const Row rows[] = {{"PLAIN offered", "VEL_SMTP_PORT"}, {"LOGIN only", "VEL_SMTP_LOGIN_PORT"}};
    int n = 0;
    for (const Row& r : rows) {
        ASSERT_TRUE(rt::mailConnect(kLoopback, port(r.portVariable), kUser, kPassword)) << r.what;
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

// The connection is accepted and then nothing comes: the reply wait ends the
// send with a failure instead of holding the program.
TEST_F(MailService, ServerThatNeverAnswersTimesOut) {
    ASSERT_TRUE(rt::mailConnect(kLoopback, port("VEL_SMTP_SILENT_PORT"), kUser, kPassword));
    EXPECT_EQ(rt::mailSend("s", "b", kTo, kFrom), "等待服务器问候失败: 等待服务器回应超时");
}

}  // namespace
}  // namespace vel::win
