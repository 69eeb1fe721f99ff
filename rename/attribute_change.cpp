// 属性修改 through the runtime: the attribute command and kernel32's
// file-time functions, called as the image declares them.
#include <memory>
#include <vector>

#include "rename/attributes.h"

namespace vel::rename {

namespace {

const char kCannotOpen[] = "欲修改的文件不存在或该文件为只读文件,无法应用修改";
constexpr uint32_t kGenericWrite = 0x40000000, kShareWrite = 2, kOpenExisting = 3;

// What the kernel32 calls read and write. External functions take 32-bit
// words, so it lives on the heap: below 4 GiB on the target and in the
// non-PIE test binaries alike, where a stack address may not be.
struct TimesCall {
    std::string path;
    FileTime created, accessed, written;
    SystemTime time{};
};

uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// True when the function was there and said it succeeded.
bool succeeded(ExternalFunction fn, const std::vector<uint32_t>& args) {
    uint32_t result = 0;
    return rt::callExternal(fn, args, &result) && result != 0;
}

std::string carryOut(const AttributePlan& plan, const std::string& path) {
    std::string missed;
    auto miss = [&missed](const char* what) { missed += (missed.empty() ? "" : "、") + std::string(what); };
    if (plan.bits && !rt::setAttributes(path, *plan.bits)) miss("属性");
    if (plan.modified && setFileTimes(path, nullptr, &*plan.modified) != TimesOutcome::Set) miss("修改时间");
    if (plan.created && setFileTimes(path, &*plan.created, nullptr) != TimesOutcome::Set) miss("创建时间");
    return missed.empty() ? "" : missed + "未能设置";
}

}  // namespace

TimesOutcome setFileTimes(const std::string& path, const SystemTime* created, const SystemTime* written) {
    auto c = std::make_unique<TimesCall>();
    c->path = path;
    uint32_t handle = 0;
    if (!rt::callExternal(kOpenFile, {word(c->path.c_str()), kGenericWrite, kShareWrite, 0, kOpenExisting, 0, 0},
                          &handle))
        return TimesOutcome::NotSet;
    if (static_cast<int32_t>(handle) <= 0) {
        rt::messageBox(kCannotOpen, kMbOk);
        return TimesOutcome::NotOpened;
    }
    // The file's own times stand for the one not being changed; when they
    // cannot be read, or the new one cannot be made, nothing is written.
    bool ok = succeeded(kGetFileTimes, {handle, word(&c->created), word(&c->accessed), word(&c->written)});
    if (ok && created) {
        c->time = *created;
        ok = succeeded(kSystemTimeToFileTime, {word(&c->time), word(&c->created)});
    }
    if (ok && written) {
        c->time = *written;
        ok = succeeded(kSystemTimeToFileTime, {word(&c->time), word(&c->written)});
    }
    if (ok) ok = succeeded(kSetFileTimes, {handle, word(&c->created), word(&c->written), word(&c->written)});
    rt::callExternal(kCloseFile, {handle});
    return ok ? TimesOutcome::Set : TimesOutcome::NotSet;
}

rename::RowAction readAttributeAction(const Form& main) {
    AttributePage page;
    page.setBits = main.checked(kSetBitsBox);
    page.boxes = {main.checked(kReadOnlyBox), main.checked(kHiddenBox), main.checked(kArchiveBox),
                  main.checked(kSystemBox)};
    page.modified = {main.checked(kModifiedSwitch), fromDateTime(main.date(kModifiedDate)),
                     main.text(kModifiedTimeBox)};
    page.created = {main.checked(kCreatedSwitch), fromDateTime(main.date(kCreatedDate)), main.text(kCreatedTimeBox)};
    AttributePlan plan = planAttributes(page);
    return {"属性修改", plan.text, plan.refusal, [plan](const std::string& path) { return carryOut(plan, path); }};
}

}  // namespace vel::rename
