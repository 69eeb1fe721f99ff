#include "runtime/win/mp3_win.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "image/value.h"
#include "runtime/id3/tag_file.h"
#include "runtime/win/control.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/handle.h"

namespace vel::win {

namespace {

class File {
public:
    explicit File(const std::string& path)
        : h_(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    bool valid() const { return h_.valid(); }
    uint64_t size() const {
        LARGE_INTEGER s;
        return GetFileSizeEx(h_.get(), &s) && s.QuadPart > 0 ? static_cast<uint64_t>(s.QuadPart) : 0;
    }
    // The last `count` bytes; nothing when the file is shorter.
    std::vector<uint8_t> tail(size_t count) const {
        LARGE_INTEGER back;
        back.QuadPart = -static_cast<LONGLONG>(count);
        std::vector<uint8_t> data(count);
        DWORD got = 0;
        if (!SetFilePointerEx(h_.get(), back, nullptr, FILE_END) ||
            !ReadFile(h_.get(), data.data(), static_cast<DWORD>(count), &got, nullptr))
            got = 0;
        data.resize(got);
        return data;
    }
    // Reads up to `count` bytes at `offset`; the bytes really read.
    std::vector<uint8_t> read(uint64_t offset, size_t count) const {
        std::vector<uint8_t> data(count);
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (count == 0 || !ReadFile(h_.get(), data.data(), static_cast<DWORD>(count), &got, &at)) got = 0;
        data.resize(got);
        return data;
    }

private:
    KernelHandle h_;
};

// One playback at a time, under this alias, all of it on the player's own
// thread: opening a file can take the audio system seconds (and fails only
// after them when there is no sound device), and the window must not wait.
const wchar_t kAlias[] = L"vellorin_mp3";

bool mci(const std::wstring& command) { return mciSendStringW(command.c_str(), nullptr, 0, nullptr) == 0; }

struct Player {
    std::mutex lock;
    std::condition_variable wake, idle;
    bool started = false;
    bool pending = false;  // `next` waits to be played ("" only closes)
    bool busy = false;
    std::string next;
    PlayOutcome last = PlayOutcome::None;
    bool open = false;  // touched by the player thread only
};

// Never destroyed: the thread may still be in the audio system at exit.
Player& player() {
    static Player* p = new Player;
    return *p;
}

// Whether another program holds the file so that no one else may read it.
bool heldElsewhere(const std::wstring& path) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    return !file.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

bool newerRequest(Player& p) {
    std::lock_guard<std::mutex> hold(p.lock);
    return p.pending;
}

// Opens `path` under the alias and starts it; false when it cannot. Another
// program may hold the file alone for a moment (a virus scanner, an indexer):
// a failed open is tried again after a pause, and again while the file stays
// held, for two seconds at most, unless a newer request comes meanwhile.
bool openAndPlay(Player& p, const std::string& path) {
    constexpr int kTries = 8;
    constexpr auto kPause = std::chrono::milliseconds(250);
    const std::wstring file = widen(path);
    for (int tried = 1;; ++tried) {
        // The type is named so that the file's extension does not matter.
        if (mci(L"open \"" + file + L"\" type mpegvideo alias " + kAlias)) {
            if (mci(std::wstring(L"play ") + kAlias)) return true;
            mci(std::wstring(L"close ") + kAlias);
            return false;
        }
        if (tried == kTries || (tried > 1 && !heldElsewhere(file)) || newerRequest(p)) return false;
        std::this_thread::sleep_for(kPause);
    }
}

// Only the newest request counts: those that came while a file was being
// opened are dropped.
void playerLoop() {
    Player& p = player();
    for (;;) {
        std::unique_lock<std::mutex> hold(p.lock);
        p.wake.wait(hold, [&p] { return p.pending; });
        std::string path = std::move(p.next);
        p.pending = false;
        p.busy = true;
        hold.unlock();

        if (p.open) mci(std::wstring(L"close ") + kAlias);
        p.open = false;
        PlayOutcome outcome = PlayOutcome::Stopped;
        if (!path.empty()) {
            p.open = openAndPlay(p, path);
            outcome = p.open ? PlayOutcome::Playing : PlayOutcome::Failed;
        }

        hold.lock();
        p.busy = false;
        p.last = outcome;
        p.idle.notify_all();
    }
}

void request(const std::string& path) {
    Player& p = player();
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.started) {
        std::thread(playerLoop).detach();
        p.started = true;
    }
    p.next = path;
    p.pending = true;
    p.wake.notify_one();
}

template <class Record>
void fill(const Value& out, const Record& record) {
    auto** fields = reinterpret_cast<char**>(out.low);
    if (!fields) return;
    for (size_t i = 0; i < record.size(); ++i) fields[i] = reinterpret_cast<char*>(newText(record[i]).low);
}

}  // namespace

namespace {

// What a tag of version 2 usually fits in: most files are read once.
constexpr size_t kFirstRead = 4096;

bool readV1(const File& file, id3::V1Record& record) {
    record = {};
    if (!file.valid()) return false;
    std::vector<uint8_t> tail = file.tail(id3::v1TagSize);
    if (tail.size() != id3::v1TagSize) return false;
    record = id3::readV1(tail.data(), tail.size(), narrowUtf16);
    return tail[0] == 'T' && tail[1] == 'A' && tail[2] == 'G';
}

bool readV2(const File& file, id3::V2Record& record) {
    record = {};
    if (!file.valid()) return false;
    std::vector<uint8_t> head = file.read(0, kFirstRead);
    size_t length = id3::v2TagLength(head.data(), head.size());
    if (length == 0) return false;
    if (length > head.size() && head.size() == kFirstRead) {
        // Longer than the first read: as long as the file allows and the cap.
        length = id3::v2ReadLength(head.data(), head.size(), file.size());
        head = file.read(0, length);
    }
    record = id3::readV2(head.data(), std::min(head.size(), length), narrowUtf16);
    return true;
}

// A file whose version 1 tag has no title is asked for its version 2 tag
// next. Opening a file costs far more than reading a few bytes more, so the
// read of version 1 reads version 2 too, through the same handle, and keeps
// it for the very next command, if that asks for it.
struct Prefetched {
    bool valid = false;
    std::string path;
    bool found = false;
    id3::V2Record record;
};
Prefetched g_prefetched;

}  // namespace

bool readV1File(const std::string& path, id3::V1Record& record) { return readV1(File(path), record); }

bool readV2File(const std::string& path, id3::V2Record& record) { return readV2(File(path), record); }

bool playFile(const std::string& path) {
    if (path.empty() || GetFileAttributesW(widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    request(path);
    return true;
}

void stopPlaying() { request(std::string()); }

PlayOutcome waitForPlayer(uint32_t ms) {
    Player& p = player();
    std::unique_lock<std::mutex> hold(p.lock);
    p.idle.wait_for(hold, std::chrono::milliseconds(ms), [&p] { return !p.pending && !p.busy; });
    return p.pending || p.busy ? PlayOutcome::None : p.last;
}

Value mp3Command(uint32_t command, const Args& a) {
    std::string path = a.text(0);
    Value out = a[1];
    Prefetched prefetched = std::move(g_prefetched);
    g_prefetched = Prefetched{};
    switch (command) {
        case kMp3ReadV1: {
            File file(path);
            id3::V1Record record;
            bool found = readV1(file, record);
            if (record[id3::v1Title].empty() && file.valid()) {
                g_prefetched.found = readV2(file, g_prefetched.record);
                g_prefetched.path = path;
                g_prefetched.valid = true;
            }
            fill(out, record);
            return logical(found);
        }
        case kMp3ReadV2: {
            if (prefetched.valid && prefetched.path == path) {
                fill(out, prefetched.record);
                return logical(prefetched.found);
            }
            id3::V2Record record;
            bool found = readV2File(path, record);
            fill(out, record);
            return logical(found);
        }
        case kMp3Play: return logical(playFile(path));
        default: return Value{};
    }
}

}  // namespace vel::win
