// The time boxes' masked editor and the reading of a box's text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rename/time_box.h"

namespace {

using vel::timebox::BoxState;
using vel::timebox::digitCursor;
using vel::timebox::pressKey;
using vel::timebox::readTimeBox;
using vel::timebox::TimeOfDay;

// Table-driven tests for the time boxes' masked editor and the reader of a box's text. Each key
// case goes through checkKeys, which calls pressKey with a text, a caret and a key code, then
// compares the returned text and selection with the row. In an "HH:MM:SS" text the digits sit at
// positions 0, 1, 3, 4, 6 and 7, and the colons at 2 and 5. digitCursor is tested on its own as
// the mapping from a caret to one of those digit positions. readTimeBox is tested for the texts it
// accepts and the ones it turns down.
enum : int32_t {
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kBack = 0x08,
    kTab = 0x09,
    kDelete = 0x2E,
    kPad5 = 0x65,
    kLetterA = 'A',
};

// Each row stands alone. `after` holds the expected text, selection start and selection length. A
// length of 1 marks the selected digit as the cursor, and 0+0 appears only when the text was
// reset.
struct KeyCase {
    const char* what;
    const char* text;
    int32_t selStart;
    int32_t key;
    BoxState after;
};

// pressKey is called here as a plain function of text, caret and key, so rows share no state. All
// three fields of the result are checked, and each failure is tagged with the row's `what`.
void checkKeys(const KeyCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const KeyCase& c = cases[i];
        BoxState got = pressKey(c.text, c.selStart, c.key);
        EXPECT_EQ(got.text, c.after.text) << c.what;
        EXPECT_EQ(got.selStart, c.after.selStart) << c.what;
        EXPECT_EQ(got.selLength, c.after.selLength) << c.what;
    }
}

// A typed digit replaces the digit under the cursor only when its field stays in range: hours up
// to 24, minutes and seconds up to 59. The cursor advances either way, skipping colons and
// stopping at 7. For example, '9' on the tens of 12 would make 92, so the text stays and the
// cursor goes from 0 to 1.
TEST(TimeBoxEditor, TypedDigits) {
    const KeyCase cases[] = {
        {"9 on the hours' tens: 92 refused, cursor still advances", "12:00:00", 0, '9', {"12:00:00", 1, 1}},
        {"5 on the hours' units, over the colon", "12:00:00", 1, '5', {"15:00:00", 3, 1}},
        {"2 on the tens of 15: 25 refused", "15:00:00", 0, '2', {"15:00:00", 1, 1}},
        {"3 on the units of 15", "15:00:00", 1, '3', {"13:00:00", 3, 1}},
        {"then 2 on the tens of 13", "13:00:00", 0, '2', {"23:00:00", 1, 1}},
        {"5 on the units of 20: 25 refused", "20:00:00", 1, '5', {"20:00:00", 3, 1}},
        {"4 on the units of 20: 24 taken", "20:00:00", 1, '4', {"24:00:00", 3, 1}},
        {"6 on the minutes' tens: 60 refused", "12:00:00", 3, '6', {"12:00:00", 4, 1}},
        {"5 on the minutes' tens", "12:09:00", 3, '5', {"12:59:00", 4, 1}},
        {"minutes' units, over the colon", "12:00:00", 4, '7', {"12:07:00", 6, 1}},
        {"0 on the seconds' tens keeps the units", "12:00:48", 6, '0', {"12:00:08", 7, 1}},
        {"last digit: the cursor stays", "12:00:00", 7, '4', {"12:00:04", 7, 1}},
        {"caret on a colon types into the next field", "12:00:00", 2, '3', {"12:30:00", 4, 1}},
        {"caret after the text types into the last digit", "12:00:00", 8, '1', {"12:00:01", 7, 1}},
        {"0 keeps a leading zero", "05:00:00", 0, '0', {"05:00:00", 1, 1}},
    };
    checkKeys(cases, std::size(cases));
}

// Up and Down change a field by 1 on its units digit and by 10 on its tens digit. A result out of
// range leaves the field unchanged, with no clamping or wrapping. So 14 plus 10 on the tens gives
// 24, while 15 plus 10 would be 25 and is refused.
TEST(TimeBoxEditor, ArrowsStepFieldsWithoutWrapping) {
    const KeyCase cases[] = {
        {"up on the hours' units: 23 to 24", "23:00:00", 1, kUp, {"24:00:00", 1, 1}},
        {"up again keeps 24", "24:00:00", 1, kUp, {"24:00:00", 1, 1}},
        {"up on the hours' tens: 14 to 24", "14:00:00", 0, kUp, {"24:00:00", 0, 1}},
        {"up on the hours' tens: 15 would be 25", "15:00:00", 0, kUp, {"15:00:00", 0, 1}},
        {"down on the tens of 05 would be -5", "05:00:00", 0, kDown, {"05:00:00", 0, 1}},
        {"down on the units of 05", "05:00:00", 1, kDown, {"04:00:00", 1, 1}},
        {"down on 00 keeps 00", "00:00:00", 1, kDown, {"00:00:00", 1, 1}},
        {"up on the minutes' tens: 45 to 55", "12:45:00", 3, kUp, {"12:55:00", 3, 1}},
        {"again: 65 refused, not clamped", "12:55:00", 3, kUp, {"12:55:00", 3, 1}},
        {"up on the tens of 15 minutes", "12:15:00", 3, kUp, {"12:25:00", 3, 1}},
        {"up on 59 seconds keeps 59", "12:00:59", 7, kUp, {"12:00:59", 7, 1}},
        {"down on the seconds' tens: 30 to 20", "12:00:30", 6, kDown, {"12:00:20", 6, 1}},
        {"08 to 09 keeps the leading zero", "12:08:00", 4, kUp, {"12:09:00", 4, 1}},
        {"09 to 10", "12:00:09", 7, kUp, {"12:00:10", 7, 1}},
        {"caret on a colon steps the next field", "12:00:00", 5, kUp, {"12:00:10", 6, 1}},
    };
    checkKeys(cases, std::size(cases));
}

