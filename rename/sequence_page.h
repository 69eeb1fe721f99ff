// The sequence page's live example in 标签9 and its style list, as the
// page's events ask for them. The example always shows .txt names and never
// looks at the file list.
#pragma once

#include "image/facade.h"

namespace vel::rename {

// 组合框3 chosen, and once at start: the nine styles into 组合框4, the plain
// example, then the first style chosen.
void refillSequenceStyles(const Form& main);
// 编辑框5 or 编辑框6 changed: an increment below 1 (an empty box or one that
// is not a number included) turns back into "1"; then the plain example,
// numbers unpadded.
void showSequenceExample(const Form& main);
// A style chosen in 组合框4: the example padded to the style's width.
void showPaddedSequenceExample(const Form& main);

}  // namespace vel::rename
