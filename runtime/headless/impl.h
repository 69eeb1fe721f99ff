// The inside of the headless runtime, shared by its parts: the running
// instance's state, its controls and properties (controls.cpp), its
// commands (commands.cpp), and the slots and the loader (runtime.cpp).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "image/value.h"
#include "runtime/args.h"
#include "runtime/file_commands.h"
#include "runtime/headless/allocator.h"
#include "runtime/headless/runtime.h"
#include "runtime/list_model.h"

namespace vel::headless {

// Unwinds from endProgram to run().
struct ProgramEnded {
    // The exit code given to endProgram; run() catches this and returns the code as its own
    // result, after the slot has already run the cleanup.
    int32_t code;
};

inline constexpr double kDefaultNow = 45292.5;  // 2024-01-01 12:00:00
inline constexpr char kDefaultRunFolder[] = "C:\\Vellorin";

// Throws std::logic_error with a fixed prefix. It is used where a test or the program misuses the
// runtime, for example when a service is called while no runtime is current, so that the misuse is
// reported rather than carried on.
[[noreturn]] inline void fault(const std::string& what) { throw std::logic_error("headless runtime: " + what); }

// Texts the program passes; a number stands for its decimal text.
inline std::string textOrNumber(const Value& v) {
    // Texts pass through and integers and bytes become their decimal text, so an integer 42 gives
    // "42". Every other value type gives an empty string.
    if (v.type == kText) return vel::textOf(v);
    if (v.type == kInteger || v.type == kByte) return std::to_string(asInt(v));
    return "";
}

// Charges each block to whichever runtime is current, which is what Runtime::liveAllocations
// counts through memory::live.
inline void* VEL_CALL allocateBlock(uint32_t size) { return memory::allocate(size, Runtime::current()); }
// Builds program texts through allocateBlock, so their memory is charged to the current runtime
// like any other block.
inline Value newText(const std::string& s) { return vel::newText(s, allocateBlock); }

// The MP3 library's commands over `files`; plays are added to `plays`.
Value mp3Command(Files& files, uint32_t command, const Args& a, std::vector<std::string>& plays);

inline bool isYesNo(uint32_t flags) {
    // The low four bits select the button set. For example, flags 0x23 give buttons 3, and the
    // function returns true.
    uint32_t buttons = flags & 0xF;
    return buttons == 3 || buttons == kMbYesNo;  // Yes/No/Cancel, Yes/No
}

// Everything one Runtime keeps. run() resets the per-run parts: image, windows, byId, script,
// cleanup and the file tables. Answers, externals, the call log and the test settings carry over
// between runs.
struct Runtime::Impl {
    explicit Impl(Runtime& r, Files& f) : self(r), files(f) {}

    Runtime& self;
    Files& files;
    const ProgramImage* image = nullptr;
    std::vector<WindowState> windows;
    // One map per window, from control id to its state. run() empties it and sizes it to the
    // image's window count.
    std::vector<std::map<uint32_t, ControlState*>> byId;
    // Queued by answerNext, oldest first.
    std::deque<int32_t> answers;
    // Queued by answerFileDialog, oldest first.
    std::deque<std::string> dialogAnswers;
    std::string runFolder = kDefaultRunFolder;
    double now = kDefaultNow;
    struct External {
        // Receives the pushed argument words and their count. Its return value becomes the
        // external call's result.
        std::function<uint32_t(const uint32_t*, uint32_t)> f;
        // The number of bytes the fake claims to have removed. callExternalSlot compares it with 4
        // × argc to decide between kExternalOk and kExternalUnbalanced.
        uint32_t popped;
    };
    std::map<uint32_t, External> externals;
    // The name of every external call, in call order. A call is logged even when no fake answers
    // it.
    std::vector<std::string> externalCalls;
    // Keyed by window index, set through onModal.
    std::map<int, std::function<void(Runtime&)>> modalScripts;
    // Run at most once: messageLoopSlot moves it out and clears it before calling it.
    std::function<void(Runtime&)> script;
    void(VEL_CALL* cleanup)() = nullptr;
    bool cleanedUp = false;
    // True only while run() is executing. endProgramSlot faults when this is false.
    bool running = false;
    FileSearches searches;
    OpenFiles openFiles;
    // The text checkImage returned. When it is non-empty, run() returned -1 without starting the
    // program.
    std::string refusal;
    // The process-wide bad-release count at construction. Runtime::badReleases subtracts it, so
    // only releases since this runtime was made are reported.
    int32_t badReleaseBase = memory::badReleases();
    int32_t fileDialogs = 0;
    uint32_t ticks = 0;
    std::string errorDetail;  // what the next raised error concerns
    std::function<bool(Runtime&)> mailConnect;
    std::deque<std::string> mailAnswers;

