// 属性修改: the attribute bits and the two file times of every selected row,
// as the attribute page sets them. The page is read once per run into a plan
// (pure, below); an apply then carries the plan out row by row through the
// runtime and kernel32's file-time functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/datetime.h"
#include "image/facade.h"
#include "image/program.h"
#include "rename/rules.h"
#include "rename/time_box.h"

namespace vel::rename {

// The page's controls that its reader, its events and the window's
// definition all name.
inline constexpr char kSetBitsBox[] = "选择框1";  // 设置属性
inline constexpr char kReadOnlyBox[] = "选择框2";
inline constexpr char kHiddenBox[] = "选择框3";
inline constexpr char kArchiveBox[] = "选择框4";
inline constexpr char kSystemBox[] = "选择框5";
inline constexpr char kModifiedSwitch[] = "选择框6";  // 设置修改时间
inline constexpr char kModifiedDate[] = "日期框1";
inline constexpr char kModifiedTimeBox[] = "编辑框3";
inline constexpr char kCreatedSwitch[] = "选择框7";  // 设置创建时间
inline constexpr char kCreatedDate[] = "日期框2";
inline constexpr char kCreatedTimeBox[] = "编辑框";

// Windows' attribute bits.
constexpr uint32_t kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4, kArchive = 0x20;

// The four attribute boxes of the page.
struct AttributeBoxes {
    bool readOnly = false;  // 只读
    bool hidden = false;    // 隐藏
    bool archive = false;   // 存档
    bool system = false;    // 系统
};
// Exactly the ticked bits: an unticked attribute is cleared.
uint32_t attributeBits(const AttributeBoxes& boxes);

// kernel32's SYSTEMTIME and FILETIME, laid out as it reads and writes them.
struct SystemTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
    bool operator==(const SystemTime& o) const;
};
struct FileTime {
    uint32_t low = 0, high = 0;
};
static_assert(sizeof(SystemTime) == 16 && sizeof(FileTime) == 8, "kernel32's layouts");

// The program's users enter China time whatever the machine's zone is.
constexpr int32_t kZoneHours = 8;

// The instant a date box and a time box name, in the zone's local time, with
// hour 24 carried into 00 of the next day. Only the date of `date` is used.
DateParts localInstant(const DateParts& date, const timebox::TimeOfDay& time);
// The same instant in UTC, for kernel32; none when it lies outside the years
// a file time can hold (1601 to 30827).
std::optional<SystemTime> utcSystemTime(const DateParts& date, const timebox::TimeOfDay& time);

// One of the page's two times as its controls hold it.
struct TimeEntry {
    bool on = false;
    DateParts date;       // the date box's value
    std::string boxText;  // the time box's text
};

// Everything the page holds that a run reads.
struct AttributePage {
    bool setBits = false;  // 设置属性
    AttributeBoxes boxes;
    TimeEntry modified;
    TimeEntry created;
};

// What a run sets on every row.
struct AttributePlan {
    std::optional<uint32_t> bits;
    std::optional<SystemTime> modified, created;  // UTC
    std::string text;                             // what is set, for the status bar; "" for nothing
    std::string refusal;                          // why the page cannot be used: nothing is set then
};
AttributePlan planAttributes(const AttributePage& page);

// ---- through the runtime -----------------------------------------------------

enum class TimesOutcome {
    Set,
    NotOpened,  // the file cannot be opened for writing (missing, read-only, a folder, locked)
    NotSet,     // opened, but the times could not be read or written
};
// Sets the creation and the last-write time of the file at `path` (a null
// time keeps the file's own); the last access becomes the last write. Says
// so in a message box when the file cannot be opened.
TimesOutcome setFileTimes(const std::string& path, const SystemTime* created, const SystemTime* written);

// The page as it stands, for the rename driver.
RowAction readAttributeAction(const Form& main);

}  // namespace vel::rename
