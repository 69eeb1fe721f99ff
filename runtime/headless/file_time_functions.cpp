// kernel32's file-time functions over files kept in memory.
#include <stdexcept>

#include "image/datetime.h"
#include "runtime/headless/file_time_functions.h"

namespace vel::headless {

namespace {

constexpr uint32_t kGenericWrite = 0x40000000, kOpenExisting = 3, kBackupSemantics = 0x02000000;
constexpr uint32_t kInvalidHandle = 0xFFFFFFFF;
constexpr uint32_t kReadOnlyBit = 0x1, kFolderBit = 0x10;
// A FILETIME counts 100-nanosecond ticks, so there are 10,000,000 per second.
constexpr int64_t kDay = 86400, kTicksPerSecond = 10000000;
constexpr int64_t kDaysFrom1601 = 109205;  // 1601-01-01 to 1899-12-30

// SYSTEMTIME's eight 16-bit fields, in Windows' order, read straight from the program's memory.
struct WinSystemTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
// FILETIME's two 32-bit halves, low word first.
struct WinFileTime {
    uint32_t low, high;
};

template <class T>
T* at(uint32_t address) {
    // Widens a 32-bit program address into a pointer; this holds only when the program's data sits
    // below 4 GiB.
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// Rounds toward negative infinity, not toward zero: floorDiv(-1, 86400) is -1 where -1 / 86400 is
// 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Whole days count exactly as date-times; the time of day is added apart,
// since before 1899-12-30 a date-time's fraction runs the other way.
uint64_t ticksOf(double dateTime) {
    DateParts p = fromDateTime(dateTime);
    int64_t days = static_cast<int64_t>(toDateTime({p.year, p.month, p.day, 0, 0, 0}));
    // Milliseconds are not carried, so times are kept to the second. Date-time 0 (1899-12-30
    // midnight) gives days 0 and 109205 * 86400 seconds.
    int64_t seconds = (days + kDaysFrom1601) * kDay + p.hour * 3600 + p.minute * 60 + p.second;
    return static_cast<uint64_t>(seconds * kTicksPerSecond);
}

double dateTimeOf(uint64_t ticks) {
    // Sub-second ticks are dropped by the division. floorDiv keeps the time of day positive before
    // 1899-12-30: one second before it gives days -1 and rest 86399, which is 23:59:59 of the day
    // before.
    int64_t seconds = static_cast<int64_t>(ticks / kTicksPerSecond) - kDaysFrom1601 * kDay;
    int64_t days = floorDiv(seconds, kDay), rest = seconds - days * kDay;
    DateParts p = fromDateTime(static_cast<double>(days));
    p.hour = static_cast<int32_t>(rest / 3600);
    p.minute = static_cast<int32_t>(rest / 60 % 60);
    p.second = static_cast<int32_t>(rest % 60);
    return toDateTime(p);
}

void put(uint32_t address, double dateTime) {
    // A null out-pointer is skipped, so the caller may ask for only some of the times.
    if (!address) return;
    uint64_t t = ticksOf(dateTime);
    *at<WinFileTime>(address) = {static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
}

// A null or zero FILETIME leaves the time as it was.
void take(uint32_t address, double& dateTime) {
    if (!address) return;
    const WinFileTime& f = *at<WinFileTime>(address);
    uint64_t t = (static_cast<uint64_t>(f.high) << 32) | f.low;
    if (t) dateTime = dateTimeOf(t);
}

bool validSystemTime(const WinSystemTime& s) {
    // The day's upper bound is not checked here; dayOfWeek is never looked at.
    if (s.year < 1601 || s.year > 30827 || s.month < 1 || s.month > 12 || s.day < 1) return false;
    if (s.hour > 23 || s.minute > 59 || s.second > 59 || s.milliseconds > 999) return false;
    // A round trip through a date-time finds impossible days: 31 April comes back as a different
    // month and day, so it is refused.
    DateParts p = fromDateTime(toDateTime({s.year, s.month, s.day, 0, 0, 0}));
    return p.month == s.month && p.day == s.day;  // no 31 April
}

}  // namespace

// Argument words: a[0] path address, a[1] desired access, a[4] creation disposition, a[5] flags.
// The path is stored on the Call that bind pushed just before this runs.
uint32_t FileTimeFunctions::createFile(const uint32_t* a) {
    std::string path = at<const char>(a[0]);
    calls_.back().path = path;
    // Any other disposition throws instead of returning a Windows failure, so a program using one
    // stops the test.
    if (a[4] != kOpenExisting) throw std::logic_error("CreateFileA: only OPEN_EXISTING is served");
    int32_t attributes = files_.attributes(path);
    // Negative attributes mean no such entry.
    if (attributes < 0) return kInvalidHandle;
    if ((attributes & kFolderBit) && !(a[5] & kBackupSemantics)) return kInvalidHandle;
    // Write access is refused only for read-only files; a read-only folder still opens for
    // writing.
    if ((a[1] & kGenericWrite) && (attributes & kReadOnlyBit) && !(attributes & kFolderBit)) return kInvalidHandle;
    // Handles start at 0x100 and step by 4; they are never reused, even after CloseHandle.
    uint32_t handle = nextHandle_;
    nextHandle_ += 4;
    open_[handle] = path;
    return handle;
}

// Fails with 0 for an unknown handle or when the times cannot be read; each of the three
// out-pointers may be null.
uint32_t FileTimeFunctions::getTimes(const uint32_t* a) {
    auto it = open_.find(a[0]);
    MemoryFiles::Times t;
    if (it == open_.end() || !files_.times(it->second, t)) return 0;
    put(a[1], t.created);
    put(a[2], t.accessed);
    put(a[3], t.written);
    return 1;
}

uint32_t FileTimeFunctions::setTimes(const uint32_t* a) {
    auto it = open_.find(a[0]);
    MemoryFiles::Times t;
    // The current times are read first so that a null or zero FILETIME leaves that time unchanged.
    if (it == open_.end() || !files_.times(it->second, t)) return 0;
    take(a[1], t.created);
    take(a[2], t.accessed);
    take(a[3], t.written);
    return files_.setTimes(it->second, t);
}

void FileTimeFunctions::bind(Runtime& rt, uint32_t fn, const std::string& name, uint32_t argc,
                             std::function<uint32_t(const uint32_t*)> f) {
    // Every call is recorded with its argument words before it is served. The function pops 4
    // bytes per argument, as stdcall does.
    rt.setExternal(
        fn,
        [this, name, f](const uint32_t* a, uint32_t n) {
            calls_.push_back({name, std::vector<uint32_t>(a, a + n), {}});
            return f(a);
        },
        4 * argc);
}

void FileTimeFunctions::serve(Runtime& rt, const ProgramImage& image) {
    // Only functions declared under these five names are bound; any other external is left as the
    // runtime has it.
    for (uint32_t fn = 0; fn < image.externalCount; ++fn) {
        std::string name = image.externalNames[fn];
        if (name == "CreateFileA") bind(rt, fn, name, 7, [this](const uint32_t* a) { return createFile(a); });
        if (name == "GetFileTime") bind(rt, fn, name, 4, [this](const uint32_t* a) { return getTimes(a); });
        if (name == "SetFileTime") bind(rt, fn, name, 4, [this](const uint32_t* a) { return setTimes(a); });
        if (name == "CloseHandle")
            bind(rt, fn, name, 1, [this](const uint32_t* a) { return static_cast<uint32_t>(open_.erase(a[0])); });
        if (name == "SystemTimeToFileTime") {
            bind(rt, fn, name, 2, [](const uint32_t* a) -> uint32_t {
                const WinSystemTime& s = *at<const WinSystemTime>(a[0]);
                if (!validSystemTime(s)) return 0;
                // Milliseconds are validated but not passed on, so the FILETIME falls on the whole
                // second.
                put(a[1], toDateTime({s.year, s.month, s.day, s.hour, s.minute, s.second}));
                return 1;
            });
        }
    }
}

}  // namespace vel::headless
