// The file services with real Win32 semantics: wide-character APIs behind GBK
// paths, converted as gbk_win.h converts.
#pragma once

#include <string>

#include "image/datetime.h"
#include "runtime/files.h"

struct _SYSTEMTIME;

namespace vel::win {

class Win32Files : public Files {
public:
    bool exists(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool read(const std::string& path, std::string& data) override;
    ReadResult readUpTo(const std::string& path, size_t limit, std::string& data) override;
    bool write(const std::string& path, std::string_view data) override;
    bool replace(const std::string& from, const std::string& to) override;
    double modified(const std::string& path) override;
    int32_t size(const std::string& path) override;
    int32_t attributes(const std::string& path) override;
    bool setAttributes(const std::string& path, uint32_t attributes) override;
    std::unique_ptr<FileSearch> search(const std::string& pattern, uint32_t filter) override;
    std::string storedName(const std::string& path) override;
    std::unique_ptr<OpenFile> open(const std::string& path, bool fresh) override;
};

// A SYSTEMTIME to the second, both ways.
DateParts partsOf(const _SYSTEMTIME& st);
_SYSTEMTIME systemTimeOf(const DateParts& p);

}  // namespace vel::win
