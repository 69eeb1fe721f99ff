#include "runtime/win/win32_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "image/datetime.h"
#include "runtime/win/gbk_win.h"
#include "runtime/win/handle.h"

namespace vel::win {

namespace {

// File times count 100 ns from 1601-01-01, date-times days from 1899-12-30.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kDaysFrom1601To1899 = 109205;

int64_t ticksOf(const FILETIME& t) {
    return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Local time minus UTC, as FileTimeToLocalFileTime applies it: the bias in
// force now, whatever the date converted. Asked once per search, since under
// Wine asking costs a call into the system for each of 100,000 entries.
int64_t currentBias() {
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    if (!FileTimeToLocalFileTime(&utc, &local)) return 0;
    return ticksOf(local) - ticksOf(utc);
}

constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;

// To the second, as the system's time fields would give it. A search meets
// 100,000 times, most of them on a day it has seen just before; on this
// 32-bit target each 64-bit division is a library call, so the day's start
// is kept and the second within it found with one exact double division.
class LocalDays {
public:
    explicit LocalDays(int64_t bias) : bias_(bias) {}
    double dateTime(const FILETIME& utc) {
        int64_t ticks = ticksOf(utc);
        if (ticks < 0 || (bias_ > 0 && ticks > INT64_MAX - bias_)) return 0;  // beyond what the system converts
        int64_t local = ticks + bias_;
        if (local < 0) return 0;
        if (local < dayStart_ || local >= dayEnd_) {
            day_ = local / kTicksPerDay;
            dayStart_ = day_ * kTicksPerDay;
            dayEnd_ = dayStart_ + kTicksPerDay;
        }
        // Below 8.64e11, so exact as a double, and the quotient's truncation
        // is the integer one.
        auto second = static_cast<int32_t>(static_cast<double>(local - dayStart_) / kTicksPerSecond);
        return toDateTime(day_ - kDaysFrom1601To1899, second);
    }

private:
    int64_t bias_;
    int64_t day_ = 0, dayStart_ = 0, dayEnd_ = 0;  // none yet: every time is past its end
};

double localDateTime(const FILETIME& utc, int64_t bias) { return LocalDays(bias).dateTime(utc); }

bool fileData(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

class Win32Search : public FileSearch {
public:
    Win32Search(const std::string& pattern, uint32_t filter) : filter_(filter), days_(currentBias()) {
        std::wstring wide = widen(pattern);
        // The basic, large-fetch search skips the 8.3 names and reads the folder
        // in big gulps; systems before Windows 7 refuse it, so fall back there.
        find_.reset(FindFirstFileExW(wide.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
        if (!find_ && GetLastError() == ERROR_INVALID_PARAMETER)
            find_.reset(FindFirstFileExW(wide.c_str(), FindExInfoStandard, &data_, FindExSearchNameMatch, nullptr, 0));
        pending_ = find_.valid();
    }

    bool next(FoundEntry* entry, std::string& name) override {
        while (pending_) {
            bool folder = (data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            bool wanted = filter_ == kFindAll || (filter_ == kFindFolders ? folder : !folder);
            if (wanted) {
                narrowInto(data_.cFileName, lstrlenW(data_.cFileName), name);
                if (entry) {
                    entry->size = static_cast<int32_t>(data_.nFileSizeLow);
                    entry->modified = days_.dateTime(data_.ftLastWriteTime);
                    entry->attributes = data_.dwFileAttributes;
                }
                advance();
                return true;
            }
            advance();
        }
        return false;
    }

private:
    void advance() { pending_ = FindNextFileW(find_.get(), &data_) != 0; }

    uint32_t filter_;
    LocalDays days_;
    FindHandle find_;
    WIN32_FIND_DATAW data_{};
    bool pending_ = false;
};

}  // namespace

bool Win32Files::exists(const std::string& path) {
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The error code is read in the expression that made the call, before
// anything else can run.
bool Win32Files::rename(const std::string& from, const std::string& to) {
    return MoveFileW(widen(from).c_str(), widen(to).c_str()) ? succeeded() : refused(GetLastError());
}

bool Win32Files::remove(const std::string& path) {
    return DeleteFileW(widen(path).c_str()) ? succeeded() : refused(GetLastError());
}

bool Win32Files::read(const std::string& path, std::string& data) {
    return readUpTo(path, SIZE_MAX, data) == ReadResult::Done;
}

ReadResult Win32Files::readUpTo(const std::string& path, size_t limit, std::string& data) {
    data.clear();
    KernelHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return ReadResult::Failed;
    // The size says at once whether the file is too large; the reads stop at
    // the limit all the same, for a file that grows meanwhile.
    LARGE_INTEGER size;
    if (GetFileSizeEx(file.get(), &size) && static_cast<uint64_t>(size.QuadPart) > limit) return ReadResult::TooLarge;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            data.clear();
            return ReadResult::Failed;
        }
        if (got == 0) return ReadResult::Done;
        if (got > limit - data.size()) {
            data.clear();
            return ReadResult::TooLarge;
        }
        data.append(buffer, got);
    }
}

namespace {

class Win32OpenFile : public OpenFile {
public:
    explicit Win32OpenFile(HANDLE h) : file_(h) {}
    bool append(std::string_view data) override {
        size_t done = 0;
        while (done < data.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
            DWORD wrote = 0;
            if (!WriteFile(file_.get(), data.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
            done += wrote;
        }
        return true;
    }
    bool flush() override { return FlushFileBuffers(file_.get()) != 0; }

private:
    KernelHandle file_;
};

}  // namespace

std::unique_ptr<OpenFile> Win32Files::open(const std::string& path, bool fresh) {
    // No other writer shares it, so every write goes on where the last ended.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           fresh ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    if (!fresh) SetFilePointer(h, 0, nullptr, FILE_END);
    return std::make_unique<Win32OpenFile>(h);
}

bool Win32Files::write(const std::string& path, std::string_view data) {
    KernelHandle file(
        CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return refused(GetLastError());
    size_t done = 0;
    while (done < data.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(file.get(), data.data() + done, chunk, &wrote, nullptr)) return refused(GetLastError());
        if (wrote == 0) return refused(ERROR_WRITE_FAULT);
        done += wrote;
    }
    return succeeded();
}

bool Win32Files::replace(const std::string& from, const std::string& to) {
    return MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? succeeded()
               : refused(GetLastError());
}

double Win32Files::modified(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return fileData(path, data) ? localDateTime(data.ftLastWriteTime, currentBias()) : 0;
}

int32_t Win32Files::size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return fileData(path, data) ? static_cast<int32_t>(data.nFileSizeLow) : -1;
}

int32_t Win32Files::attributes(const std::string& path) {
    DWORD a = GetFileAttributesW(widen(path).c_str());
    return a == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int32_t>(a);
}

bool Win32Files::setAttributes(const std::string& path, uint32_t attributes) {
    return SetFileAttributesW(widen(path).c_str(), attributes) ? succeeded() : refused(GetLastError());
}

std::unique_ptr<FileSearch> Win32Files::search(const std::string& pattern, uint32_t filter) {
    return std::make_unique<Win32Search>(pattern, filter);
}

std::string Win32Files::storedName(const std::string& path) {
    // The name check keeps wildcards out of every name, so this finds the
    // one entry itself.
    std::wstring wide = widen(path);
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(wide.c_str(), &data));
    if (find) return narrow(data.cFileName, lstrlenW(data.cFileName));
    // A file system that keeps a long name shorter (Wine on a Linux one cuts
    // it at 255 bytes of UTF-8) reaches the entry by the long name all the
    // same, but a search for that name finds nothing: ask the entry itself.
    KernelHandle entry(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry) return "";
    std::wstring final(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(entry.get(), &final[0], static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (n == 0 || n >= final.size()) return "";
    final.resize(n);
    size_t slash = final.find_last_of(L'\\');
    return slash == std::wstring::npos ? "" : narrow(final.substr(slash + 1));
}

DateParts partsOf(const SYSTEMTIME& st) {
    DateParts p;
    p.year = st.wYear;
    p.month = st.wMonth;
    p.day = st.wDay;
    p.hour = st.wHour;
    p.minute = st.wMinute;
    p.second = st.wSecond;
    return p;
}

SYSTEMTIME systemTimeOf(const DateParts& p) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDay = static_cast<WORD>(p.day);
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    return st;
}

}  // namespace vel::win
