// The name key (names::nameKey, and the digest keyHash made the same way)
// against Windows' own case rules for code page 936, over every GBK character:
// every single byte and every lead-trail pair. Windows' word is taken from
// CompareStringA with NORM_IGNORECASE under the Chinese (PRC) locale, whose
// code page is 936, and from its upper- and lower-case mappings.
//
// Windows' sort also calls some characters equal that differ in no case:
// small forms ("﹣" and "-"), squared units ("㎞" and "㏎"), compatibility
// ideographs. The file system tells such names apart, so the key must too:
// two characters share a key exactly when Windows calls them equal and their
// upper-case forms are one.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "text/names.h"

namespace {

using vel::names::keyHash;
using vel::names::nameKey;

constexpr LCID kChinesePrc = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
constexpr UINT kGbk = 936;

int compare(const std::string& a, const std::string& b, DWORD flags) {
    return CompareStringA(kChinesePrc, flags, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size()));
}
bool equalToWindows(const std::string& a, const std::string& b) { return compare(a, b, NORM_IGNORECASE) == CSTR_EQUAL; }

// Windows' upper-case form of a GBK text, in UTF-16: what the file system
// compares names by.
std::wstring upperCase(const std::string& gbk) {
    wchar_t wide[64];
    int n = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), wide, 64);
    CharUpperBuffW(wide, static_cast<DWORD>(n));
    return std::wstring(wide, static_cast<size_t>(n));
}

bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// True when `s` spells exactly one GBK character.
bool oneCharacter(const std::string& s) {
    if (s.size() == 1) return !isLead(static_cast<unsigned char>(s[0]));
    if (s.size() != 2 || !isLead(static_cast<unsigned char>(s[0]))) return false;
    auto trail = static_cast<unsigned char>(s[1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// CharUpperBuffA or CharLowerBuffA on a copy: the other case, in GBK, as the
// ANSI functions give it (a form GBK lacks comes back as "?" and a stray byte).
std::string otherCase(const std::string& c, bool upper) {
    std::string s = c;
    DWORD n = static_cast<DWORD>(s.size());
    upper ? CharUpperBuffA(&s[0], n) : CharLowerBuffA(&s[0], n);
    return s;
}

std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X", c);
        out += b;
    }
    return out;
}

std::string pair(const std::string& a, const std::string& b) { return hex(a) + " and " + hex(b); }

class NameKeyAgainstWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int c = 1; c <= 0xFF; ++c)
            if (!isLead(static_cast<unsigned char>(c))) all_.push_back(std::string(1, static_cast<char>(c)));
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F) all_.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        // Windows' classes of equal characters: neighbours in its own order.
        std::vector<std::string> sorted = all_;
        std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return compare(a, b, NORM_IGNORECASE) == CSTR_LESS_THAN;
        });
        for (size_t i = 0; i < sorted.size();) {
            size_t j = i + 1;
            while (j < sorted.size() && equalToWindows(sorted[i], sorted[j])) ++j;
            if (j - i > 1) windowsClasses_.emplace_back(sorted.begin() + i, sorted.begin() + j);
            i = j;
        }
    }
    void SetUp() override { ASSERT_EQ(GetACP(), kGbk) << "the ANSI case functions need code page 936"; }

    static bool sameKey(const std::string& a, const std::string& b) { return nameKey(a) == nameKey(b); }

    static std::vector<std::string> all_;
    static std::vector<std::vector<std::string>> windowsClasses_;
};

std::vector<std::string> NameKeyAgainstWindows::all_;
std::vector<std::vector<std::string>> NameKeyAgainstWindows::windowsClasses_;

