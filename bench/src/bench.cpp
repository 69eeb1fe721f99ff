// The large-folder benchmark: the real program in the real runtime. It loads
// corelib.lbr as the start-up stub does and hands it the program's own image
// with one change: after the main window is built, the main routine runs the
// measurements below instead of the message loop, prints "name: value" lines
// and ends.
//
// usage: vellorin_bench <folder>   (GBK path, no trailing "\")
//
// A measurement is a small function that prepares what it needs, times one
// action of the program and returns milliseconds. Deferred work the action
// leaves in the message queue (the list learning its rows, repaints) is
// timed with it. The measurements run in rounds, each round once through
// the table, and the median of each is printed: the machine is shared, and
// one slow pass says little. A ratio is the median of its rounds' ratios, so
// that a busy moment slows both of its sides alike.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "filelist/filelist.h"
#include "image/facade.h"
#include "image/program.h"
#include "ui/handlers.h"
#include "ui/window_defs.h"

namespace {

using namespace vel;

struct Bench {
    std::string folder;           // the folder of N files
    std::string tenthFolder;      // one of N/10 files named alike
    int names = 0;                // what the bare enumeration found, "." and ".." included
    int rows = 0, tenthRows = 0;  // the rows of the two folders' listings
    std::string renameFolder;     // kRenameFiles files named a000000.txt ...
    std::string mp3Folder;        // kMp3Files tagged MP3 files
};

// Files renamed by the apply and undo measurements, against as many MoveFileA.
constexpr int kRenameFiles = 10000;

class Stopwatch {
public:
    Stopwatch() {
        QueryPerformanceFrequency(&frequency_);
        QueryPerformanceCounter(&start_);
    }
    double ms() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - start_.QuadPart) * 1000.0 / static_cast<double>(frequency_.QuadPart);
    }

private:
    LARGE_INTEGER frequency_, start_;
};

// Runs everything waiting in the message queue, paints included.
void settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

template <typename Action>
double timed(Action action) {
    settle();
    Stopwatch watch;
    action();
    settle();
    return watch.ms();
}

ReportList fileList() { return ReportList(mainForm().ctl("超级列表框1")); }

int countNames(const std::string& pattern) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileA(find, &data));
    FindClose(find);
    return n;
}

// The tree's folder, as the user's click sets it; the listing follows. Picking
// the folder already listed does nothing.
void pickFolder(const std::string& folder) {
    Value args[2] = {mainForm().ctl("目录树1").value(), text(folder)};
    slots().libraryCommand(kLibDirTree, kTreeSetPath, 2, args);
    settle();
}

// ---- measurements ---------------------------------------------------------------------

// The floor: the system's own enumeration of the folder, names counted only.
double bareEnumeration(Bench& b) {
    return timed([&] { b.names = countNames(b.folder + "\\*.*"); });
}

// The tree's folder listed by the program's own code: rows, cells, total.
double listAllFiles(Bench& b) {
    double ms = timed([] { filelist::listFolder("所有文件"); });
    b.rows = fileList().rowCount();
    return ms;
}

// The same listing of a folder a tenth the size: a listing's time per row
// should not grow with the folder.
double listTenth(Bench& b) {
    pickFolder(b.tenthFolder);
    double ms = timed([] { filelist::listFolder("所有文件"); });
    b.tenthRows = fileList().rowCount();
    return ms;
}

// A click on the header of 原名称, every file listed in the folder's own
// order: the rows sorted as Explorer sorts names, and shown.
double sortByName(Bench&) {
    filelist::setListOrder(filelist::ListOrder{});
    filelist::listFolder("所有文件");
    double ms = timed([] { ui::on::listColumnClicked(EventArgs{1, {filelist::kByName, 0, 0}}); });
    // The measurements after this one list in the folder's order again.
    filelist::setListOrder(filelist::ListOrder{});
    return ms;
}

double listFilesAndFolders(Bench&) {
    return timed([] { filelist::listFolder("文件文件夹"); });
}

