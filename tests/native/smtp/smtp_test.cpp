// The SMTP client against a scripted server: whole dialogues, the refusals
// of each step, replies that never come, and the message it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "runtime/smtp/smtp.h"

namespace {

using namespace vel::smtp;

std::string unbase64(const std::string& text) {
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        size_t v = kDigits.find(c);
        if (v == std::string::npos) continue;  // "=", line ends
        bits = bits << 6 | static_cast<uint32_t>(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// One step of a dialogue: what the client's line starts with ("" for the
// greeting, "." for the end of the message) and the server's whole reply.
struct Exchange {
    std::string expect;
    std::string reply;
};

// A server played from a script, on a clock of its own. A line it did not
// expect, or a script that has run out, gets no reply: the client's wait
// then takes all the time the deadline leaves, as it would on a socket.
// Replies are handed out `chunk` bytes at a time, each chunk taking
// `msPerChunk` of the clock (a server that trickles).
class ScriptedServer : public StreamTransport {
public:
    explicit ScriptedServer(std::vector<Exchange> script, size_t chunk = 1024, uint64_t msPerChunk = 0,
                            std::shared_ptr<uint64_t> clock = std::make_shared<uint64_t>(0))
        : StreamTransport(Deadline([clock] { return *clock; }, kSendBudgetMs)),
          clock_(clock),
          script_(std::move(script)),
          chunk_(chunk),
          msPerChunk_(msPerChunk) {
        if (!script_.empty() && script_[0].expect.empty()) outbox_ = script_[next_++].reply;
    }

    std::vector<std::string> lines;  // the client's command lines
    std::string data;                // the message as sent, dot-stuffed
    std::string unexpected;          // the first line the script did not expect
    int writes = 0;
    // TLS: what the handshake answers ("" succeeds), and the number of
    // command lines sent before it began (npos: it never did).
    std::string tlsRefusal;
    size_t tlsAfter = std::string::npos;
    // The clock when the client was last waiting, and the longest it asked
    // to wait past the deadline (0: never).
    uint64_t now() const { return *clock_; }
    uint64_t overrun = 0;

    bool write(const std::string& bytes, std::string& error) override {
        ++writes;
        inbox_ += bytes;
        for (size_t end; (end = inbox_.find("\r\n")) != std::string::npos;) {
            std::string line = inbox_.substr(0, end);
            inbox_.erase(0, end + 2);
            if (inData_) {
                if (line != ".") {
                    data += line + "\r\n";
                    continue;
                }
                inData_ = false;
            } else {
                lines.push_back(line);
            }
            if (next_ < script_.size() && line.compare(0, script_[next_].expect.size(), script_[next_].expect) == 0) {
                outbox_ += script_[next_].reply;
                inData_ = line == "DATA" && script_[next_].reply.compare(0, 3, "354") == 0;
                ++next_;
            } else if (unexpected.empty()) {
                unexpected = line;
                next_ = script_.size();
            }
        }
        (void)error;
        return true;
    }

protected:
    bool receive(char* buffer, size_t size, uint32_t waitMs, size_t& got, std::string& error) override {
        uint64_t end = kSendBudgetMs;
        if (*clock_ + waitMs > end) overrun = std::max(overrun, *clock_ + waitMs - end);
        if (outbox_.empty() || msPerChunk_ > waitMs) {
            *clock_ += waitMs;
            error = deadline().expired();
            return false;
        }
        *clock_ += msPerChunk_;
        got = std::min({size, chunk_, outbox_.size()});
        outbox_.copy(buffer, got);
        outbox_.erase(0, got);
        return true;
    }

    // Bytes the server sent after its "220" and before the handshake spoil
    // the handshake, as they would on a real connection.
    bool beginTls(std::string& error) override {
        tlsAfter = lines.size();
        error = !outbox_.empty() ? "握手失败" : tlsRefusal;
        return error.empty();
    }

private:
    std::shared_ptr<uint64_t> clock_;
    std::vector<Exchange> script_;
    size_t chunk_;
    uint64_t msPerChunk_;
    size_t next_ = 0;
    std::string inbox_, outbox_;
    bool inData_ = false;
};

const Account kAccount{"vel", "pa55:word"};
const std::string kLocal = "[127.0.0.1]";

Mail mail() {
    Mail m;
    m.from = "vel@mail.example";
    m.to = "author@vellorin.example";
    m.subject = "反馈";
    m.body = "正文\r\n.\r\n第二行";
    m.date = "Sat, 12 Dec 2026 21:49:10 +0800";
    m.messageId = "<1.2@mail.example>";
    return m;
}

// A whole dialogue with AUTH LOGIN; the step replies are indexed below.
enum Step { kGreet, kEhlo, kAuthLogin, kUser, kPassword, kMailFrom, kRcptTo, kData, kEnd, kQuit };

std::vector<Exchange> loginDialogue() {
    return {
        {"", "220 mx.example ESMTP\r\n"},
        {"EHLO [127.0.0.1]", "250-mx.example\r\n250-PIPELINING\r\n250-SIZE 1000000\r\n250 AUTH LOGIN\r\n"},
        {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
        {base64("vel"), "334 UGFzc3dvcmQ6\r\n"},
        {base64("pa55:word"), "235 2.7.0 Authentication successful\r\n"},
        {"MAIL FROM:<vel@mail.example>", "250 2.1.0 Ok\r\n"},
        {"RCPT TO:<author@vellorin.example>", "250 2.1.5 Ok\r\n"},
        {"DATA", "354 End data with <CR><LF>.<CR><LF>\r\n"},
        {".", "250 2.0.0 Ok: queued\r\n"},
        {"QUIT", "221 2.0.0 Bye\r\n"},
    };
}

TEST(Smtp, WholeDialogueWithAuthLogin) {
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{1024}}) {
        ScriptedServer server(loginDialogue(), chunk);
        EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "") << "chunk " << chunk;
        EXPECT_EQ(server.unexpected, "") << "chunk " << chunk;
        EXPECT_EQ(server.lines.back(), "QUIT") << "chunk " << chunk;
        EXPECT_EQ(server.data, composeMessage(mail())) << "chunk " << chunk;
        EXPECT_EQ(server.tlsAfter, std::string::npos) << "STARTTLS not offered: none asked for";
    }
}

TEST(Smtp, ChoosesTheOfferedMechanism) {
    struct Case {
        const char* what;
        std::string extensions;
        std::vector<std::string> authLines;  // what the client must send for AUTH
        std::vector<std::string> authReplies;
    };
    const std::string plain = "AUTH PLAIN " + base64(std::string("\0vel\0pa55:word", 14));
    const Case cases[] = {
        {"PLAIN and LOGIN", "250-x\r\n250 AUTH LOGIN PLAIN CRAM-MD5\r\n", {plain}, {"235 ok\r\n"}},
        {"lower case", "250-x\r\n250 auth plain\r\n", {plain}, {"235 ok\r\n"}},
        {"old AUTH= form",
         "250-x\r\n250 AUTH=LOGIN\r\n",
         {"AUTH LOGIN", base64("vel"), base64("pa55:word")},
         {"334 a\r\n", "334 b\r\n", "235 ok\r\n"}},
        {"no AUTH: asks nothing", "250-x\r\n250 8BITMIME\r\n", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Exchange> script{{"", "220 x\r\n"}, {"EHLO", c.extensions}};
        for (size_t i = 0; i < c.authLines.size(); ++i) script.push_back({c.authLines[i], c.authReplies[i]});
        for (auto e : {"MAIL FROM:", "RCPT TO:"}) script.push_back({e, "250 ok\r\n"});
        script.push_back({"DATA", "354 go\r\n"});
        script.push_back({".", "250 ok\r\n"});
        script.push_back({"QUIT", "221 bye\r\n"});
        ScriptedServer server(script);
        EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "") << c.what;
        EXPECT_EQ(server.unexpected, "") << c.what;
    }
}

TEST(Smtp, NoMechanismWeKnowIsAFailureBeforeMailFrom) {
    ScriptedServer server({{"", "220 x\r\n"}, {"EHLO", "250-x\r\n250 AUTH CRAM-MD5 GSSAPI\r\n"}});
    EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "身份验证(AUTH)失败: 服务器只提供 CRAM-MD5 GSSAPI 方式");
    EXPECT_EQ(server.lines, (std::vector<std::string>{"EHLO [127.0.0.1]"}));
}

