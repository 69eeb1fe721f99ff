// The change types' rules: pure functions of one row. A run reads a type's
// options from its page once and binds them into the rule; the driver then
// asks the rule for every selected row, in ascending order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/facade.h"

namespace vel::rename {

// What a rule makes of one row.
struct RowName {
    std::string name;
    std::string notice;  // said to the user before the row is renamed; "" for nothing
    // The rule has no name for the row: it is left out of the run, with no
    // rename and its 新名称 as it was.
    bool skip = false;
};

// From the row's old name (its 原名称), its 类型 text and its position in the
// run (from 0) to its new name. No window, no file, no state of its own.
using Rule = std::function<RowName(const std::string& oldName, const std::string& type, int32_t position)>;

// 替换字符: every occurrence of `find`, left to right, without overlap, is
// replaced by `with`; a match never starts or ends inside a double-byte
// character. An empty `find` leaves the name as it is.
struct ReplaceOptions {
    std::string find;
    std::string with;
};
std::string replaceName(const ReplaceOptions& options, const std::string& oldName);
Rule readReplace(const Form& main);

// mp3更名: the name is built from the title and artist of the file's ID3
// tag. Version 1 is read first; version 2 only when the version 1 title is
// empty, and then its artist too. A file with no title in either is skipped.
struct Mp3Tag {
    std::string title;
    std::string artist;
};
// Reads one version of a file's tag, given the file's path.
using TagReader = std::function<Mp3Tag(const std::string& path)>;
Mp3Tag chooseTag(const std::string& path, const TagReader& v1, const TagReader& v2);

struct Mp3Options {
    int32_t rule = 0;         // 组合框5: 0 标题, 1 歌手-标题, anything else 标题-歌手
    bool trimSpaces = false;  // 去除空格, applied to the whole name after ".mp3"
};
RowName mp3Name(const Mp3Options& options, const Mp3Tag& tag);
Rule readMp3(const Form& main);

}  // namespace vel::rename
