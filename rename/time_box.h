// The two time-of-day boxes of the attribute page. They are masked editors:
// every key goes through pressKey, which keeps the text "hh:mm:ss" with a
// one-character digit cursor, and the attribute change reads the text with
// readTimeBox.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/contract.h"

namespace vel::timebox {

// What a box holds after a key press that found it in no shape to edit.
constexpr char kResetText[] = "20:30:30";

// Virtual-key codes the editor acts on; main-keyboard digits are '0' to '9'.
enum Key : int32_t { kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

// A box's text and selection (start from 0, length in characters).
struct BoxState {
    std::string text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    bool operator==(const BoxState& o) const {
        return text == o.text && selStart == o.selStart && selLength == o.selLength;
    }
};

struct TimeOfDay {
    int32_t hours = 0;  // 0 to 24: the boxes take 24 for the end of a day
    int32_t minutes = 0;
    int32_t seconds = 0;
    bool operator==(const TimeOfDay& o) const {
        return hours == o.hours && minutes == o.minutes && seconds == o.seconds;
    }
};

// "hh:mm:ss" with hours 0 to 24, minutes and seconds 0 to 59; anything else
// (another length, a sign, a space, a field out of range) is refused.
std::optional<TimeOfDay> readTimeBox(const std::string& text);

// The digit position the cursor lands on when moved `step` (-1, 0 or +1)
// from `selStart`: kept within 0..7, and off the colons in the step's direction.
int32_t digitCursor(int32_t selStart, int32_t step);

// The box after key `key` (a virtual-key code) is pressed on `text` with the
// selection starting at `selStart`.
BoxState pressKey(const std::string& text, int32_t selStart, int32_t key);

// ---- bound to the main window's boxes `编辑框3` and `编辑框` ----
// Edits the box for the key in args.v[0]; returns false: the box's own
// editing never sees a key.
bool keyPressed(const char* box, const EventArgs& args);
// Focus and left-button release: the caret becomes the digit cursor.
void placeCursor(const char* box);

}  // namespace vel::timebox