TEST(Smtp, FallsBackToHeloWhenEhloIsUnknown) {
    ScriptedServer server({{"", "220 old\r\n"},
                           {"EHLO", "502 5.5.2 Error: command not recognized\r\n"},
                           {"HELO [127.0.0.1]", "250 old\r\n"},
                           {"MAIL FROM:", "250 ok\r\n"},
                           {"RCPT TO:", "250 ok\r\n"},
                           {"DATA", "354 go\r\n"},
                           {".", "250 ok\r\n"},
                           {"QUIT", "221 bye\r\n"}});
    EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "");
    EXPECT_EQ(server.unexpected, "");
}

// Each step refused with a temporary and a permanent error, as one line and
// as a multi-line reply: the text names the step and quotes the last line.
TEST(Smtp, RefusalAtEachStepNamesItAndQuotesTheServer) {
    struct Row {
        Step step;
        const char* name;
    };
    const Row rows[] = {
        {kGreet, "等待服务器问候"},       {kEhlo, "问候服务器(EHLO/HELO)"}, {kAuthLogin, "身份验证(AUTH)"},
        {kUser, "身份验证(AUTH)"},        {kPassword, "身份验证(AUTH)"},    {kMailFrom, "指定发信人(MAIL FROM)"},
        {kRcptTo, "指定收信人(RCPT TO)"}, {kData, "开始发送邮件(DATA)"},    {kEnd, "发送邮件内容"},
    };
    const std::pair<std::string, std::string> replies[] = {
        {"451 4.3.0 Try again later\r\n", "451 4.3.0 Try again later"},
        {"554 5.7.1 Rejected\r\n", "554 5.7.1 Rejected"},
        {"550-5.1.1 No such user\r\n550 5.1.1 see help\r\n", "550 5.1.1 see help"},
    };
    for (const Row& row : rows) {
        for (const auto& [reply, quoted] : replies) {
            if (row.step == kEhlo && reply[0] == '5') continue;  // HELO fallback, below
            std::vector<Exchange> script = loginDialogue();
            script.resize(row.step + 1);
            script[row.step].reply = reply;
            ScriptedServer server(script);
            EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), std::string(row.name) + "失败: " + quoted)
                << row.name << " / " << quoted;
            EXPECT_EQ(server.unexpected, "") << row.name << ": nothing sent after the refusal";
        }
    }
    // EHLO refused permanently and HELO too.
    ScriptedServer server({{"", "220 x\r\n"}, {"EHLO", "500 no\r\n"}, {"HELO", "554 go away\r\n"}});
    EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "问候服务器(EHLO/HELO)失败: 554 go away");
}