// The listing's two halves apart: the runtime's enumeration as the listing
// calls it, and filling the list with as many rows without a folder.
double findOnly(Bench& b) {
    std::string pattern = b.folder + "\\*.*";
    return timed([&] {
        rt::Finder finder;
        FoundEntry entry{};
        for (std::string name = finder.first(pattern, kFindFiles, &entry); !name.empty(); name = finder.next(&entry)) {}
    });
}

double rowsOnly(Bench&) {
    ReportList list = fileList();
    int32_t n = list.rowCount();
    list.clear();
    return timed([&] {
        for (int32_t i = 0; i < n; ++i) {
            int32_t row = list.appendRow("照片000123号.jpg", 0);
            list.setCell(row, 2, "jpg");
            list.setCell(row, 3, "2KB");
            list.setCell(row, 4, "2006-05-04 09:03:05");
        }
    });
}

// The buttons "全选" and "反选", as their handlers run them.
double selectAll(Bench&) {
    filelist::selectNone();
    return timed([] { filelist::selectAll(); });
}

double invertAll(Bench&) {
    filelist::selectAll();
    return timed([] { filelist::invertSelection(); });
}

// Every other row selected: the worst case for a selection kept as ranges.
double invertHalf(Bench&) {
    filelist::selectNone();
    ReportList list = fileList();
    for (int32_t r = 0, n = list.rowCount(); r < n; r += 2) list.setSelected(r, true);
    return timed([] { filelist::invertSelection(); });
}

// What an apply does after relisting: the same positions selected one by one.
double reselectHalf(Bench&) {
    filelist::selectNone();
    ReportList list = fileList();
    int32_t n = list.rowCount();
    return timed([&] {
        for (int32_t r = 0; r < n; r += 2) list.setSelected(r, true);
    });
}

HWND listWindow() {
    const char* caption = ui::mainWindow().caption;
    wchar_t wide[128] = L"";
    MultiByteToWideChar(936, 0, caption, -1, wide, 128);
    return FindWindowExW(FindWindowW(nullptr, wide), nullptr, WC_LISTVIEWW, nullptr);
}

void click(int row, WPARAM keys) {
    HWND list = listWindow();
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM(r.left + 6, (r.top + r.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, keys, at);
}

// A user's click on a row and a Shift-click far below it, with every row listed.
double clickRow(Bench&) {
    filelist::selectAll();
    return timed([] { click(3, 0); });
}

double shiftClickRange(Bench&) {
    HWND list = listWindow();
    click(0, 0);
    // The last row, scrolled into view as the user would.
    SendMessageW(list, LVM_ENSUREVISIBLE, SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) - 1, FALSE);
    settle();
    int last = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) - 1;
    return timed([&] { click(last, MK_SHIFT); });
}

// ---- renaming ----------------------------------------------------------------------------

void setReplacement(const char* find, const char* with) {
    Form main = mainForm();
    main.setText("编辑框1", find);
    main.setText("编辑框2", with);
}

std::string renameName(char first, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%06d.txt", first, i);
    return name;
}

// The apply's confirmation, answered Yes the moment it shows.
HHOOK g_answerHook = nullptr;
LRESULT CALLBACK answerYes(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        wchar_t cls[16] = L"";
        GetClassNameW(reinterpret_cast<HWND>(wParam), cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0) PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDYES, 0);
    }
    return CallNextHookEx(g_answerHook, code, wParam, lParam);
}

// "效果预览" of 替换字符 over every row of the big folder.
double previewAll(Bench&) {
    filelist::selectAll();
    setReplacement("号", "No.");
    return timed([] { ui::on::previewClicked(EventArgs{}); });
}

// Makes `radio` the one checked change type: the Win32 radios of the page
// do not uncheck each other when the program sets them.
void chooseChangeType(const char* radio) {
    Form main = mainForm();
    for (const char* r : {"单选框1", "单选框2", "单选框3", "单选框4", "单选框5", "单选框14"})
        main.setChecked(r, std::string(r) == radio);
}

// "效果预览" of 批量序号 over every row: the rule also reads each row's 类型.
double previewSequence(Bench&) {
    filelist::selectAll();
    chooseChangeType("单选框4");
    Form main = mainForm();
    main.setText("编辑框6", "pic");
    main.setCurrentItem("组合框4", 2);  // "001"
    double ms = timed([] { ui::on::previewClicked(EventArgs{}); });
    chooseChangeType("单选框1");
    return ms;
}

