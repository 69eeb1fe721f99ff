// The whole program under the headless runtime over files kept in memory:
// each run() is one start of the program, the files outlive it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/headless/memory_files.h"
#include "runtime/headless/runtime.h"
#include "ui/window_defs.h"

namespace vel::testing {

inline const std::string kRunFolder = "C:\\Vellorin";
inline const std::string kRecordPath = kRunFolder + "\\更名记录.dat";
inline const std::string kFolder = "C:\\d\\";  // the folder the tests list
inline const char kFileList[] = "超级列表框1";

template <typename Files = headless::MemoryFiles>
struct BasicProgramFixture {
    Files files;

    BasicProgramFixture() {
        files.addFolder(kRunFolder);
        files.addFolder("C:\\d");
    }

    void run(const std::function<void(headless::Runtime&)>& script) {
        headless::Runtime rt(files);
        rt.setRunFolder(kRunFolder);
        EXPECT_EQ(rt.run(ui::programImage(), script), 0);
        EXPECT_TRUE(rt.errors().empty());
    }

    std::string record() {
        std::string data;
        return files.read(kRecordPath, data) ? data : "<no record>";
    }

    // Names directly in `folder` (ending in "\"), in enumeration order.
    std::vector<std::string> names(const std::string& folder = kFolder) {
        std::vector<std::string> out;
        for (const std::string& path : files.list(folder)) out.push_back(path.substr(folder.size()));
        return out;
    }
};
using ProgramFixture = BasicProgramFixture<>;

// Every file below `folder` (ending in "\"), as paths relative to it, sorted.
inline std::vector<std::string> filesBelow(headless::MemoryFiles& files, const std::string& folder) {
    constexpr int32_t kFolderAttribute = 0x10;
    std::vector<std::string> out;
    for (const std::string& path : files.list(folder)) {
        std::string rel = path.substr(folder.size());
        if (files.attributes(path) & kFolderAttribute) {
            for (const std::string& below : filesBelow(files, path + "\\")) out.push_back(rel + "\\" + below);
        } else {
            out.push_back(rel);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::vector<std::string> column(headless::Runtime& r, int col) {
    std::vector<std::string> out;
    for (const auto& row : r.control(0, kFileList).rows()) out.push_back(row[col]);
    return out;
}

inline std::vector<int32_t> selectedRows(headless::Runtime& r) {
    std::vector<int32_t> out;
    const auto& selected = r.control(0, kFileList).selected();
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) out.push_back(static_cast<int32_t>(i));
    return out;
}

// Lists kFolder, selects `rows` and sets the replace-characters texts.
inline void prepare(headless::Runtime& r, const std::vector<int32_t>& rows, const std::string& find,
                    const std::string& with) {
    r.pickFolder(kFolder);
    r.selectRows(rows);
    r.typeText(0, "编辑框1", find);
    r.typeText(0, "编辑框2", with);
}

}  // namespace vel::testing