// A server that stops answering: the deadline ends the send with the step's
// name, whatever step it stalls at.
TEST(Smtp, ReplyThatNeverComesIsAFailureNotAHang) {
    const std::pair<Step, const char*> rows[] = {
        {kGreet, "等待服务器问候"},       {kEhlo, "问候服务器(EHLO/HELO)"}, {kPassword, "身份验证(AUTH)"},
        {kRcptTo, "指定收信人(RCPT TO)"}, {kEnd, "发送邮件内容"},
    };
    for (const auto& [step, name] : rows) {
        std::vector<Exchange> script = loginDialogue();
        script.resize(step);
        ScriptedServer server(script);
        EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), std::string(name) + "失败: 超过发信时限(60秒)") << name;
        EXPECT_EQ(server.overrun, 0u) << name;
    }
    // Once the content is accepted the mail is sent: a silent QUIT is no failure.
    std::vector<Exchange> script = loginDialogue();
    script.resize(kQuit);
    ScriptedServer server(script);
    EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "");
}

// A server that sends a byte now and then, never slow enough for one wait to
// run out: the send still ends at its deadline, and no wait reaches past it.
TEST(Smtp, TricklingServerEndsAtTheDeadline) {
    struct Row {
        uint64_t msPerByte;
        const char* failure;  // its end: the step depends on how far it got
    };
    const Row rows[] = {
        {29000, "等待服务器问候失败: 超过发信时限(60秒)"},
        {2000, "失败: 超过发信时限(60秒)"},
        {300, "失败: 超过发信时限(60秒)"},
        {10, ""},  // fast enough: the mail goes
    };
    for (const Row& row : rows) {
        ScriptedServer server(loginDialogue(), 1, row.msPerByte);
        std::string failure = deliver(server, kLocal, kAccount, mail());
        std::string end = row.failure;
        EXPECT_TRUE(failure.size() >= end.size() && failure.compare(failure.size() - end.size(), end.size(), end) == 0)
            << row.msPerByte << " ms a byte: " << failure;
        EXPECT_EQ(failure.empty(), end.empty()) << row.msPerByte << " ms a byte: " << failure;
        EXPECT_LE(server.now(), kSendBudgetMs) << row.msPerByte << " ms a byte";
        EXPECT_EQ(server.overrun, 0u) << row.msPerByte << " ms a byte";
    }
}