// The cursor skips colons and stops at 0 and 7. A caret at 8, past the end of the text, counts as
// digit 7, so Left from it lands on 6.
TEST(TimeBoxEditor, LeftAndRightMoveBetweenDigits) {
    const KeyCase cases[] = {
        {"right from 0", "12:00:00", 0, kRight, {"12:00:00", 1, 1}},
        {"right over a colon", "12:00:00", 1, kRight, {"12:00:00", 3, 1}},
        {"right over the second colon", "12:00:00", 4, kRight, {"12:00:00", 6, 1}},
        {"right on 7 stays", "12:00:00", 7, kRight, {"12:00:00", 7, 1}},
        {"left on 0 stays", "12:00:00", 0, kLeft, {"12:00:00", 0, 1}},
        {"left from 3 over the colon", "12:00:00", 3, kLeft, {"12:00:00", 1, 1}},
        {"left from 6 over the colon", "12:00:00", 6, kLeft, {"12:00:00", 4, 1}},
        {"left from the caret after the text", "12:00:00", 8, kLeft, {"12:00:00", 6, 1}},
    };
    checkKeys(cases, std::size(cases));
}

// These keys leave the text alone and only turn the caret into a one-digit selection. Tab on the
// colon at 2 selects digit 3.
TEST(TimeBoxEditor, OtherKeysOnlyPlaceTheCursor) {
    const KeyCase cases[] = {
        {"Backspace", "12:34:56", 4, kBack, {"12:34:56", 4, 1}},
        {"Delete", "12:34:56", 3, kDelete, {"12:34:56", 3, 1}},
        {"a letter", "12:34:56", 0, kLetterA, {"12:34:56", 0, 1}},
        {"the keypad's 5 is not a digit here", "12:34:56", 1, kPad5, {"12:34:56", 1, 1}},
        {"Tab, caret on a colon", "12:34:56", 2, kTab, {"12:34:56", 3, 1}},
    };
    checkKeys(cases, std::size(cases));
}

// Any text that does not read as a time becomes "20:30:30" with selection 0+0, and the key is not
// applied. The last rows have the right length, which shows that length alone is not the test.
TEST(TimeBoxEditor, TextInNoShapeIsResetAndTheKeyDoesNothingElse) {
    const KeyCase cases[] = {
        {"too short", "12:00:0", 3, '1', {"20:30:30", 0, 0}},
        {"too long", "12:00:000", 3, '1', {"20:30:30", 0, 0}},
        {"empty", "", 0, kUp, {"20:30:30", 0, 0}},
        {"arrow on a wrong length", "12:00", 4, kLeft, {"20:30:30", 0, 0}},
        {"other key on a wrong length", "1", 1, kBack, {"20:30:30", 0, 0}},
        // Eight characters that the attribute change could not read: the
        // editor would otherwise work on them as if they were digits.
        {"a letter in a field", "1a:00:00", 0, '1', {"20:30:30", 0, 0}},
        {"other separators", "12-00-00", 0, '1', {"20:30:30", 0, 0}},
        {"a field out of range", "12:75:00", 3, kDown, {"20:30:30", 0, 0}},
        {"hours over 24", "25:00:00", 0, '1', {"20:30:30", 0, 0}},
    };
    checkKeys(cases, std::size(cases));
}

// Step -1 or 1 moves one digit, skipping colons. A caret on a colon maps to the next digit, and
// carets outside 0..7 clamp to the ends. Example: (6, -1) skips the colon at 5 and gives 4.
TEST(TimeBoxEditor, DigitCursorFromACaret) {
    struct Case {
        int32_t selStart, step, cursor;
    } cases[] = {
        {0, 0, 0},  {1, 0, 1},  {2, 0, 3},  {5, 0, 6}, {7, 0, 7}, {8, 0, 7}, {-3, 0, 0},
        {3, -1, 1}, {6, -1, 4}, {0, -1, 0}, {1, 1, 3}, {4, 1, 6}, {7, 1, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digitCursor(c.selStart, c.step), c.cursor) << "from " << c.selStart << " by " << c.step;
}

// Only exactly "HH:MM:SS" with two ASCII digits per field is accepted: hours 0–24, minutes and
// seconds 0–59. That is why 24:59:59 reads, while extra spaces, signs, other separators and
// two-byte digits do not.
TEST(TimeBoxRead, Table) {
    struct Case {
        const char* text;
        std::optional<TimeOfDay> time;
    } cases[] = {
        {"12:00:00", TimeOfDay{12, 0, 0}},
        {"00:00:00", TimeOfDay{0, 0, 0}},
        {"24:59:59", TimeOfDay{24, 59, 59}},
        {"05:07:09", TimeOfDay{5, 7, 9}},
        {"20:30:30", TimeOfDay{20, 30, 30}},
        {"25:00:00", std::nullopt},
        {"12:60:00", std::nullopt},
        {"12:00:60", std::nullopt},
        {"1:00:00", std::nullopt},
        {"12:00:00 ", std::nullopt},
        {"+1:00:00", std::nullopt},
        {" 1:00:00", std::nullopt},
        {"12.00.00", std::nullopt},
        {"120000", std::nullopt},
        {"", std::nullopt},
        {"\xA3\xB1:00:00", std::nullopt},  // a full-width digit, two bytes
    };
    for (const Case& c : cases) EXPECT_EQ(readTimeBox(c.text), c.time) << '"' << c.text << '"';
}

}  // namespace
