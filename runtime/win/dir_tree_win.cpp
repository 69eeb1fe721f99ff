// The directory tree: the machine's drives and their folders, one level read
// from the disk each time a node opens, and again when the program asks.
// Paths are kept in UTF-16 inside and handed to the program as GBK: "C:\" for a drive, "C:\Windows" for a folder. Item
// texts go through the W messages by name: the TreeView_ macros pick the A ones in a build without UNICODE.
#include "runtime/win/control.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "image/value.h"
#include "runtime/win/gbk_win.h"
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

// Windows' own key for telling two names apart: case folded.
std::wstring nameKey(const std::wstring& name) {
    std::wstring key = name;
    if (!key.empty()) CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

std::wstring lastName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

constexpr UINT_PTR kSubclassId = 0x54524545;  // "TREE"
// Posted to the tree when nodes wait to be removed: see drop().
constexpr UINT kDropLater = WM_APP + 0x3A2;

class DirTree : public Control {
public:
    using Control::Control;

    ~DirTree() override {
        if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, treeProc, kSubclassId);
    }

    void create(HWND parent) override {
        const RECT& r = bounds();
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_SHOWSELALWAYS;
        hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId())),
                                nullptr, nullptr);
        if (!hwnd_) return;
        SetWindowSubclass(hwnd_, treeProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
        addDrives();
    }

    Value command(uint32_t library, uint32_t command, const Args& a) override {
        if (library != kLibDirTree) return Value{};
        switch (command) {
            case kTreeCurrentPath: {
                HTREEITEM item = TreeView_GetSelection(hwnd_);
                return newText(item ? narrow(pathOf(item)) : std::string());
            }
            case kTreeSetPath: return logical(a.count() >= 2 && setPath(widen(a.text(1))));
            case kTreeReread: return logical(reread());
            default: return Value{};
        }
    }

    bool onNotify(NMHDR* hdr, LRESULT& result) override {
        switch (hdr->code) {
            case TVN_ITEMEXPANDINGW:
            case TVN_ITEMEXPANDINGA: {
                auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
                // Always afresh: folders come and go while the program runs.
                if (nm->action & TVE_EXPAND) fill(nm->itemNew.hItem);
                result = FALSE;
                return true;
            }
            case TVN_SELCHANGEDW:
            case TVN_SELCHANGEDA: {
                result = 0;
                if (quiet_ > 0) return true;
                EventArgs args;
                args.count = 1;
                args.v[0] = static_cast<int32_t>(reinterpret_cast<NMTREEVIEWW*>(hdr)->action);
                // The tree view may still use the chosen item after this
                // notification: a node the handler finds gone is removed later.
                ++notifying_;
                fire(kEvChanged, args);
                --notifying_;
                return true;
            }
            default: return false;
        }
    }