// STARTTLS when offered: the handshake after the server's 220, EHLO again,
// and authentication only then, as the second EHLO offers it.
TEST(Smtp, StartTlsThenEhloAgainThenAuth) {
    ScriptedServer server({
        {"", "220 mx.example ESMTP\r\n"},
        {"EHLO [127.0.0.1]", "250-mx.example\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n"},
        {"STARTTLS", "220 2.0.0 Ready to start TLS\r\n"},
        {"EHLO [127.0.0.1]", "250-mx.example\r\n250 AUTH LOGIN\r\n"},
        {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
        {base64("vel"), "334 UGFzc3dvcmQ6\r\n"},
        {base64("pa55:word"), "235 2.7.0 ok\r\n"},
        {"MAIL FROM:", "250 ok\r\n"},
        {"RCPT TO:", "250 ok\r\n"},
        {"DATA", "354 go\r\n"},
        {".", "250 ok\r\n"},
        {"QUIT", "221 bye\r\n"},
    });
    EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), "");
    EXPECT_EQ(server.unexpected, "");
    EXPECT_EQ(server.tlsAfter, 2u) << "EHLO and STARTTLS in clear, nothing else";
}

// Once STARTTLS is offered there is no way back to clear text: a refusal, a
// failed handshake, clear bytes slipped in after the 220 or a second EHLO
// refused each end the send, and nothing more is sent.
TEST(Smtp, OfferedStartTlsNeverFallsBackToClearText) {
    struct Row {
        const char* what;
        std::string startTlsReply;
        std::string tlsRefusal;
        std::string secondEhloReply;
        std::string failure;
        std::vector<std::string> sent;
    };
    const std::vector<std::string> upToStartTls{"EHLO [127.0.0.1]", "STARTTLS"};
    const std::vector<std::string> upToSecondEhlo{"EHLO [127.0.0.1]", "STARTTLS", "EHLO [127.0.0.1]"};
    const Row rows[] = {
        {"STARTTLS refused", "454 4.7.0 TLS not available\r\n", "", "",
         "建立加密连接(STARTTLS)失败: 454 4.7.0 TLS not available", upToStartTls},
        {"certificate refused", "220 go\r\n", "服务器证书不受信任", "",
         "建立加密连接(STARTTLS)失败: 服务器证书不受信任", upToStartTls},
        {"clear text after the 220", "220 go\r\n250 AUTH PLAIN\r\n", "", "",
         "建立加密连接(STARTTLS)失败: 服务器在同意加密之后又发来了未加密的内容", upToStartTls},
        {"second EHLO refused", "220 go\r\n", "", "554 5.7.0 not you\r\n",
         "问候服务器(EHLO/HELO)失败: 554 5.7.0 not you", upToSecondEhlo},
    };
    for (const Row& row : rows) {
        ScriptedServer server({
            {"", "220 mx.example ESMTP\r\n"},
            {"EHLO", "250-mx.example\r\n250-AUTH PLAIN LOGIN\r\n250 STARTTLS\r\n"},
            {"STARTTLS", row.startTlsReply},
            {"EHLO", row.secondEhloReply},
        });
        server.tlsRefusal = row.tlsRefusal;
        EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), row.failure) << row.what;
        EXPECT_EQ(server.lines, row.sent) << row.what;
    }
}

TEST(Smtp, RepliesThatAreNoRepliesAreRefused) {
    struct Case {
        const char* what;
        std::string greeting;
        std::string failure;
    };
    const Case cases[] = {
        {"no code", "hello there\r\n", "等待服务器问候失败: 服务器回应无法识别: hello there"},
        {"code glued to text", "220mx\r\n", "等待服务器问候失败: 服务器回应无法识别: 220mx"},
        {"control bytes blanked", "22\x01 x\r\n", "等待服务器问候失败: 服务器回应无法识别: 22  x"},
        // Found by fuzzing: a DEL after a lead byte went through as a character.
        {"DEL after a lead byte blanked", "22\xB2\x7F x\r\n", "等待服务器问候失败: 服务器回应无法识别: 22   x"},
        {"endless line", std::string(5000, 'x'), "等待服务器问候失败: 服务器回应的一行过长"},
        {"endless reply",
         [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s += "220-more\r\n";
             return s;
         }(),
         "等待服务器问候失败: 服务器回应过长"},
        {"bare LF ends a line", "220 ok\n", ""},
    };
    for (const Case& c : cases) {
        std::vector<Exchange> script = loginDialogue();
        script[kGreet].reply = c.greeting;
        ScriptedServer server(script);
        EXPECT_EQ(deliver(server, kLocal, kAccount, mail()), c.failure) << c.what;
    }
}

