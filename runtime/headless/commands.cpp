// The headless runtime's commands: the report list and status bar, the tree,
// the core commands and the auxiliary services.
#include <algorithm>
#include <cstring>

#include "runtime/headless/gbk_path.h"
#include "runtime/headless/impl.h"

namespace vel::headless {

// ---- commands ---------------------------------------------------------------

Value Runtime::Impl::listCommand(uint32_t command, const Args& a) {
    // Every list command, the status bar ones included, addresses its control through argument 0.
    ControlState& c = control(a[0]);
    switch (command) {
        case kStatusSetText: {
            int32_t part = a.integer(1);
            // A part index outside the control's parts is ignored without a fault.
            if (part >= 0 && static_cast<size_t>(part) < c.parts.size()) c.parts[part] = a.text(2);
            return {};
        }
        case kStatusText: {
            int32_t part = a.integer(1);
            bool ok = part >= 0 && static_cast<size_t>(part) < c.parts.size();
            // Outside the parts the answer is "", not a fault.
            return newText(ok ? c.parts[part] : "");
        }
        default: {
            // Everything else goes to the shared list model; ListEvents lets it fire events on
            // this control.
            ListEvents side(*this, c);
            return vel::listCommand(c.model, side, command, a, allocateBlock);
        }
    }
}

Value Runtime::Impl::libraryCommand(uint32_t library, uint32_t command, const Args& a) {
    switch (library) {
        case kLibDirTree: {
            int idx = 0;
            ControlState& tree = control(a[0], &idx);
            if (command == kTreeCurrentPath) return newText(tree.treePath);
            if (command == kTreeReread) {
                ++tree.treeRereads;
                // The chosen folder, when gone, gives way to its nearest
                // existing ancestor; a drive root always exists.
                std::string path = gbk::trimSeparators(tree.treePath);
                // A path that is empty once trimmed, or that still exists, means nothing changed,
                // so the answer is false.
                if (path.empty() || files.exists(path)) return logical(false);
                while (!path.empty() && !files.exists(path)) path = gbk::parentOf(path);
                // A two-character result such as "D:" gets its separator back, so a drive root
                // reads "D:\".
                tree.treePath = path.size() == 2 ? path + "\\" : path;
                // True tells the program the path moved; unlike kTreeSetPath, no change event
                // fires here.
                return logical(true);
            }
            if (command == kTreeSetPath) {
                std::string path = a.text(1);
                // A path that does not exist is refused and the tree keeps its path.
                if (!files.exists(path)) return logical(false);
                // The change event fires only when the path differs; setting the same path answers
                // true silently.
                if (path != tree.treePath) {
                    tree.treePath = path;
                    EventArgs args;
                    args.count = 1;
                    fire(tree, kEvChanged, args);
                }
                return logical(true);
            }
            break;
        }
        case kLibUiExt:
            // List commands need their control in argument 0.
            if (a.count() < 1) fault("list command without its control");
            return listCommand(command, a);
        case kLibApi:
            if (command == kApiOpenUrl) {
                // The URL is recorded for tests, and the answer is whatever text the runtime was
                // given for this command.
                self.urls_.push_back(a.text(0));
                return newText(self.urlFailure_);
            }
            break;
        case kLibShell:
            if (command == kShellOpen) {
                self.shellOpened_.push_back(a.text(0));
                // Answers "" when the path exists, else a not-found message text.
                return newText(files.exists(a.text(0)) ? "" : "系统找不到指定的文件。");
            }
            break;
        case kLibCore: return comboCommand(command, a);
        case kLibNet: return mailCommand(command, a);
        case kLibMp3Info: return mp3Command(files, command, a, self.played_);
        default: break;
    }
    // Every command not answered above, including those that break out of the switch, ends in a
    // fault.
    fault("library " + std::to_string(library) + " command " + std::to_string(command));
}

// As the Win32 box: clearing empties the list and the text.
Value Runtime::Impl::comboCommand(uint32_t command, const Args& a) {
    ControlState& c = control(a[0]);
    // Only drop-down boxes take these commands.
    if (c.def->kind != kComboBox) fault("list command to a control that is not a drop-down box");
    switch (command) {
        case kComboClear:
            c.items.clear();
            c.currentItem = -1;
            c.text.clear();
            return {};
        // The answer is the new item's index: an append to an empty list gives 0.
        case kComboAppend: c.items.push_back(a.text(1)); return integer(static_cast<int32_t>(c.items.size()) - 1);
        default: fault("drop-down command " + std::to_string(command));
    }
}

Value Runtime::Impl::mailCommand(uint32_t command, const Args& a) {
    if (command == kNetConnect) {
        self.mailConnects_.push_back(MailConnect{a.text(0), a.integer(1), a.text(2), a.text(3)});
        // Every connect is recorded; with no mailConnect hook set it succeeds, otherwise the hook
        // decides.
        return logical(!mailConnect || mailConnect(self));
    }
    if (command == kNetSend) {
        // Only arguments 0, 1, 2 and 5 are recorded.
        self.mailsSent_.push_back(MailSent{a.text(0), a.text(1), a.text(2), a.text(5)});
        std::string answer;
        // Queued answers are used in order; once none are left, a send answers "".
        if (!mailAnswers.empty()) {
            answer = mailAnswers.front();
            mailAnswers.pop_front();
        }
        return newText(answer);
    }
    fault("mail command " + std::to_string(command));
}

Value Runtime::Impl::coreCommand(uint32_t command, const Args& a) {
    // The file commands are tried first, then the open-file ones; each answers false for a command
    // it does not serve.
    if (Value result; fileCommand(files, command, a, allocateBlock, result)) return result;
    if (Value result; openFiles.command(files, command, a, result)) return result;
    switch (command) {
        case kCmdMessageBox: {
            Shown s{a.text(0), a.text(1), static_cast<uint32_t>(a.integer(2)), 0};
            // Queued answers are used in order; without one, a yes/no box answers Yes and any
            // other box answers OK.
            if (!answers.empty()) {
                s.answer = answers.front();
                answers.pop_front();
            } else {
                s.answer = isYesNo(s.flags) ? kIdYes : kIdOk;
            }
            self.shown_.push_back(s);
            return integer(s.answer);
        }
        case kCmdRunFolder: return newText(runFolder);
        case kCmdShowModal: showModal(static_cast<uint32_t>(a.integer(0))); return {};
        case kCmdCloseWindow: {
            WindowState& w = built(windowIndex(static_cast<uint32_t>(a.integer(0))));
            w.open = w.visible = false;
            return {};
        }
        case kCmdSetFocus: {
            int idx = windowIndex(static_cast<uint32_t>(a[0].low));
            // When the high word equals the low word, the argument names the window itself, so no
            // control gets the focus.
            if (a[0].high == static_cast<uint32_t>(a[0].low)) {
                focus(idx, nullptr);
            } else {
                ControlState& c = control(a[0], &idx);
                focus(idx, &c);
            }
            return {};
        }
        case kCmdPopupMenu: {
            ControlState& item = control(static_cast<uint32_t>(a.integer(0)), static_cast<uint32_t>(a.integer(1)));
            // Only menu items can be popped up.
            if (item.def->kind != kMenuItem) fault("pop-up of a control that is not a menu item");
            self.popups_.push_back(item.def->id);
            return {};
        }
        case kCmdNow: return dateTime(now);
        // The counter advances by clockStep_ before it is read: with a step of 10 and a start of
        // 0, calls give 10, 20, 30.
        case kCmdTicks: return integer(static_cast<int32_t>(ticks += self.clockStep_));
        case kCmdPumpMessages:
            ++self.pumps_;
            // The hook lets a test act while the program pumps messages.
            if (self.onPump_) self.onPump_();
            return {};
        case kCmdOpenFileDialog: {
            ControlState& dialog = control(a[0]);
            ++fileDialogs;
            std::string path;
            if (!dialogAnswers.empty()) {
                path = dialogAnswers.front();
                dialogAnswers.pop_front();
            }
            // With no queued answer, or an empty one, the dialog counts as cancelled: false, and
            // its text is left unchanged.
            if (path.empty()) return logical(false);
            dialog.text = path;
            return logical(true);
        }
        default: break;
    }
    fault("core command " + std::to_string(command));
}

Value Runtime::Impl::auxiliary(uint32_t sub, const Args& a) {
    switch (sub) {
        case kAuxFind:
            // The state word is required here, though FileSearches itself would answer "" without
            // one.
            if (!a.address<int32_t>(2)) fault("a search without its state");
            return searches.find(files, a, allocateBlock);
        case kAuxFindMany:
            if (!a.address<int32_t>(2)) fault("a search without its state");
            return searches.findMany(files, a, allocateBlock);
        // A null state does nothing.
        case kAuxEndFind: searches.end(a.address<int32_t>(0)); return {};
        case kAuxPrepareList: {
            auto** list = a.address<int32_t*>(1);
            if (!list || !*list) fault("prepare of no list");
            // A list from outside this allocator is copied into a block of ours so that it can
            // later be resized and released.
            if (!memory::owned(*list)) {
                // The constant empty list (or any constant) becomes a block of ours.
                int32_t elementSize = a.integer(0, 4);
                // The size is an 8-byte header plus the count held in word 1 times the element
                // size, which is 4 when argument 0 is omitted: 3 elements of 4 bytes take 20
                // bytes.
                size_t size = 8 + static_cast<size_t>((*list)[1]) * elementSize;
                // The block is owned by the current runtime, so live() counts it until it is
                // released.
                auto* block = static_cast<int32_t*>(memory::allocate(static_cast<uint32_t>(size), Runtime::current()));
                std::memcpy(block, *list, size);
                *list = block;
            }
            return {};
        }
        // Keeps the address of the program's cleanup function.
        case kAuxRegisterCleanup: cleanup = reinterpret_cast<void(VEL_CALL*)()>(a[0].low); return {};
        case kAuxErrorDetail: errorDetail = a.text(0); return {};
        default: fault("auxiliary sub-code " + std::to_string(sub));
    }
}

}  // namespace vel::headless
