// The change types' rules: pure functions of one row. A run reads a type's
// options from its page once and binds them into the rule; the driver then
// asks the rule for every selected row, in ascending order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/facade.h"

namespace vel::rename {

// What a rule makes of one row.
struct RowName {
    std::string name;
    std::string notice;  // shown (error icon) before the row is renamed; "" for nothing
    // The rule has no name for the row: it is left out of the run, with no
    // rename and its 新名称 as it was.
    bool skip = false;
    // The name shown would cut a double-byte character of the old one in
    // two: the row keeps its old name, and the summaries say why.
    bool splitsCharacter = false;
};

// From the row's old name (its 原名称), its 类型 text and its position in the
// run (from 0) to its new name. No window, no file, no state of its own.
// Each type's reader takes the page and the listed folder (for a type that
// reads the files themselves) once per run and binds them into its rule.
using Rule = std::function<RowName(const std::string& oldName, const std::string& type, int32_t position)>;

// A change type that renames nothing acts on each selected row's entry
// instead. Like a rule, it is read from its page once per run; the driver
// still owns the loop, the question, the progress and the summary.
struct RowAction {
    std::string title;    // the type's name, heading the summary of an apply
    std::string plan;     // what an apply sets on every row; "" for nothing
    std::string refusal;  // why the page cannot be used as it stands; "" when it can
    // Acts on the entry at the full path (apply only). Returns what could not
    // be done on it, "" when everything was.
    std::function<std::string(const std::string& path)> act;
};

// 替换字符: every occurrence of `find`, left to right, without overlap, is
// replaced by `with`; a match never starts or ends inside a double-byte
// character. An empty `find` leaves the name as it is.
struct ReplaceOptions {
    std::string find;
    std::string with;
};
std::string replaceName(const ReplaceOptions& options, const std::string& oldName);
Rule readReplace(const Form& main, const std::string& folder);
// With nothing to find, 替换字符 changes no name: a run then takes the names
// imported into 新名称 instead, when the selection has any.
bool replaceFindsNothing(const Form& main);

// A run that takes the imported names: the row at each position of `rows`
// (the selected rows, ascending) gets the name imported for its entry; a row
// without one keeps its name.
using ImportedName = std::function<std::optional<std::string>(int32_t row)>;
Rule importedNamesRule(const std::vector<int32_t>& rows, const ImportedName& imported);

// The integer a box holds: optional spaces, an optional sign and decimal
// digits, nothing else. Anything else, an empty box included, reads as 0;
// a number past the 32-bit range reads as the nearest end of it.
int32_t boxNumber(const std::string& text);

// 大小写修改: the name splits at its last dot into a main part and an
// extension, each with its own rule. Double-byte characters are never
// changed, whatever their second byte. A name without a dot is all main part
// and gets no dot: the extension rule has nothing to act on.
enum class CaseRule { Keep, Upper, Lower, Capitalise, NewExtension };
struct CaseOptions {
    CaseRule main = CaseRule::Keep;       // Keep, Upper, Lower or Capitalise
    CaseRule extension = CaseRule::Keep;  // Keep, Upper, Lower or NewExtension
    std::string newExtension;             // 组合框2's text, taken as it stands
};
std::string upperCase(const std::string& text);
std::string lowerCase(const std::string& text);
// The notice is set when 首字母大写 finds no ASCII letter at the start of the
// main part; the row is renamed all the same.
RowName caseName(const CaseOptions& options, const std::string& oldName);
Rule readCase(const Form& main, const std::string& folder);

// 批量序号: main name + number + "." + the row's 类型. Rows count from 1 by
// the increment; the counter is 64 bits wide, so no run of 32-bit rows and
// increments can overflow it. A folder row (类型 "文件夹" that its name does
// not end in) and a file without a dot (类型 empty) get no extension.
constexpr int32_t kMaxSequenceWidth = 9;
struct SequenceOptions {
    std::string mainName;   // 编辑框6
    int32_t increment = 1;  // 编辑框5
    int32_t width = 0;      // bytes of 组合框4's text, at most kMaxSequenceWidth
};
// The style's width: its length in bytes, capped.
int32_t sequenceWidth(const std::string& style);
// Decimal, zero-padded to `width` digits; more digits when it needs them.
std::string numberText(int64_t value, int32_t width);
std::string sequenceName(const SequenceOptions& options, const std::string& oldName, const std::string& type,
                         int32_t position);
// "例子: " and six names of .txt files numbered from 1 by the increment.
std::string sequenceExample(const std::string& mainName, int32_t increment, int32_t width);
// The nine styles "1", "01" ... "000000001".
std::vector<std::string> sequenceStyles();
Rule readSequence(const Form& main, const std::string& folder);

// 插入/删除, in bytes of the whole name (one Chinese character counts two),
// positions from 1. Positions and counts are clamped to the name: an insert
// before the start goes in front, one past the end is appended; a deletion
// removes only those of its bytes that exist. An insert inside a double-byte
// character, or a deletion that begins or ends inside one, would pair the
// leftover byte with its neighbours into other characters: the row gets the
// name all the same, to be shown, and is marked as splitting a character.
struct InsertDeleteOptions {
    bool insert = true;
    int32_t position = 0;
    std::string text;   // to insert
    int32_t count = 0;  // bytes to delete
};
RowName insertDeleteName(const InsertDeleteOptions& options, const std::string& oldName);
Rule readInsertDelete(const Form& main, const std::string& folder);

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
Rule readMp3(const Form& main, const std::string& folder);

}  // namespace vel::rename
