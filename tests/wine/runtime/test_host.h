// What the runtime's parts tests share: the message box and process end
// replaced by recorders, and a scratch folder on the real disk.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vel::test {

struct Box {
    HWND owner;
    std::wstring text, caption;
    UINT flags;
};

// Thrown by the recording exit, so that code after "the end" never runs.
struct Exited {
    int32_t code;
};

// Replaces the runtime's message box (answering `answer`) and exit.
void recordHost(int answer = IDOK);
const std::vector<Box>& boxes();

// A fresh folder under the temporary folder, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // GBK path of the folder, no trailing "\".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

}  // namespace vel::test
