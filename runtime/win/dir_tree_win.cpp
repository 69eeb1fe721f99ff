// The directory tree: the machine's drives and their folders, one level read
// when a node first opens. Paths are kept in UTF-16 inside and handed to the
// program as GBK: "C:\" for a drive, "C:\Windows" for a folder. Item texts
// go through the W messages by name: the TreeView_ macros pick the A ones in
// a build without UNICODE.
#include "runtime/win/control.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "image/value.h"
#include "runtime/win/handle.h"

namespace vel::win {

namespace {

bool sameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::wstring joinPath(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// The sub-folder names of `folder`, in name order ("." and ".." left out).
std::vector<std::wstring> subFolders(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    std::wstring pattern = joinPath(folder, L"*");
    FindHandle find(
        FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data, FindExSearchLimitToDirectories, nullptr, 0));
    if (!find) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        names.push_back(std::move(name));
    } while (FindNextFileW(find.get(), &data));
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    });
    return names;
}

// "C:\a\b\" -> {"C:", "a", "b"}; empty when it does not start with a drive.
// Splitting after widening: a GBK trail byte of 0x5C is never a separator here.
std::vector<std::wstring> pathParts(const std::wstring& path) {
    std::vector<std::wstring> parts;
    if (path.size() < 2 || path[1] != L':' || !iswalpha(path[0])) return parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\' || path[i] == L'/') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

class DirTree : public Control {
public:
    using Control::Control;

    void create(HWND parent) override {
        const RECT& r = bounds();
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_SHOWSELALWAYS;
        hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId())),
                                nullptr, nullptr);
        if (hwnd_) addDrives();
    }

    Value command(uint32_t library, uint32_t command, uint32_t argc, const Value* args) override {
        if (library != kLibDirTree) return Value{};
        switch (command) {
            case kTreeCurrentPath: {
                HTREEITEM item = TreeView_GetSelection(hwnd_);
                return newText(item ? narrow(pathOf(item)) : std::string());
            }
            case kTreeSetPath: return logical(argc >= 2 && setPath(widen(textOf(args[1]))));
            default: return Value{};
        }
    }

    bool onNotify(NMHDR* hdr, LRESULT& result) override {
        switch (hdr->code) {
            case TVN_ITEMEXPANDINGW:
            case TVN_ITEMEXPANDINGA: {
                auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
                if (nm->action & TVE_EXPAND) fill(nm->itemNew.hItem);
                result = FALSE;
                return true;
            }
            case TVN_SELCHANGEDW:
            case TVN_SELCHANGEDA: {
                EventArgs args;
                args.count = 1;
                args.v[0] = static_cast<int32_t>(reinterpret_cast<NMTREEVIEWW*>(hdr)->action);
                fire(kEvChanged, args);
                result = 0;
                return true;
            }
            default: return false;
        }
    }

private:
    struct Node {
        std::wstring path;
        bool filled = false;  // its sub-folders are in the tree
    };

    Node& nodeOf(HTREEITEM item) {
        TVITEMW tv{};
        tv.mask = TVIF_PARAM | TVIF_HANDLE;
        tv.hItem = item;
        SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        return nodes_[static_cast<size_t>(tv.lParam)];
    }
    const std::wstring& pathOf(HTREEITEM item) { return nodeOf(item).path; }

    HTREEITEM insert(HTREEITEM parent, const std::wstring& label, std::wstring path) {
        nodes_.push_back(Node{std::move(path)});
        TVINSERTSTRUCTW ins{};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        ins.item.pszText = const_cast<wchar_t*>(label.c_str());
        ins.item.lParam = static_cast<LPARAM>(nodes_.size() - 1);
        // A "+" until the node is opened and found empty.
        ins.item.cChildren = 1;
        return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }

    void addDrives() {
        wchar_t buffer[512] = L"";
        DWORD n = GetLogicalDriveStringsW(511, buffer);
        for (const wchar_t* d = buffer; n && *d; d += wcslen(d) + 1) {
            if (GetDriveTypeW(d) == DRIVE_NO_ROOT_DIR) continue;
            std::wstring root = d;  // "C:\"
            insert(TVI_ROOT, root.substr(0, 2), root);
        }
    }

    // Reads the node's sub-folders once; `again` adds those made since.
    void fill(HTREEITEM item, bool again = false) {
        if (!item) return;
        if (nodeOf(item).filled && !again) return;
        nodeOf(item).filled = true;
        std::wstring folder = nodeOf(item).path;
        std::vector<std::wstring> names = subFolders(folder);
        bool any = TreeView_GetChild(hwnd_, item) != nullptr;
        for (const std::wstring& name : names)
            if (!again || !childNamed(item, name, false)) {
                insert(item, name, joinPath(folder, name));
                any = true;
            }
        TVITEMW tv{};
        tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
        tv.hItem = item;
        tv.cChildren = any ? 1 : 0;
        SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    }

    HTREEITEM childNamed(HTREEITEM parent, const std::wstring& name, bool drive) {
        HTREEITEM c = parent ? TreeView_GetChild(hwnd_, parent) : TreeView_GetRoot(hwnd_);
        for (; c; c = TreeView_GetNextSibling(hwnd_, c)) {
            const std::wstring& path = pathOf(c);
            std::wstring last = drive ? path.substr(0, 2) : path.substr(path.find_last_of(L'\\') + 1);
            if (sameName(last, name)) return c;
        }
        return nullptr;
    }

    // Opens the way to the folder and selects it, as a user's click would.
    bool setPath(const std::wstring& path) {
        std::vector<std::wstring> parts = pathParts(path);
        if (parts.empty() || !hwnd_) return false;
        HTREEITEM item = childNamed(nullptr, parts[0], true);
        for (size_t i = 1; item && i < parts.size(); ++i) {
            fill(item);
            HTREEITEM next = childNamed(item, parts[i], false);
            if (!next) {
                // Made since the node was read.
                fill(item, true);
                next = childNamed(item, parts[i], false);
            }
            item = next;
        }
        if (!item) return false;
        for (HTREEITEM up = TreeView_GetParent(hwnd_, item); up; up = TreeView_GetParent(hwnd_, up))
            TreeView_Expand(hwnd_, up, TVE_EXPAND);
        TreeView_SelectItem(hwnd_, item);
        TreeView_EnsureVisible(hwnd_, item);
        return true;
    }

    std::vector<Node> nodes_;  // by the items' lParam
};

}  // namespace

std::unique_ptr<Control> makeDirTree(BuiltWindow& owner, const ControlDef& def) {
    return std::make_unique<DirTree>(owner, def);
}

}  // namespace vel::win
