#include "rename/progress.h"

#include "image/program.h"

namespace vel {

namespace {
constexpr uint32_t kQuietMs = 300;  // a run this short shows no progress
constexpr uint32_t kEveryMs = 150;  // five times a second, with a slow rename to spare
}  // namespace

RunProgress::RunProgress(StatusBar bar, std::string label, int32_t total)
    : bar_(bar), label_(std::move(label)), total_(total), start_(rt::ticks()) {}

RunProgress::~RunProgress() {
    if (shown_) rt::pumpMessages();
}

void RunProgress::step(int32_t done) {
    uint32_t now = rt::ticks();
    if (now - start_ < kQuietMs || (shown_ && now - last_ < kEveryMs)) return;
    bar_.setText(mainwin::kInfoPart, label_ + std::to_string(done) + "/" + std::to_string(total_));
    rt::pumpMessages();
    last_ = rt::ticks();
    shown_ = true;
}

}  // namespace vel