TEST(Smtp, AddressThatWouldEndItsLineIsRefusedBeforeAnythingIsSent) {
    for (const char* bad : {"", "a@b\r\nRCPT TO:<x@y>", "a>b@c"}) {
        Mail m = mail();
        m.to = bad;
        ScriptedServer server(loginDialogue());
        EXPECT_EQ(deliver(server, kLocal, kAccount, m), "指定收信人(RCPT TO)失败: 收信人地址无效") << bad;
        EXPECT_EQ(server.writes, 0) << bad;
    }
}

TEST(Message, HeadersAndBase64BodyDecodeToTheBytesSent) {
    Mail m = mail();
    const char sent[] = "第一行\r\n.\r\n\x81\x40\xFE\xFE\0end";
    m.body = std::string(sent, sizeof sent - 1);
    std::string text = composeMessage(m);
    size_t split = text.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(text.substr(0, split + 2),
              "From: vel@mail.example\r\n"
              "To: author@vellorin.example\r\n"
              "Subject: =?GBK?B?" +
                  base64("反馈") +
                  "?=\r\n"
                  "Date: Sat, 12 Dec 2026 21:49:10 +0800\r\n"
                  "Message-ID: <1.2@mail.example>\r\n"
                  "MIME-Version: 1.0\r\n"
                  "Content-Type: text/plain; charset=GBK\r\n"
                  "Content-Transfer-Encoding: base64\r\n");
    std::string body = text.substr(split + 4);
    EXPECT_EQ(unbase64(body), m.body);
    for (size_t pos = 0; pos < body.size();) {
        size_t end = body.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - pos, 76u);
        pos = end + 2;
    }
}

TEST(Message, LongSubjectFoldsIntoWordsWithoutCuttingACharacter) {
    std::string subject;
    for (int i = 0; i < 40; ++i) subject += i % 3 ? "好" : "a";
    std::string header = "Subject: " + encodeSubject(subject);
    std::string decoded;
    size_t lines = 0;
    for (size_t pos = 0; pos <= header.size(); ++lines) {
        size_t end = std::min(header.find("\r\n", pos), header.size());
        std::string line = header.substr(pos, end - pos);
        EXPECT_LE(line.size(), 76u) << line;
        size_t open = line.find("=?GBK?B?");
        ASSERT_NE(open, std::string::npos) << line;
        ASSERT_EQ(line.compare(line.size() - 2, 2, "?="), 0) << line;
        std::string word = unbase64(line.substr(open + 8, line.size() - open - 10));
        // Each word decodes to whole characters on its own.
        for (size_t i = 0; i < word.size(); ++i) {
            if (static_cast<unsigned char>(word[i]) >= 0x81) {
                ASSERT_LT(++i, word.size()) << "cut character";
            }
        }
        decoded += word;
        pos = end + 2;
    }
    EXPECT_EQ(decoded, subject);
    EXPECT_GT(lines, 1u);
    EXPECT_EQ(encodeSubject(""), "");
}

TEST(Message, DotStuffingKeepsTheDataFromEndingEarly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {".\r\n", "..\r\n.\r\n"},    {"a\r\n.\r\n..b\r\n", "a\r\n..\r\n...b\r\n.\r\n"},
        {"a.b\r\n", "a.b\r\n.\r\n"}, {"no end", "no end\r\n.\r\n"},
        {"", "\r\n.\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(dotStuff(c.in), c.out) << c.in;
}

TEST(Message, Base64DateAndMessageId) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE", "//4="}};
    for (const auto& [in, out] : vectors) EXPECT_EQ(base64(in), out) << in;

    EXPECT_EQ(formatDate(2026, 12, 12, 21, 49, 10, 480), "Sat, 12 Dec 2026 21:49:10 +0800");
    EXPECT_EQ(formatDate(2000, 2, 29, 0, 0, 0, 0), "Tue, 29 Feb 2000 00:00:00 +0000");
    EXPECT_EQ(formatDate(1999, 12, 31, 23, 59, 59, -330), "Fri, 31 Dec 1999 23:59:59 -0530");
    EXPECT_EQ(formatDate(2024, 1, 1, 12, 0, 0, 60), "Mon, 1 Jan 2024 12:00:00 +0100");

    EXPECT_EQ(messageId("20261212.7", "vel@mail.example"), "<20261212.7@mail.example>");
    EXPECT_EQ(messageId("u", "nobody"), "<u@localhost>");
}

}  // namespace
