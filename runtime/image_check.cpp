/*
 * Checks a program image before it runs: its banner prefix, header words, external function table
 * and main pieces, then its library table entry by entry against the runtime's own table
 * (kLibraryTable), parsed once. The first failed check gives the refusal text, so the order of the
 * checks decides which reason is reported.
 */
#include "runtime/image_check.h"

#include <cstring>

namespace vel {

namespace {
bool isHex(const std::string& s) {
    for (char c : s)
        if (!std::strchr("0123456789abcdefABCDEF", c)) return false;
    return true;
}

// Accepts 32 hex digits, or 38 characters in braces with dashes at positions 9, 14, 19 and 24 and
// hex digits everywhere else between the braces.
bool validIdentifier(const std::string& id) {
    if (id.size() == 32) return isHex(id);
    if (id.size() != 38 || id.front() != '{' || id.back() != '}') return false;
    std::string digits;
    for (size_t i = 1; i + 1 < id.size(); ++i) {
        // A dash must stand exactly at those positions; a dash elsewhere, or anything else at
        // them, rejects the identifier.
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash != (id[i] == '-')) return false;
        if (!dash) digits += id[i];
    }
    return isHex(digits);
}
}  // namespace

std::vector<LibraryEntry> parseLibraryTable(const char* table) {
    std::vector<LibraryEntry> entries;
    if (!table) return entries;
    // A table never holds more than a few dozen entries; the bound keeps a
    // table without its closing empty entry from running off.
    for (const char* p = table; *p && entries.size() < 64; p += std::strlen(p) + 1) {
        std::vector<std::string> fields(1);
        for (const char* q = p; *q; ++q) {
            // Fields are split at '\r', so "a\rb\rc\rd\re" gives five fields.
            if (*q == '\r')
                fields.emplace_back();
            else
                fields.back() += *q;
        }
        // One entry with other than five fields empties the whole result, which checkImage reports
        // as a malformed table.
        if (fields.size() != 5) return {};
        entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return entries;
}

std::string checkImage(const ProgramImage* image) {
    if (!image) return "no program image";
    if (std::strncmp(image->banner, kBannerPrefix, sizeof kBannerPrefix - 1) != 0)
        return "the image's banner is not one this runtime knows";
    if (image->firstSegment != kFirstSegment || image->word1 != kHeaderWord1 || image->word2 != kHeaderWord2 ||
        image->word3 != kHeaderWord3 || image->magic != kHeaderMagic)
        return "the image's header words are wrong";
    if (image->externalCount != kExternalCount || !image->externalLibraries || !image->externalNames)
        return "the image's external function table is wrong";
    if (!image->mainRoutine || !image->slots || !image->windows || image->windowCount < 1)
        return "the image has no main routine, service slots or windows";
    std::vector<LibraryEntry> libs = parseLibraryTable(image->libraryTable);
    if (libs.size() != static_cast<size_t>(kLibraryCount)) return "the image's library table is malformed";
    // Entries are matched by position: the image's i-th library must carry the same base name and
    // version as the runtime's i-th.
    static const std::vector<LibraryEntry> served = parseLibraryTable(kLibraryTable);
    for (int i = 0; i < kLibraryCount; ++i) {
        const LibraryEntry& e = libs[i];
        const LibraryEntry& want = served[i];
        if (e.baseName != want.baseName) return "library " + std::to_string(i + 1) + " is not " + want.baseName;
        if (!validIdentifier(e.identifier)) return "library " + e.baseName + " has a malformed identifier";
        if (e.major != want.major || e.minor != want.minor)
            return "library " + e.baseName + " is of version " + e.major + "." + e.minor + ", this runtime serves " +
                   want.major + "." + want.minor;
    }
    return "";
}

}  // namespace vel
