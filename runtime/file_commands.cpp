#include "runtime/file_commands.h"

#include <string>

namespace vel {

namespace {

Value arg(uint32_t argc, const Value* args, uint32_t i) { return i < argc && args ? args[i] : Value{}; }
std::string textArg(uint32_t argc, const Value* args, uint32_t i) { return textOf(arg(argc, args, i)); }

}  // namespace

bool fileCommand(Files& files, uint32_t command, uint32_t argc, const Value* args, Allocator allocate, Value& result) {
    std::string path = textArg(argc, args, 0);
    switch (command) {
        case kCmdFileExists: result = logical(files.exists(path)); return true;
        case kCmdRenameFile: result = logical(files.rename(path, textArg(argc, args, 1))); return true;
        case kCmdDeleteFile: result = logical(files.remove(path)); return true;
        case kCmdReadFile: {
            std::string data;
            if (!files.read(path, data)) data.clear();
            result = newBytes(data.data(), data.size(), allocate);
            return true;
        }
        case kCmdWriteFile: result = logical(files.write(path, byteArrayData(arg(argc, args, 1)))); return true;
        case kCmdReplaceFile: result = logical(files.replace(path, textArg(argc, args, 1))); return true;
        case kCmdFileTime: result = dateTime(files.modified(path)); return true;
        case kCmdFileSize: result = integer(files.size(path)); return true;
        case kCmdSetAttributes:
            result = logical(files.setAttributes(path, static_cast<uint32_t>(asInt(arg(argc, args, 1)))));
            return true;
        case kCmdGetAttributes: result = integer(files.attributes(path)); return true;
        case kCmdStoredName: result = newText(files.storedName(path), allocate); return true;
        default: return false;
    }
}

Value FileSearches::find(Files& files, uint32_t argc, const Value* args, Allocator allocate) {
    Value pattern = arg(argc, args, 0);
    auto filter = static_cast<uint32_t>(asInt(arg(argc, args, 1)));
    auto* state = reinterpret_cast<int32_t*>(arg(argc, args, 2).low);
    auto* entry = reinterpret_cast<FoundEntry*>(arg(argc, args, 3).low);
    if (!state) return newText("", allocate);
    if (pattern.type != kOmitted) {
        end(state);
        *state = next_++;
        open_[*state] = files.search(textOf(pattern), filter);
    }
    auto it = open_.find(*state);
    if (it == open_.end() || !it->second) return newText("", allocate);
    FoundEntry found{};
    std::string name = it->second->next(&found);
    if (name.empty()) {
        open_.erase(it);
        *state = 0;
    } else if (entry) {
        *entry = found;
    }
    return newText(name, allocate);
}

void FileSearches::end(int32_t* state) {
    if (!state) return;
    open_.erase(*state);
    *state = 0;
}

}  // namespace vel
