/*
 * Routes the program's file commands to a Files implementation and turns each answer into a Value.
 * fileCommand serves the one-shot commands, each taking its path from argument 0. OpenFiles keeps
 * files open between calls in a map keyed by numbers handed out from 1 up. FileSearches keeps
 * folder searches keyed by the program's state word, and reuses its name and block buffers from
 * call to call. Each dispatcher returns false for a command it does not serve, so a caller can try
 * them in turn.
 */
#include "runtime/file_commands.h"

#include <string>

namespace vel {

bool fileCommand(Files& files, uint32_t command, const Args& a, Allocator allocate, Value& result) {
    // Read once for every command; an omitted path reads as "", and kCmdLastFileError never looks
    // at it.
    std::string path = a.text(0);
    switch (command) {
        case kCmdFileExists: result = logical(files.exists(path)); return true;
        case kCmdRenameFile: result = logical(files.rename(path, a.text(1))); return true;
        case kCmdDeleteFile: result = logical(files.remove(path)); return true;
        case kCmdReadFile: {
            std::string data;
            // A failed read may leave part of the data behind; clearing it makes a failure answer
            // the same empty byte array as an empty file.
            if (!files.read(path, data)) data.clear();
            result = newBytes(data.data(), data.size(), allocate);
            return true;
        }
        case kCmdWriteFile: result = logical(files.write(path, byteArrayData(a[1]))); return true;
        case kCmdReplaceFile: result = logical(files.replace(path, a.text(1))); return true;
        case kCmdFileTime: result = dateTime(files.modified(path)); return true;
        case kCmdFileSize: result = integer(files.size(path)); return true;
        case kCmdSetAttributes:
            result = logical(files.setAttributes(path, static_cast<uint32_t>(a.integer(1))));
            return true;
        case kCmdGetAttributes: result = integer(files.attributes(path)); return true;
        case kCmdStoredName: result = newText(files.storedName(path), allocate); return true;
        case kCmdLastFileError: result = integer(static_cast<int32_t>(files.lastError())); return true;
        case kCmdReadFileUpTo: {
            std::string data;
            int32_t limit = a.integer(1);
            // A negative limit becomes 0, so only an empty file can be read and any other file is
            // TooLarge.
            ReadResult read = files.readUpTo(path, limit < 0 ? 0 : static_cast<size_t>(limit), data);
            // TooLarge answers logical false instead of bytes, which lets the program tell an
            // oversized file from a failed read, which answers empty bytes.
            if (read == ReadResult::TooLarge) {
                result = logical(false);
                return true;
            }
            if (read == ReadResult::Failed) data.clear();
            result = newBytes(data.data(), data.size(), allocate);
            return true;
        }
        default: return false;
    }
}

bool OpenFiles::command(Files& files, uint32_t command, const Args& a, Value& result) {
    auto find = [&]() -> OpenFile* {
        // The handle is argument 0; an unknown or closed number gives null, so append and flush
        // then answer false.
        auto it = open_.find(a.integer(0));
        return it == open_.end() ? nullptr : it->second.get();
    };
    switch (command) {
        case kCmdOpenFile: {
            std::unique_ptr<OpenFile> file = files.open(a.text(0), a.logical(1));
            if (!file) {
                // 0 is never a handle because numbering starts at 1, so it can stand for failure.
                result = integer(0);
                return true;
            }
            // next_ advances only on success, and clear() does not reset it, so a number is never
            // handed out twice by one OpenFiles.
            open_[next_] = std::move(file);
            result = integer(next_++);
            return true;
        }
        case kCmdAppendFile: {
            OpenFile* file = find();
            result = logical(file && file->append(byteArrayData(a[1])));
            return true;
        }
        case kCmdFlushFile: {
            OpenFile* file = find();
            result = logical(file && file->flush());
            return true;
        }
        case kCmdCloseFile:
            // Erasing a number that is not open does nothing; the command always answers the empty
            // Value.
            open_.erase(a.integer(0));
            result = Value{};
            return true;
        default: return false;
    }
}

FileSearch* FileSearches::searchFor(Files& files, const Args& a, int32_t* state) {
    // A pattern in argument 0 starts a new search, and the state's earlier search is ended first
    // so that a reused state word does not keep it open.
    if (a.given(0)) {
        end(state);
        *state = next_++;
        // The filter is argument 1; a null search from files is stored too, and the lookup below
        // then answers null.
        open_[*state] = files.search(a.text(0), static_cast<uint32_t>(a.integer(1)));
    }
    auto it = open_.find(*state);
    return it == open_.end() ? nullptr : it->second.get();
}

Value FileSearches::find(Files& files, const Args& a, Allocator allocate) {
    auto* state = a.address<int32_t>(2);
    auto* entry = a.address<FoundEntry>(3);
    // Without a state word there is no search to keep, so the answer is "" at once.
    if (!state) return newText("", allocate);
    FileSearch* search = searchFor(files, a, state);
    FoundEntry found{};
    // A missing or exhausted search is ended here, zeroing the state, so a later call without a
    // pattern also answers "".
    if (!search || !search->next(&found, name_)) {
        end(state);
        return newText("", allocate);
    }
    // The entry is filled only when the program passed an address for it.
    if (entry) *entry = found;
    return newText(name_, allocate);
}

Value FileSearches::findMany(Files& files, const Args& a, Allocator allocate) {
    // Enough for a thousand names or so: few calls, and a block that stays small.
    constexpr size_t kBlockBytes = 48 * 1024;
    auto* state = a.address<int32_t>(2);
    // Cleared on every call so the returned bytes hold only this call's entries.
    block_.clear();
    if (state) {
        FileSearch* search = searchFor(files, a, state);
        FoundEntry found{};
        // The size is checked before each append, so the last entry may take the block past the
        // limit; the next call without a pattern goes on where this one stopped.
        while (search && block_.size() < kBlockBytes) {
            if (!search->next(&found, name_)) {
                // Entries gathered before the end are still returned; the following call returns
                // an empty array.
                end(state);
                break;
            }
            appendFound(block_, name_, found);
        }
    }
    return newBytes(block_.data(), block_.size(), allocate);
}

void FileSearches::end(int32_t* state) {
    if (!state) return;
    // 0 is never a search key since next_ starts at 1, so after this a call without a pattern
    // finds no search.
    open_.erase(*state);
    *state = 0;
}

}  // namespace vel
