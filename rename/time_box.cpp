// The masked time-of-day editor and its binding to the attribute page.
#include "rename/time_box.h"

#include "image/facade.h"
#include "image/program.h"

namespace vel::timebox {

namespace {

constexpr int32_t kLastDigit = 7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Field start: 0 hours, 3 minutes, 6 seconds.
int32_t fieldStart(int32_t p) { return p < 2 ? 0 : p < 5 ? 3 : 6; }
int32_t fieldLimit(int32_t p) { return p < 2 ? 24 : 59; }
bool isTens(int32_t p) { return p == fieldStart(p); }

int32_t fieldValue(const std::string& text, int32_t p) {
    int32_t s = fieldStart(p);
    return (text[s] - '0') * 10 + (text[s + 1] - '0');
}

// A value outside the field's range leaves the field as it was: values are
// refused, never clamped or wrapped.
std::string fieldText(const std::string& text, int32_t p, int32_t v) {
    if (v < 0 || v > fieldLimit(p)) return text.substr(fieldStart(p), 2);
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

std::optional<TimeOfDay> readTimeBox(const std::string& text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    for (int32_t p : {0, 1, 3, 4, 6, 7})
        if (!isDigit(text[p])) return std::nullopt;
    TimeOfDay t{fieldValue(text, 0), fieldValue(text, 3), fieldValue(text, 6)};
    if (t.hours > 24 || t.minutes > 59 || t.seconds > 59) return std::nullopt;
    return t;
}

int32_t digitCursor(int32_t selStart, int32_t step) {
    int32_t p = selStart + step;
    if (p < 0) p = 0;
    if (p > kLastDigit) p = kLastDigit;
    if (p == 2 || p == 5) p += step < 0 ? -1 : 1;
    return p;
}

BoxState pressKey(const std::string& text, int32_t selStart, int32_t key) {
    // Only the key handler keeps the shape; whatever came in by another way
    // (an input method, a message from outside) is replaced, so the box never
    // holds a text the attribute change would misread.
    if (!readTimeBox(text)) return {kResetText, 0, 0};
    int32_t p = digitCursor(selStart, 0);
    if (key == kKeyLeft) return {text, digitCursor(p, -1), 1};
    if (key == kKeyRight) return {text, digitCursor(p, 1), 1};

    int32_t value = 0;
    bool advance = false;
    if (key == kKeyUp || key == kKeyDown) {
        int32_t direction = key == kKeyUp ? 1 : -1;
        value = fieldValue(text, p) + (isTens(p) ? 10 : 1) * direction;
    } else if (key >= '0' && key <= '9') {
        // Main-keyboard digits only: the keypad's have codes of their own.
        int32_t digit = key - '0';
        int32_t other = text[isTens(p) ? p + 1 : p - 1] - '0';
        value = isTens(p) ? digit * 10 + other : other * 10 + digit;
        advance = true;
    } else {
        return {text, p, 1};
    }
    BoxState after{text, p, 1};
    after.text.replace(fieldStart(p), 2, fieldText(text, p, value));
    if (advance) after.selStart = digitCursor(p, 1);
    return after;
}

bool keyPressed(const char* box, const EventArgs& args) {
    Form f = mainForm();
    std::string text = f.text(box);
    BoxState after = pressKey(text, f.property(box, kPropSelStart), args.count > 0 ? args.v[0] : 0);
    if (after.text != text) f.setText(box, after.text);
    f.setProperty(box, kPropSelStart, after.selStart);
    f.setProperty(box, kPropSelLength, after.selLength);
    return false;
}

void placeCursor(const char* box) {
    Form f = mainForm();
    f.setProperty(box, kPropSelStart, digitCursor(f.property(box, kPropSelStart), 0));
    f.setProperty(box, kPropSelLength, 1);
}

}  // namespace vel::timebox
