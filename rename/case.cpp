// 大小写修改: one rule for the main part of the name, one for its extension.
#include "rename/rules.h"
#include "text/gbk.h"

namespace vel::rename {

namespace {

// Lead bytes take their trail byte with them, so that a trail byte in the
// letter ranges is never changed.
template <typename Change>
std::string convert(const std::string& text, Change change) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); i += gbk::charLength(out, i))
        if (!gbk::isLead(static_cast<unsigned char>(out[i]))) out[i] = change(out[i]);
    return out;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

std::string changePart(CaseRule rule, const std::string& part) {
    switch (rule) {
        case CaseRule::Upper: return upperCase(part);
        case CaseRule::Lower: return lowerCase(part);
        default: return part;
    }
}

// The first checked radio of a group decides; none checked keeps the part.
struct Choice {
    const char* radio;
    CaseRule rule;
};
template <size_t N>
CaseRule chosen(const Form& main, const Choice (&choices)[N]) {
    for (const Choice& c : choices)
        if (main.checked(c.radio)) return c.rule;
    return CaseRule::Keep;
}

const Choice kMainChoices[] = {
    {"单选框7", CaseRule::Upper}, {"单选框8", CaseRule::Lower}, {"单选框13", CaseRule::Capitalise}};
const Choice kExtensionChoices[] = {
    {"单选框10", CaseRule::Upper}, {"单选框11", CaseRule::Lower}, {"单选框12", CaseRule::NewExtension}};

}  // namespace

std::string upperCase(const std::string& text) {
    return convert(text, [](char c) { return isLower(c) ? static_cast<char>(c - 32) : c; });
}

std::string lowerCase(const std::string& text) {
    return convert(text, [](char c) { return isUpper(c) ? static_cast<char>(c + 32) : c; });
}

RowName caseName(const CaseOptions& options, const std::string& oldName) {
    // The last dot is a dot of its own: no trail byte is 0x2E.
    size_t dot = oldName.rfind('.');
    std::string main = dot == std::string::npos ? oldName : oldName.substr(0, dot);
    RowName row;
    if (options.main == CaseRule::Capitalise) {
        if (!main.empty() && isLower(main[0]))
            main[0] = static_cast<char>(main[0] - 32);
        else if (main.empty() || !isUpper(main[0]))
            row.notice = "首字不是英文字母，无法应用修改!";
    } else {
        main = changePart(options.main, main);
    }
    if (dot == std::string::npos) {
        row.name = main;
        return row;
    }
    std::string extension = options.extension == CaseRule::NewExtension
                                ? options.newExtension
                                : changePart(options.extension, oldName.substr(dot + 1));
    row.name = main + "." + extension;
    return row;
}

Rule readCase(const Form& main, const std::string&) {
    CaseOptions options{chosen(main, kMainChoices), chosen(main, kExtensionChoices), main.comboText("组合框2")};
    return [options](const std::string& oldName, const std::string&, int32_t) { return caseName(options, oldName); };
}

}  // namespace vel::rename