// Full-width Latin, Greek, Cyrillic, Roman numerals and ASCII: each letter
// keys as its other case exactly where Windows calls the two equal.
TEST_F(NameKeyAgainstWindows, EachCasedCharacterAgainstItsOtherCase) {
    int cased = 0;
    for (const std::string& c : all_) {
        for (bool upper : {true, false}) {
            std::string other = otherCase(c, upper);
            if (other == c) continue;
            ++cased;
            if (!oneCharacter(other)) {
                // Its other case is not in GBK (ⅺ for Ⅻ, Ń for ń): nothing to meet.
                continue;
            }
            bool windows = equalToWindows(c, other);
            EXPECT_EQ(sameKey(c, other), windows) << pair(c, other);
            EXPECT_EQ(keyHash(c) == keyHash(other), windows) << pair(c, other);
        }
    }
    // Windows gives GBK's letters a case; a Wine without the tables gives none.
    EXPECT_GT(cased, 200);
}

// Every pair Windows calls equal: one key when they differ by case only,
// two when only the sort ties them.
TEST_F(NameKeyAgainstWindows, CharactersWindowsCallsEqual) {
    for (const auto& members : windowsClasses_)
        for (size_t i = 0; i < members.size(); ++i)
            for (size_t j = i + 1; j < members.size(); ++j) {
                const std::string &a = members[i], &b = members[j];
                EXPECT_EQ(sameKey(a, b), upperCase(a) == upperCase(b)) << pair(a, b);
            }
}

// The other way round: characters sharing a key are equal to Windows, and
// by case.
TEST_F(NameKeyAgainstWindows, CharactersSharingAKey) {
    std::map<std::string, std::vector<std::string>> byKey;
    for (const std::string& c : all_) byKey[nameKey(c)].push_back(c);
    for (const auto& [key, members] : byKey)
        for (size_t i = 1; i < members.size(); ++i) {
            EXPECT_TRUE(equalToWindows(members[0], members[i])) << pair(members[0], members[i]);
            EXPECT_EQ(upperCase(members[0]), upperCase(members[i])) << pair(members[0], members[i]);
        }
}

// Whole names: cased letters among double-byte characters whose trail byte
// is an ASCII letter ("丂" is 81 40, "乣" 81 61), which must stay as they are
// wherever they stand. Names of characters that only the sort ties are left
// out; for the rest the key and Windows agree on every pair.
TEST_F(NameKeyAgainstWindows, NamesOfMixedCharacters) {
    std::map<std::string, std::vector<std::string>> variants;  // a character -> its case class
    std::vector<std::string> tied;
    for (const auto& members : windowsClasses_)
        for (const std::string& a : members)
            for (const std::string& b : members)
                if (upperCase(a) == upperCase(b))
                    variants[a].push_back(b);
                else
                    tied.push_back(a);
    std::vector<std::string> pool;
    for (const auto& [c, same] : variants)
        if (std::find(tied.begin(), tied.end(), c) == tied.end()) pool.push_back(c);
    for (const std::string& c : all_) {
        auto trail = static_cast<unsigned char>(c.back());
        bool letterTrail = c.size() == 2 && ((trail >= 'A' && trail <= 'Z') || (trail >= 'a' && trail <= 'z'));
        if (letterTrail && !variants.count(c) && std::find(tied.begin(), tied.end(), c) == tied.end())
            pool.push_back(c);
    }
    ASSERT_GT(pool.size(), 500u);

    std::mt19937 random(936);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    for (int round = 0; round < 4000; ++round) {
        std::string a, b;
        size_t length = 1 + pick(8);
        for (size_t k = 0; k < length; ++k) {
            const std::string& c = pool[pick(pool.size())];
            a += c;
            auto it = variants.find(c);
            b += it == variants.end() ? c : it->second[pick(it->second.size())];
        }
        // Every other name gets one character changed for another.
        if (round % 2) {
            const std::string& c = pool[pick(pool.size())];
            b = b.size() > 2 && pick(2) ? c + b.substr(oneCharacter(b.substr(0, 1)) ? 1 : 2) : b + c;
        }
        EXPECT_EQ(sameKey(a, b), equalToWindows(a, b)) << pair(a, b);
    }
}

}  // namespace
