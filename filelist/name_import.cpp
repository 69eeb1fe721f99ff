// The import of new names. The imported lines are kept between showings of
// the window; a cancelled dialog leaves them as they were.
#include "filelist/name_import.h"

#include <algorithm>

#include "filelist/filelist.h"
#include "image/program.h"
#include "image/text_list.h"
#include "text/gbk.h"

namespace vel::nameimport {

namespace {

const char kFilter[] = "文本文件(*.txt)|*.txt";
// The window cannot close itself inside its own created event: its timer
// closes it this long after the handler returned.
constexpr int32_t kCloseDelayMs = 100;

TextList& importedLines() {
    static TextList lines;
    return lines;
}

}  // namespace

std::string countLabel(size_t lines, size_t names) {
    std::string label = "列表中新文件名数目：" + std::to_string(lines);
    if (names > 0) label += "\r\n确定后选替换字符, 查找框留空, 效果预览或应用改名即按此改名";
    return label;
}

void fillList() {
    Form w = form(kImportWindow);
    w.setTextProperty(importwin::kFileDialog, kPropBackColour, kFilter);
    if (!rt::openFileDialog(w.ctl(importwin::kFileDialog))) {
        w.setProperty(importwin::kCloseTimer, kPropText, kCloseDelayMs);
        return;
    }
    // An unreadable file reads as the empty text: no lines; so does one too
    // large to read, after saying so.
    std::string text;
    if (!rt::readFileUpTo(w.textProperty(importwin::kFileDialog, kPropValue), kMostListBytes, text))
        rt::refuse("文件超过 16 MB, 不能导入.");
    std::vector<std::string> lines = gbk::splitLines(text);
    TextList& kept = importedLines();
    kept.clear();
    ReportList shown(w.ctl(importwin::kNameList));
    size_t names = 0;
    for (const std::string& line : lines) {
        kept.append(line);
        if (line.empty()) continue;
        shown.appendRow(line.c_str(), 0);
        ++names;
    }
    w.setText(importwin::kCountLabel, countLabel(lines.size(), names));
}

void accept() {
    ReportList files(mainForm().ctl(mainwin::kFileList));
    const TextList& lines = importedLines();
    // Lines past the last row have nowhere to go.
    int32_t n = std::min(lines.count(), files.rowCount());
    for (int32_t i = 1; i <= n; ++i) filelist::showImportedName(i - 1, lines.at(i));
    rt::closeWindow(form(kImportWindow).id());
}

void forget() { importedLines().clear(); }

}  // namespace vel::nameimport
