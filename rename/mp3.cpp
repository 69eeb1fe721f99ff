// mp3更名: a name from the title and artist of the file's ID3 tag.
#include "rename/rules.h"

namespace vel::rename {

Mp3Tag chooseTag(const std::string& path, const TagReader& v1, const TagReader& v2) {
    Mp3Tag tag = v1(path);
    return tag.title.empty() ? v2(path) : tag;
}

RowName mp3Name(const Mp3Options& options, const Mp3Tag& tag) {
    // A title of spaces alone is no title once they go: it would leave a
    // name with nothing before its dot.
    bool noTitle = options.trimSpaces ? tag.title.find_first_not_of(' ') == std::string::npos : tag.title.empty();
    if (noTitle) return RowName{{}, {}, true};
    std::string name;
    switch (options.rule) {
        case 0: name = tag.title; break;
        case 1: name = tag.artist + "-" + tag.title; break;
        default: name = tag.title + "-" + tag.artist; break;
    }
    name += ".mp3";
    if (options.trimSpaces) {
        // Only ASCII spaces: a full-width one is a character of the title.
        size_t first = name.find_first_not_of(' ');
        size_t last = name.find_last_not_of(' ');
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    }
    return RowName{name, {}};
}

namespace {
Mp3Tag fieldsToTag(const std::vector<std::string>& fields) {
    return Mp3Tag{fields.size() > 0 ? fields[0] : "", fields.size() > 1 ? fields[1] : ""};
}
}  // namespace

Rule readMp3(const Form& main, const std::string& folder) {
    Mp3Options options{main.currentItem("组合框5"), main.checked("选择框8")};
    return [options, folder](const std::string& oldName, const std::string&, int32_t) {
        Mp3Tag tag = chooseTag(
            folder + oldName, [](const std::string& path) { return fieldsToTag(rt::readTagV1(path)); },
            [](const std::string& path) { return fieldsToTag(rt::readTagV2(path)); });
        return mp3Name(options, tag);
    };
}

}  // namespace vel::rename