// The floor for the apply: MoveFileA over the same renames, then back.
double bareMoveFiles(Bench& b) {
    std::string dir = b.renameFolder + "\\";
    double ms = timed([&] {
        for (int i = 0; i < kRenameFiles; ++i)
            MoveFileA((dir + renameName('a', i)).c_str(), (dir + renameName('b', i)).c_str());
    });
    for (int i = 0; i < kRenameFiles; ++i)
        MoveFileA((dir + renameName('b', i)).c_str(), (dir + renameName('a', i)).c_str());
    return ms;
}

// "应用改名" of a→b over the rename folder: confirmation, the renames, the
// relisting, the reselection and the record, as the user waits for them.
double applyRenames(Bench& b) {
    pickFolder(b.renameFolder);
    filelist::refresh();
    filelist::selectAll();
    setReplacement("a", "b");
    g_answerHook = SetWindowsHookExW(WH_CBT, answerYes, nullptr, GetCurrentThreadId());
    double ms = timed([] { ui::on::applyClicked(EventArgs{}); });
    UnhookWindowsHookEx(g_answerHook);
    return ms;
}

// "撤消更名" of that apply in its folder: no question after a run there, the
// renames back, the relisting.
double undoRenames(Bench& b) {
    pickFolder(b.renameFolder);
    filelist::refresh();
    return timed([] { ui::on::undoClicked({}); });
}

// ---- MP3 naming ----------------------------------------------------------------------------

// Tagged songs: a version 2 tag at the start of every one, and a version 1
// tag at the end of every other one, so that half the rows are named from
// version 1 and half read both tags.
constexpr int kMp3Files = 10000;

std::string mp3Name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d.mp3", i);
    return name;
}

std::string mp3Bytes(int i) {
    auto frame = [](const char* id, const std::string& text) {
        std::string data = '\0' + text;  // encoding 0
        size_t n = data.size();
        return std::string(id) + std::string{0, 0, static_cast<char>(n >> 8), static_cast<char>(n)} +
               std::string(2, '\0') + data;
    };
    std::string number = std::to_string(i);
    std::string body = frame("TIT2", "歌曲" + number) + frame("TPE1", "歌手" + number) + frame("TALB", "专辑") +
                       std::string(256, '\0');
    size_t n = body.size();
    std::string v2 = std::string("ID3\x03\x00\x00", 6) +
                     std::string{0, 0, static_cast<char>(n >> 7 & 0x7F), static_cast<char>(n & 0x7F)} + body;
    std::string audio(4096, '\x55');
    if (i % 2) return v2 + audio;
    auto field = [](std::string s, size_t width) {
        s.resize(width, '\0');
        return s;
    };
    return v2 + audio + "TAG" + field("Song " + number, 30) + field("Singer", 30) + field("", 30) + field("2006", 4) +
           field("", 30) + "\x0C";
}

void makeMp3Folder(Bench& b) {
    CreateDirectoryA(b.mp3Folder.c_str(), nullptr);
    std::string dir = b.mp3Folder + "\\";
    for (int i = 0; i < kMp3Files; ++i) {
        std::string path = dir + mp3Name(i);
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        std::string data = mp3Bytes(i);
        DWORD wrote = 0;
        WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr);
        CloseHandle(h);
    }
}

