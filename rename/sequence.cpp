// 批量序号: a fixed main name, a running number and the row's own extension;
// and the page's style list and live example.
#include <algorithm>

#include "rename/rules.h"
#include "rename/sequence_page.h"

namespace vel::rename {

namespace {

const char kFolderType[] = "文件夹";
constexpr int kExampleNames = 6;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The listing types a folder "文件夹"; a file whose extension is that word
// has it after a dot.
std::string extensionOf(const std::string& oldName, const std::string& type) {
    if (type == kFolderType && !endsWith(oldName, std::string(".") + kFolderType)) return "";
    return type;
}

SequenceOptions optionsOf(const Form& main, int32_t width) {
    return {main.text("编辑框6"), boxNumber(main.text("编辑框5")), width};
}

}  // namespace

int32_t sequenceWidth(const std::string& style) {
    return static_cast<int32_t>(std::min<size_t>(style.size(), kMaxSequenceWidth));
}

std::string numberText(int64_t value, int32_t width) {
    std::string digits = std::to_string(value);
    if (value >= 0 && static_cast<int32_t>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string sequenceName(const SequenceOptions& options, const std::string& oldName, const std::string& type,
                         int32_t position) {
    int64_t counter = 1 + static_cast<int64_t>(position) * options.increment;
    std::string name = options.mainName + numberText(counter, options.width);
    std::string extension = extensionOf(oldName, type);
    return extension.empty() ? name : name + "." + extension;
}

std::string sequenceExample(const std::string& mainName, int32_t increment, int32_t width) {
    std::string names;
    int64_t value = 1;
    for (int i = 0; i < kExampleNames; ++i, value += increment)
        names += mainName + numberText(value, width) + ".txt , ";
    return "例子: " + names + "......";
}

std::vector<std::string> sequenceStyles() {
    std::vector<std::string> styles;
    for (std::string style = "1"; static_cast<int32_t>(style.size()) <= kMaxSequenceWidth; style.insert(0, "0"))
        styles.push_back(style);
    return styles;
}

Rule readSequence(const Form& main, const std::string&) {
    SequenceOptions options = optionsOf(main, sequenceWidth(main.comboText("组合框4")));
    // The box never keeps a value below 1 past its changed event; the rule
    // does not count on it.
    options.increment = std::max(options.increment, 1);
    return [options](const std::string& oldName, const std::string& type, int32_t position) {
        return RowName{sequenceName(options, oldName, type, position), {}};
    };
}

void refillSequenceStyles(const Form& main) {
    main.clearItems("组合框4");
    for (const std::string& style : sequenceStyles()) main.addItem("组合框4", style);
    SequenceOptions options = optionsOf(main, 0);
    main.setText("标签9", sequenceExample(options.mainName, options.increment, 0));
    main.setCurrentItem("组合框4", 0);
}

void showSequenceExample(const Form& main) {
    // Setting the box runs this again from its changed event; that inner run
    // finds "1" and the example it writes is the same.
    if (boxNumber(main.text("编辑框5")) < 1) main.setText("编辑框5", "1");
    SequenceOptions options = optionsOf(main, 0);
    main.setText("标签9", sequenceExample(options.mainName, options.increment, 0));
}

void showPaddedSequenceExample(const Form& main) {
    SequenceOptions options = optionsOf(main, sequenceWidth(main.comboText("组合框4")));
    main.setText("标签9", sequenceExample(options.mainName, options.increment, options.width));
}

}  // namespace vel::rename