private:
    struct Node {
        std::wstring path;
        bool filled = false;  // its sub-folders are in the tree
        bool gone = false;    // no longer on disk; waits to leave the tree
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

    bool contains(HTREEITEM outer, HTREEITEM item) {
        for (; item; item = TreeView_GetParent(hwnd_, item))
            if (item == outer) return true;
        return false;
    }

    // Reads the node's sub-folders from the disk, one enumeration: children
    // no longer there leave, new ones join in name order, the others stay as
    // they are (open or closed, read or not).
    void fill(HTREEITEM item) {
        if (!item) return;
        flushDropped();
        nodeOf(item).filled = true;
        std::wstring folder = nodeOf(item).path;
        std::vector<std::wstring> names = subFolders(folder);
        std::vector<std::wstring> keys;
        keys.reserve(names.size());
        for (const std::wstring& name : names) keys.push_back(nameKey(name));
        std::vector<std::wstring> sortedKeys = keys;
        std::sort(sortedKeys.begin(), sortedKeys.end());

        std::vector<std::wstring> kept;
        for (HTREEITEM c = TreeView_GetChild(hwnd_, item); c;) {
            HTREEITEM next = TreeView_GetNextSibling(hwnd_, c);
            if (!nodeOf(c).gone) {
                std::wstring key = nameKey(lastName(pathOf(c)));
                if (std::binary_search(sortedKeys.begin(), sortedKeys.end(), key))
                    kept.push_back(std::move(key));
                else
                    drop(item, c);
            }
            c = next;
        }
        std::sort(kept.begin(), kept.end());
        bool added = false;
        for (size_t i = 0; i < names.size(); ++i)
            if (!std::binary_search(kept.begin(), kept.end(), keys[i])) {
                insert(item, names[i], joinPath(folder, names[i]));
                added = true;
            }
        if (added && !kept.empty()) {
            TVSORTCB sort{};
            sort.hParent = item;
            sort.lpfnCompare = byName;
            sort.lParam = reinterpret_cast<LPARAM>(this);
            SendMessageW(hwnd_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
        }
        TVITEMW tv{};
        tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
        tv.hItem = item;
        tv.cChildren = names.empty() ? 0 : 1;
        SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    }

    static int CALLBACK byName(LPARAM a, LPARAM b, LPARAM self) {
        auto* tree = reinterpret_cast<DirTree*>(self);
        std::wstring x = lastName(tree->nodes_[static_cast<size_t>(a)].path);
        std::wstring y = lastName(tree->nodes_[static_cast<size_t>(b)].path);
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.c_str(), -1, y.c_str(), -1) - CSTR_EQUAL;
    }

    // Takes a gone child out of the tree. A chosen folder inside it gives way
    // to `parent`, without a folder-changed event: the program asked, and
    // lists what is chosen afterwards. While the tree view is telling of a
    // new choice the item may still be in its hands, so it leaves later.
    void drop(HTREEITEM parent, HTREEITEM child) {
        nodeOf(child).gone = true;
        if (contains(child, TreeView_GetSelection(hwnd_))) {
            ++quiet_;
            TreeView_SelectItem(hwnd_, parent);
            --quiet_;
            moved_ = true;
        }
        if (notifying_ == 0) {
            TreeView_DeleteItem(hwnd_, child);
            return;
        }
        dropped_.push_back(child);
        PostMessageW(hwnd_, kDropLater, 0, 0);
    }

    void flushDropped() {
        if (notifying_ > 0) return;
        std::vector<HTREEITEM> items;
        items.swap(dropped_);
        for (HTREEITEM c : items) TreeView_DeleteItem(hwnd_, c);
    }

    // Reads again every node already read along the chosen folder's path,
    // from the drive down. Returns true when the chosen folder was gone and
    // an ancestor is chosen now.
    bool reread() {
        if (!hwnd_) return false;
        flushDropped();
        HTREEITEM chosen = TreeView_GetSelection(hwnd_);
        std::vector<HTREEITEM> chain;
        for (HTREEITEM h = chosen; h; h = TreeView_GetParent(hwnd_, h)) chain.push_back(h);
        moved_ = false;
        for (auto it = chain.rbegin(); it != chain.rend() && !moved_; ++it)
            if (nodeOf(*it).filled) fill(*it);
        return moved_;
    }

    HTREEITEM childNamed(HTREEITEM parent, const std::wstring& name, bool drive) {
        HTREEITEM c = parent ? TreeView_GetChild(hwnd_, parent) : TreeView_GetRoot(hwnd_);
        for (; c; c = TreeView_GetNextSibling(hwnd_, c)) {
            if (nodeOf(c).gone) continue;
            const std::wstring& path = pathOf(c);
            std::wstring last = drive ? path.substr(0, 2) : lastName(path);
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
            HTREEITEM next = nodeOf(item).filled ? childNamed(item, parts[i], false) : nullptr;
            if (!next) {
                // Not read yet, or made since the node was read.
                fill(item);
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

    static LRESULT CALLBACK treeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
        auto* self = reinterpret_cast<DirTree*>(ref);
        if (msg == WM_NCDESTROY) {
            RemoveWindowSubclass(h, treeProc, kSubclassId);
            return DefSubclassProc(h, msg, wp, lp);
        }
        if (msg == kDropLater) {
            self->flushDropped();
            return 0;
        }
        return DefSubclassProc(h, msg, wp, lp);
    }

    std::vector<Node> nodes_;         // by the items' lParam
    std::vector<HTREEITEM> dropped_;  // gone, to leave the tree when it is safe
    int quiet_ = 0;                   // our own choice of a folder: no event
    int notifying_ = 0;               // inside the folder-changed event
    bool moved_ = false;              // the chosen folder gave way to an ancestor
};

}  // namespace

std::unique_ptr<Control> makeDirTree(BuiltWindow& owner, const ControlDef& def) {
    return std::make_unique<DirTree>(owner, def);
}

}  // namespace vel::win
