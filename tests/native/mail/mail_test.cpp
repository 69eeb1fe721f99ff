// The write-to-author window through the whole program: its checks, what it
// hands the mail service, and the status label and failure box.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "ui/window_defs.h"

namespace {

using vel::headless::MemoryFiles;
using vel::headless::Runtime;

// Window numbers passed to every Runtime call: kMain for the window whose menu opens the mail
// window, kMail for the mail window itself.
constexpr int kMain = 0;
constexpr int kMail = 2;

// Expected label and message texts, compared byte for byte, so any change to the program's strings
// has to be made here too.
const std::string kSending = "正在发送...";
const std::string kNoConnection = "连接发信服务器失败,请稍候再试.";
const std::string kSent = "发送成功!";
const std::string kFailed = "发送失败!点击查看失败原因.";
const std::string kNoContactQuestion = "您不想留下联系地址吗?选择是继续发信,选择否返回输入联系方式";

// Each test builds its own fixture, so the in-memory files and the recorded connects, sends and
// message boxes all start empty.
struct MailFixture {
    MemoryFiles files;
    Runtime rt{files};

    // Opens the write-to-author window and runs `inside` while it is shown.
    void run(const std::function<void(Runtime&)>& inside) {
        // The handler runs the test's steps, then clicks 按钮2 to leave the window so that run can
        // return.
        rt.onModal(kMail, [&](Runtime& r) {
            inside(r);
            r.click(kMail, "按钮2");
        });
        // Every test that uses run also requires exit code 0 and no recorded runtime errors.
        EXPECT_EQ(rt.run(vel::ui::programImage(), [](Runtime& r) { r.chooseMenu(kMain, "给作者写信"); }), 0);
        EXPECT_TRUE(rt.errors().empty());
    }
};

void fill(Runtime& r, const std::string& subject, const std::string& body, const std::string& contact) {
    r.typeText(kMail, "编辑框1", subject);
    r.typeText(kMail, "编辑框2", body);
    r.typeText(kMail, "编辑框3", contact);
}

// The status is 标签3's text; pressStatus fires a mouse-down on that same label, which opens the
// last-failure box.
std::string status(Runtime& r) { return r.control(kMail, "标签3").text; }

void pressStatus(Runtime& r) { r.fire(kMail, "标签3", vel::kEvMouseDown, {3, {5, 5, 1}}); }

TEST(Mail, SendsTheFieldsWithTheBuiltInAccount) {
    MailFixture f;
    std::string labelAtConnect;
    // Records the label at connect time, which proves kSending is shown before connecting;
    // returning true lets the connection succeed.
    f.rt.onMailConnect([&](Runtime& r) {
        labelAtConnect = status(r);
        return true;
    });
    f.run([](Runtime& r) {
        // An empty subject and a body with leading, inner and trailing spaces show that neither is
        // trimmed or refused.
        fill(r, "", " 好用 的软件 ", "me@example.org");
        r.click(kMail, "按钮1");
        EXPECT_EQ(status(r), kSent);
    });
    EXPECT_TRUE(f.rt.shown().empty()) << "a contact address given: no question";
    EXPECT_EQ(labelAtConnect, kSending);
    ASSERT_EQ(f.rt.mailConnects().size(), 1u);
    const auto& c = f.rt.mailConnects()[0];
    EXPECT_EQ(c.port, 25);
    // Only the lengths of the built-in host, user and password are checked, so a change that keeps
    // each length still passes.
    EXPECT_EQ(c.host.size(), 13u);
    EXPECT_EQ(c.user.size(), 6u);
    EXPECT_EQ(c.password.size(), 9u);
    ASSERT_EQ(f.rt.mailsSent().size(), 1u);
    const auto& m = f.rt.mailsSent()[0];
    EXPECT_EQ(m.subject, "") << "an empty subject is sent as it is";
    // The contact follows a blank line (CR LF CR LF) and the 发信人地址 prefix.
    EXPECT_EQ(m.body, " 好用 的软件 \r\n\r\n发信人地址:me@example.org") << "spaces kept, contact on the last line";
    EXPECT_EQ(m.from.size(), 15u);
    EXPECT_EQ(m.to.size(), 17u);
    EXPECT_NE(m.from, m.to);
}

// Full-width spaces (what Chinese input methods type) are spaces too.
TEST(Mail, BodyOfSpacesIsRefusedAndNothingSent) {
    // Each body is empty or holds only ASCII and full-width spaces. Every one must give the
    // OK-only box, no connection and an empty status label.
    for (const std::string body : {"", "   ", "　　", " 　 "}) {
        MailFixture f;
        f.run([&](Runtime& r) {
            fill(r, "主题", body, "me@example.org");
            r.click(kMail, "按钮1");
            EXPECT_EQ(status(r), "");
        });
        ASSERT_EQ(f.rt.shown().size(), 1u) << "[" << body << "]";
        EXPECT_EQ(f.rt.shown()[0].text, "正文内容不能为空");
        EXPECT_EQ(f.rt.shown()[0].flags, vel::kMbOk) << "OK, no icon";
        EXPECT_EQ(f.rt.shown()[0].caption, "");
        EXPECT_TRUE(f.rt.mailConnects().empty());
    }
}

TEST(Mail, EmptyContactAsksAndNoStopsWithTheLabelAsItWas) {
    MailFixture f;
    // answerMailSend queues the result of a later send: a nonempty text is that send's failure,
    // and "" is a success, as the queue in StatusLabelClickShowsTheLastSendsFailure shows.
    f.rt.answerMailSend("指定收信人(RCPT TO)失败: 550 no");
    f.run([](Runtime& r) {
        fill(r, "主题", "正文", "me@example.org");
        r.click(kMail, "按钮1");
        ASSERT_EQ(status(r), kFailed);
        // An ASCII space plus a full-width space counts as no contact, so the question is asked.
        // No returns before connecting, so the label keeps kFailed and there is still one connect.
        r.typeText(kMail, "编辑框3", " 　");
        // answerNext must be set before the click that raises the box.
        r.answerNext(vel::kIdNo);
        r.click(kMail, "按钮1");
        EXPECT_EQ(status(r), kFailed);
    });
    ASSERT_EQ(f.rt.shown().size(), 1u);
    EXPECT_EQ(f.rt.shown()[0].text, kNoContactQuestion);
    EXPECT_EQ(f.rt.shown()[0].flags, vel::kMbYesNo | vel::kMbIconQuestion);
    EXPECT_EQ(f.rt.mailConnects().size(), 1u) << "No sends nothing";
}

TEST(Mail, EmptyContactAndYesSendsTheBodyAlone) {
    for (const std::string contact : {"", "　　"}) {
        MailFixture f;
        f.run([&](Runtime& r) {
            // The body's leading full-width space is kept, because the body is sent as typed.
            fill(r, "主题", "　正文", contact);
            r.answerNext(vel::kIdYes);
            r.click(kMail, "按钮1");
            EXPECT_EQ(status(r), kSent);
        });
        ASSERT_EQ(f.rt.shown().size(), 1u) << "[" << contact << "]";
        EXPECT_EQ(f.rt.shown()[0].text, kNoContactQuestion);
        ASSERT_EQ(f.rt.mailsSent().size(), 1u) << "[" << contact << "]";
        EXPECT_EQ(f.rt.mailsSent()[0].body, "　正文") << "the body as typed, no contact line";
        EXPECT_EQ(f.rt.mailsSent()[0].subject, "主题");
    }
}

// The window keeps handling messages while a mail is on its way: a click
// on "发信" that reaches the handler then starts no second send.
TEST(Mail, ClickWhileSendingStartsNothing) {
    MailFixture f;
    bool clicked = false;
    // Clicks 按钮1 from inside the first connect, while the send is under way. The flag stops the
    // later connect from clicking again, so each of the two counted connects comes from a click
    // made when no send was running.
    f.rt.onMailConnect([&](Runtime& r) {
        if (!clicked) {
            clicked = true;
            r.click(kMail, "按钮1");
            EXPECT_EQ(status(r), kSending);
        }
        return true;
    });
    f.run([](Runtime& r) {
        fill(r, "主题", "正文", "me@example.org");
        r.click(kMail, "按钮1");
        EXPECT_EQ(status(r), kSent);
        r.click(kMail, "按钮1");  // and once it is over, the next send goes
    });
    EXPECT_EQ(f.rt.mailConnects().size(), 2u) << "one connection for each send";
    EXPECT_EQ(f.rt.mailsSent().size(), 2u);
}

// The last failure text: replaced by every send, shown by a click on the
// label whatever the label says, and left alone by a failed connection.
TEST(Mail, StatusLabelClickShowsTheLastSendsFailure) {
    MailFixture f;
    const std::string failure = "身份验证(AUTH)失败: 535 5.7.8 Authentication failed";
    bool connects = true;
    // connects is captured by reference, so setting it inside run changes the answer of the next
    // connect.
    f.rt.onMailConnect([&](Runtime&) { return connects; });
    f.rt.answerMailSend(failure);
    // First send fails with `failure`, the second succeeds; the failed connection in between
    // consumes neither.
    f.rt.answerMailSend("");
    f.run([&](Runtime& r) {
        fill(r, "主题", "正文", "me@example.org");
        pressStatus(r);  // before any send: empty
        r.click(kMail, "按钮1");
        EXPECT_EQ(status(r), kFailed);
        pressStatus(r);

        connects = false;
        r.click(kMail, "按钮1");
        EXPECT_EQ(status(r), kNoConnection);
        pressStatus(r);  // still the last send's failure

        connects = true;
        r.click(kMail, "按钮1");
        EXPECT_EQ(status(r), kSent);
        pressStatus(r);  // a success leaves nothing to show
    });
    // One box per press: empty before any send, `failure` after the failed send, still `failure`
    // after the failed connection, and empty after the success.
    const std::vector<std::string> expected{"", failure, failure, ""};
    ASSERT_EQ(f.rt.shown().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.rt.shown()[i].text, expected[i]) << i;
        EXPECT_EQ(f.rt.shown()[i].caption, "错误信息") << i;
        EXPECT_EQ(f.rt.shown()[i].flags, vel::kMbOk | vel::kMbIconError) << i;
    }
    EXPECT_EQ(f.rt.mailConnects().size(), 3u);
    EXPECT_EQ(f.rt.mailsSent().size(), 2u) << "no send after a failed connection";
}

TEST(Mail, ShownAgainWithEmptyFields) {
    MailFixture f;
    // Sets its own handlers instead of using f.run. This one fills, sends and leaves on the first
    // opening; the onModal set between the two menu choices checks the second opening.
    f.rt.onModal(kMail, [](Runtime& r) {
        fill(r, "主题", "正文", "me@example.org");
        r.click(kMail, "按钮1");
        r.click(kMail, "按钮2");
    });
    f.rt.run(vel::ui::programImage(), [](Runtime& r) {
        r.chooseMenu(kMain, "给作者写信");
        r.onModal(kMail, [](Runtime& r) {
            for (const char* name : {"编辑框1", "编辑框2", "编辑框3", "标签3"})
                EXPECT_EQ(r.control(kMail, name).text, "") << name;
            r.click(kMail, "按钮2");
        });
        r.chooseMenu(kMain, "给作者写信");
    });
    // Confirms that both openings took place.
    EXPECT_EQ(f.rt.modalsShown().size(), 2u);
}

}  // namespace