    // Finds the running instance through Runtime::current(). It faults instead of returning when
    // no runtime is current.
    static Impl& get() {
        if (!Runtime::current()) fault("a service was called with no runtime");
        return *Runtime::current()->impl_;
    }

    // ---- windows and controls (controls.cpp) ---------------------------------

    int windowIndex(uint32_t id) const;
    WindowState& built(int idx);
    WindowState& openWindow(int idx);
    ControlState& byName(int idx, const char* name);
    ControlState& control(uint32_t window, uint32_t id, int* idxOut = nullptr);
    ControlState& control(const Value& v, int* idxOut = nullptr);
    void build(int idx);
    std::string nameOf(int idx, const ControlState& c);
    static bool runHandler(const EventBinding* events, int32_t count, int32_t event, const EventArgs& args);
    bool fire(const ControlState& c, int32_t event, const EventArgs& args = {});
    bool fireWindow(int idx, int32_t event, const EventArgs& args = {});
    ControlState& firstOfKind(int idx, uint32_t kind);
    void checkRadio(int idx, ControlState& radio);
    static int32_t itemIndex(const ControlState& c, const std::string& s);
    void setEditText(ControlState& c, const std::string& s);
    void focus(int idx, ControlState* c);

    // The memory side of a report list: no list view to catch up, events at once.
    struct ListEvents : ListSide {
        Impl& impl;
        ControlState& list;
        ListEvents(Impl& i, ControlState& l) : impl(i), list(l) {}
        // Only a list that became empty matters here. Both the current row and the editing row go
        // to -1 in that case.
        void rowsChanged(bool emptied) override {
            if (emptied) list.currentRow = list.editingRow = -1;
        }
        void cellChanged(int32_t) override {}
        // There is no view to catch up, so the selection event fires at once, inside the model
        // call.
        void selectionChanged(bool) override { impl.fire(list, kEvSelectionChanged); }
        void startEdit(int32_t row) override { list.editingRow = row; }
        // Each in-range row is looked up in the vector that newPlaces builds from order. A row of
        // -1, or one past count, stays as it is.
        void rowsReordered(const int32_t* order, size_t count) override {
            std::vector<int32_t> places = newPlaces(order, count);
            auto moved = [&](int32_t row) { return row >= 0 && static_cast<size_t>(row) < count ? places[row] : row; };
            list.currentRow = moved(list.currentRow);
            list.editingRow = moved(list.editingRow);
        }
        // A direction of 0 clears the mark: the column becomes -1 and the direction 0. Otherwise
        // only the sign is kept, so (2, 5) gives column 2 and direction 1, and (2, -3) gives
        // column 2 and direction -1.
        void sortMarkChanged(int32_t column, int32_t direction) override {
            list.sortColumn = direction != 0 ? column : -1;
            list.sortDirection = direction != 0 ? (direction > 0 ? 1 : -1) : 0;
        }
    };

    // ---- modal windows and timers (controls.cpp) -----------------------------

    void tickWindow(int idx);
    void showModal(uint32_t id);
    void runCleanup();

    // ---- properties (controls.cpp) -------------------------------------------

    Value readWindow(WindowState& w, uint32_t prop);
    void writeWindow(WindowState& w, uint32_t prop, const Value& v);
    Value read(ControlState& c, uint32_t prop);
    void write(int idx, ControlState& c, uint32_t prop, const Value& v);

    // ---- commands (commands.cpp) ---------------------------------------------

    Value listCommand(uint32_t command, const Args& a);
    Value libraryCommand(uint32_t library, uint32_t command, const Args& a);
    Value comboCommand(uint32_t command, const Args& a);
    Value mailCommand(uint32_t command, const Args& a);
    Value coreCommand(uint32_t command, const Args& a);
    Value auxiliary(uint32_t sub, const Args& a);

    // ---- the slots (runtime.cpp) --------------------------------------------------

    struct Slots;
    static ServiceSlots slotTable();
};

}  // namespace vel::headless
