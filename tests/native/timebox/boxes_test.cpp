// The two time boxes of the attribute page, typed into as the user would
// through the headless runtime: a key the editor let through would reach the
// box's own editing and show in its text.
#include <gtest/gtest.h>

#include <string>

#include "tests/native/ui/ui_fixture.h"

namespace vel::ui::test {
namespace {

using headless::Runtime;

enum : int32_t {
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kBack = 0x08,
    kDelete = 0x2E,
    kPad5 = 0x65,
    kLetterV = 'V',
    kSpace = ' ',
};

struct Box {
    const char* name;
    const char* check;  // the check box that enables it
    const char* other;  // the other time box
};
const Box kBoxes[] = {{"编辑框3", "选择框6", "编辑框"}, {"编辑框", "选择框7", "编辑框3"}};

std::string shown(const headless::ControlState& c) {
    return c.text + " @" + std::to_string(c.selStart) + "+" + std::to_string(c.selLength);
}

TEST(TimeBoxes, KeysEditTheTextAsTheUserSeesIt) {
    struct Step {
        int32_t key;
        const char* after;  // text @ selection start + length
    };
    const Step steps[] = {
        {'9', "12:00:00 @1+1"},  // 92 hours refused, the cursor advances
        {'5', "15:00:00 @3+1"},  // over the colon
        {kUp, "15:10:00 @3+1"},     {kRight, "15:10:00 @4+1"},   {kDown, "15:09:00 @4+1"},  {kBack, "15:09:00 @4+1"},
        {kDelete, "15:09:00 @4+1"}, {kLetterV, "15:09:00 @4+1"}, {kSpace, "15:09:00 @4+1"}, {kPad5, "15:09:00 @4+1"},
        {kLeft, "15:09:00 @3+1"},   {kLeft, "15:09:00 @1+1"},    {kUp, "16:09:00 @1+1"},    {kRight, "16:09:00 @3+1"},
        {kRight, "16:09:00 @4+1"},  {kRight, "16:09:00 @6+1"},   {'3', "16:09:30 @7+1"},    {'7', "16:09:37 @7+1"},
        {kRight, "16:09:37 @7+1"},
    };
    for (const Box& b : kBoxes) {
        Program p;
        p.run([&](Runtime& rt) {
            rt.click(kMain, b.check);
            rt.fire(kMain, b.name, kEvFocus);
            EXPECT_EQ(shown(rt.control(kMain, b.name)), "12:00:00 @0+1") << b.name << " focused";
            for (const Step& s : steps) {
                EXPECT_FALSE(rt.pressKey(kMain, b.name, s.key)) << b.name << " key " << s.key;
                EXPECT_EQ(shown(rt.control(kMain, b.name)), s.after) << b.name << " key " << s.key;
            }
            EXPECT_EQ(rt.control(kMain, b.other).text, "12:00:00") << b.name << ": the other box is its own";
        });
        EXPECT_TRUE(p.rt.errors().empty());
    }
}

TEST(TimeBoxes, ClickPlacesTheDigitCursorWhereTheCaretLanded) {
    struct Case {
        int32_t caret, selLength, cursor;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 3}, {5, 0, 6}, {8, 0, 7}, {4, 3, 4}, {0, 8, 0}};
    for (const Box& b : kBoxes) {
        Program p;
        p.run([&](Runtime& rt) {
            rt.click(kMain, b.check);
            headless::ControlState& box = rt.control(kMain, b.name);
            for (const Case& c : cases) {
                box.selStart = c.caret;
                box.selLength = c.selLength;
                rt.fire(kMain, b.name, kEvMouseUp, {3, {5, 5, 0}});
                EXPECT_EQ(shown(box), "12:00:00 @" + std::to_string(c.cursor) + "+1") << b.name << " caret " << c.caret;
            }
        });
    }
}

// Text that reached a box without a key press (an input method, a message
// from another program) is replaced at the next key, which does nothing else;
// editing goes on from the reset text.
TEST(TimeBoxes, TextFromElsewhereIsResetAtTheNextKey) {
    for (const Box& b : kBoxes) {
        for (const char* pasted : {"12:3", "12:00:00:00", "ab:cd:ef", "99:00:00"}) {
            Program p;
            p.run([&](Runtime& rt) {
                rt.click(kMain, b.check);
                rt.typeText(kMain, b.name, pasted);
                EXPECT_FALSE(rt.pressKey(kMain, b.name, '1'));
                EXPECT_EQ(rt.control(kMain, b.name).text, "20:30:30") << b.name << " " << pasted;
                rt.pressKey(kMain, b.name, '1');
                EXPECT_EQ(shown(rt.control(kMain, b.name)), "10:30:30 @1+1") << b.name << " " << pasted;
            });
        }
    }
}

}  // namespace
}  // namespace vel::ui::test