// The floor for naming: each file opened, its first 10 and last 128 bytes read.
double bareTagReads(Bench& b) {
    std::string dir = b.mp3Folder + "\\";
    return timed([&] {
        char head[10], tail[128];
        for (int i = 0; i < kMp3Files; ++i) {
            HANDLE h = CreateFileA((dir + mp3Name(i)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
            if (h == INVALID_HANDLE_VALUE) continue;
            DWORD got = 0;
            ReadFile(h, head, sizeof head, &got, nullptr);
            SetFilePointer(h, -static_cast<LONG>(sizeof tail), nullptr, FILE_END);
            ReadFile(h, tail, sizeof tail, &got, nullptr);
            CloseHandle(h);
        }
    });
}

// "效果预览" of mp3更名 over every file of the MP3 folder.
double mp3Preview(Bench& b) {
    pickFolder(b.mp3Folder);
    filelist::refresh();
    filelist::selectAll();
    Form main = mainForm();
    main.setChecked("单选框1", false);
    main.setChecked("单选框14", true);
    double ms = timed([] { ui::on::previewClicked(EventArgs{}); });
    main.setChecked("单选框14", false);
    main.setChecked("单选框1", true);
    return ms;
}

void makeRenameFolder(Bench& b) {
    CreateDirectoryA(b.renameFolder.c_str(), nullptr);
    std::string dir = b.renameFolder + "\\";
    // A run that applied without undoing (VEL_BENCH_ONLY=apply) leaves the
    // renamed files behind, and the next one's renames would fail on them.
    if (GetFileAttributesA((dir + renameName('b', 0)).c_str()) != INVALID_FILE_ATTRIBUTES)
        for (int i = 0; i < kRenameFiles; ++i) DeleteFileA((dir + renameName('b', i)).c_str());
    for (int i = 0; i < kRenameFiles; ++i) {
        std::string path = dir + renameName('a', i);
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
}

double peakWorkingSet(Bench&) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

struct Measurement {
    const char* name;
    double (*run)(Bench&);
    int passes;
};

const Measurement kMeasurements[] = {
    // The listing's ratio moves by a tenth from run to run with 7 rounds on
    // a shared machine; it gets three times as many.
    {"bare_enum_ms", bareEnumeration, 21},
    {"list_all_ms", listAllFiles, 21},
    {"list_tenth_ms", listTenth, 21},
    {"list_folders_ms", listFilesAndFolders, 3},
    {"sort_name_ms", sortByName, 5},
    {"find_only_ms", findOnly, 3},
    {"rows_only_ms", rowsOnly, 3},
    {"selectall_ms", selectAll, 5},
    {"invert_ms", invertAll, 5},
    {"invert_half_ms", invertHalf, 5},
    {"reselect_half_ms", reselectHalf, 5},
    {"click_ms", clickRow, 5},
    {"shift_click_ms", shiftClickRange, 5},
    {"preview_ms", previewAll, 3},
    {"preview_sequence_ms", previewSequence, 3},
    // Wine takes milliseconds for each rename in a folder of 10,000 files:
    // one pass of these is minutes already.
    {"movefile_ms", bareMoveFiles, 1},
    {"apply_ms", applyRenames, 1},
    {"undo_ms", undoRenames, 1},
    {"mp3_read_ms", bareTagReads, 5},
    {"mp3_preview_ms", mp3Preview, 5},
    {"peak_ws_mb", peakWorkingSet, 1},
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Ratio {
    const char* name;
    const char* of;
    const char* to;
    // What the ratio is multiplied by: 1 when null.
    double (*scale)(const Bench&) = nullptr;
};

// Per row: the small folder's rows against the large one's.
double perRow(const Bench& b) { return b.rows > 0 ? static_cast<double>(b.tenthRows) / b.rows : 0; }

const Ratio kRatios[] = {
    {"list_vs_bare", "list_all_ms", "bare_enum_ms"},
    {"list_scaling", "list_all_ms", "list_tenth_ms", perRow},
    {"sort_name_vs_list", "sort_name_ms", "list_all_ms"},
    {"selectall_vs_bare", "selectall_ms", "bare_enum_ms"},
    {"invert_vs_bare", "invert_ms", "bare_enum_ms"},
    {"preview_vs_list", "preview_ms", "list_all_ms"},
    {"preview_sequence_vs_list", "preview_sequence_ms", "list_all_ms"},
    {"apply_vs_movefile", "apply_ms", "movefile_ms"},
    {"undo_vs_movefile", "undo_ms", "movefile_ms"},
    {"mp3_preview_vs_read", "mp3_preview_ms", "mp3_read_ms"},
};

// Samples by measurement, one per round it ran in.
using Samples = std::vector<std::vector<double>>;

size_t indexOf(const char* name) {
    for (size_t i = 0; i < std::size(kMeasurements); ++i)
        if (std::string(kMeasurements[i].name) == name) return i;
    return 0;
}

// VEL_BENCH_ONLY=prefix[,prefix...] runs only the measurements whose names
// start with one of them.
bool chosen(const Measurement& m) {
    const char* only = std::getenv("VEL_BENCH_ONLY");
    if (!only) return true;
    std::string list = only;
    for (size_t at = 0; at <= list.size();) {
        size_t comma = std::min(list.find(',', at), list.size());
        if (std::string(m.name).rfind(list.substr(at, comma - at), 0) == 0) return true;
        at = comma + 1;
    }
    return false;
}

Samples runRounds(Bench& b) {
    Samples samples(std::size(kMeasurements));
    int rounds = 0;
    for (const Measurement& m : kMeasurements) rounds = std::max(rounds, m.passes);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < std::size(kMeasurements); ++i)
            if (kMeasurements[i].passes > round && chosen(kMeasurements[i])) {
                // Every measurement starts from the big folder listed; the
                // rename ones move to their own folder themselves.
                pickFolder(b.folder);
                samples[i].push_back(kMeasurements[i].run(b));
            }
    return samples;
}

double ratio(const Bench& b, const Samples& samples, const Ratio& r) {
    const std::vector<double>& of = samples[indexOf(r.of)];
    const std::vector<double>& to = samples[indexOf(r.to)];
    std::vector<double> each;
    for (size_t i = 0; i < of.size() && i < to.size(); ++i)
        if (to[i] > 0) each.push_back(of[i] / to[i]);
    return median(each) * (r.scale ? r.scale(b) : 1.0);
}

// ---- the program, with the measurements for its message loop ----------------------------

Bench g_bench;
ProgramImage g_image;

int32_t VEL_CALL benchMain() {
    bindImage(g_image);
    slots().loadWindow(ui::mainWindow().id);
    settle();
    // As the user's click in the tree: the folder becomes the listed one.
    Value args[2] = {mainForm().ctl("目录树1").value(), text(g_bench.folder)};
    if (!asBool(slots().libraryCommand(kLibDirTree, kTreeSetPath, 2, args))) {
        std::fprintf(stderr, "the tree has no folder %s\n", g_bench.folder.c_str());
        return 1;
    }
    settle();
    countNames(g_bench.folder + "\\*.*");  // every round finds the folder read once before
    makeRenameFolder(g_bench);
    makeMp3Folder(g_bench);
    Samples samples = runRounds(g_bench);
    for (size_t i = 0; i < std::size(kMeasurements); ++i)
        if (chosen(kMeasurements[i])) std::printf("%s: %.1f\n", kMeasurements[i].name, median(samples[i]));
    std::printf("names: %d\n", g_bench.names);
    std::printf("rows: %d\n", fileList().rowCount());
    for (const Ratio& r : kRatios)
        if (chosen(kMeasurements[indexOf(r.of)]) && chosen(kMeasurements[indexOf(r.to)]))
            std::printf("%s: %.3f\n", r.name, ratio(g_bench, samples, r));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vellorin_bench <folder>\n");
        return 2;
    }
    g_bench.folder = argv[1];
    while (!g_bench.folder.empty() && g_bench.folder.back() == '\\') g_bench.folder.pop_back();
    g_bench.renameFolder = g_bench.folder + "_rename";
    g_bench.mp3Folder = g_bench.folder + "_mp3";
    g_bench.tenthFolder = g_bench.folder + "_tenth";

    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring lib(path, n);
    lib = lib.substr(0, lib.find_last_of(L'\\') + 1) + L"corelib.lbr";
    HMODULE core = LoadLibraryW(lib.c_str());
    using GetNewSock = StartRoutine(VEL_STDCALL*)(uint32_t);
    auto get =
        core ? reinterpret_cast<GetNewSock>(reinterpret_cast<void*>(GetProcAddress(core, "GetNewSock"))) : nullptr;
    StartRoutine start = get ? get(kGetNewSockMagic) : nullptr;
    if (!start) {
        std::fprintf(stderr, "corelib.lbr not found beside the benchmark\n");
        return 2;
    }
    g_image = ui::programImage();
    g_image.mainRoutine = benchMain;
    return start(&g_image);
}
