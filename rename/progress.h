// The progress of a long run (an apply, an undo) in the status bar's
// information part: shown once the run has gone on for a moment, refreshed
// several times a second, with the windows kept painting meanwhile. A run
// that showed its progress ends, when the object goes, with one more pump:
// what was clicked or typed meanwhile is thrown away, not run afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "image/facade.h"

namespace vel {

class RunProgress {
public:
    RunProgress(StatusBar bar, std::string label, int32_t total);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;
    // `done` of the total are through. Cheap when there is nothing to show.
    void step(int32_t done);

private:
    StatusBar bar_;
    std::string label_;
    int32_t total_;
    uint32_t start_;
    uint32_t last_ = 0;
    bool shown_ = false;
};

}  // namespace vel
