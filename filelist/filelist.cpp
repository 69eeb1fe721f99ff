#include "filelist/filelist.h"

#include <cstring>
#include <vector>

#include "filelist/listed_rows.h"
#include "image/datetime.h"
#include "image/facade.h"
#include "image/program.h"
#include "rename/rename_entry.h"
#include "text/decimal.h"
#include "text/gbk.h"
#include "text/names.h"

namespace vel::filelist {

namespace {

constexpr uint32_t kFolderBit = 0x10;
constexpr int32_t kNewNameColumn = 1;
const char kUnspellableNote[] = "(名称含GBK无法显示的字符)";

// The listed folder and the keys of its entries (complete once g_allKeys).
std::string g_folder;
names::NameSet g_keys;
bool g_allKeys = false;

// The listed rows as the list shows them, and the order the user chose for
// them, kept from listing to listing.
ListedRows g_rows;
ListOrder g_order;

// The keys a search finds, in the order found, go into the set after it: the
// set of a large folder is an array of megabytes, which the steps of the
// search push out of the cache, so that an insert between two of them would
// wait for memory on every name. Kept between listings, like its room.
std::vector<uint64_t> g_found;

void keepFoundKeys() {
    g_keys.insert(g_found);
    g_found.clear();
}

bool isDots(const std::string& name) { return name == "." || name == ".."; }

// The listing runs once per row for up to 100,000 rows: its texts are built
// in fixed buffers, never through streams or formatted printing.
constexpr size_t kTextBuffer = 32;

void formatSize(char* out, int32_t bytes) {
    const char* unit = "B";
    int64_t n = bytes;
    if (n >= 1024) {
        n /= 1024;
        unit = "KB";
        if (n >= 1024) {
            n /= 1024;
            unit = "MB";
        }
    }
    char* p = decimal::put(out, n);
    std::strcpy(p, unit);
}

// Position of the text after the last ".", or null when there is no ".".
// "." is below the GBK trail-byte range, so a raw search is safe.
const char* afterLastDot(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : nullptr;
}

std::string withCount(const char* label, int32_t n) {
    char buf[kTextBuffer];
    *decimal::put(buf, n) = '\0';
    return std::string(label) + buf;
}

// A listing's searches: every entry's key, and a row for each entry the
// filter shows. Rows go to the list a block at a time, not a command per cell.
class Listing {
public:
    explicit Listing(ReportList list) : list_(list) {}
    // One search: a row for every file it finds and, when `folderRows`, for
    // every sub-folder; a sub-folder without a row gives its key alone.
    void pass(const std::string& pattern, uint32_t kinds, bool folderRows);
    // The last rows to the list, the keys found into the folder's set.
    void finish();

private:
    static constexpr size_t kRowBlockBytes = 256 * 1024;
    ReportList list_;
    rt::Finder finder_;
    FoundEntry entry_{};
    char time_[kTextBuffer], size_[kTextBuffer];
    StampWriter stamps_;
    RowBlock rows_;
};

void Listing::pass(const std::string& pattern, uint32_t kinds, bool folderRows) {
    for (std::string name = finder_.first(pattern, kinds, &entry_); !name.empty(); name = finder_.next(&entry_)) {
        const bool folder = (entry_.attributes & kFolderBit) != 0;
        if (folder && isDots(name)) continue;
        g_found.push_back(names::keyHash(name));
        if (folder && !folderRows) continue;
        g_rows.add(name, folder, entry_.size, entry_.modified);
        stamps_.write(time_, entry_.modified);
        // A name GBK cannot spell came with "?" for its characters: the row
        // is marked, and 新名称 says why no run will rename it.
        const bool spelt = names::spellsEveryCharacter(name);
        const char* note = spelt ? "" : kUnspellableNote;
        if (folder) {
            rows_.add(spelt ? kFolderPicture : kUnspellableFolderPicture, {name.c_str(), note, "文件夹", "", time_});
        } else {
            const char* type = afterLastDot(name.c_str());
            formatSize(size_, entry_.size);
            rows_.add(spelt ? kFilePicture : kUnspellableFilePicture,
                      {name.c_str(), note, type ? type : "", size_, time_});
        }
        if (rows_.size() > kRowBlockBytes) list_.appendRows(rows_);
    }
}

void Listing::finish() {
    finder_.end();
    if (rows_.rows() > 0) list_.appendRows(rows_);
    keepFoundKeys();
}

ReportList fileList() { return ReportList(mainForm().ctl(mainwin::kFileList)); }
StatusBar statusBar() { return StatusBar(mainForm().ctl(mainwin::kStatusBar)); }

// The tree's folder when it can be listed, else "" after saying why. A gone
// folder leaves the tree, which then offers its nearest existing ancestor.
std::string listableFolder(Ctl tree) {
    std::string path = rt::treePath(tree);
    if (path.empty()) return path;
    if (!names::spellsEveryCharacter(path)) {
        inform("文件夹名含有GBK不能表示的字符,无法列出:" + path);
        return "";
    }
    if (rt::fileExists(path)) return folderWithSeparator(path);
    inform("文件夹已不存在:" + path);
    if (!rt::rereadTree(tree)) return "";
    path = rt::treePath(tree);
    return !path.empty() && names::spellsEveryCharacter(path) && rt::fileExists(path) ? folderWithSeparator(path) : "";
}

}  // namespace

// ---- texts -------------------------------------------------------------------

std::string sizeText(int32_t bytes) {
    char buf[kTextBuffer];
    formatSize(buf, bytes);
    return buf;
}

void StampWriter::write(char* out, double dateTime) {
    int64_t day;
    int32_t second;
    splitDateTime(dateTime, day, second);
    if (day != day_) {
        dateSize_ = static_cast<size_t>(putDate(date_, fromDateTime(static_cast<double>(day))) - date_);
        day_ = day;
    }
    std::memcpy(out, date_, dateSize_);
    *putTime(out + dateSize_, second) = '\0';
}

std::string typeText(const std::string& name) {
    const char* type = afterLastDot(name.c_str());
    return type ? type : "";
}

std::string folderWithSeparator(const std::string& path) {
    if (path.empty()) return path;
    // Walk characters from the start: only then is a 0x5C byte known to be a
    // "\" of its own rather than the second half of a character.
    size_t runStart = std::string::npos;
    for (size_t pos = 0, len; pos < path.size(); pos += len) {
        len = gbk::charLength(path, pos);
        if (len == 1 && path[pos] == '\\') {
            if (runStart == std::string::npos) runStart = pos;
        } else {
            runStart = std::string::npos;
        }
    }
    if (runStart == std::string::npos) return path + '\\';
    return path.substr(0, runStart + 1);
}

// ---- the listed folder -------------------------------------------------------

const std::string& currentFolder() { return g_folder; }

const names::NameSet& folderNames() {
    if (g_allKeys || g_folder.empty()) return g_keys;
    rt::Finder finder;
    FoundEntry entry{};
    for (std::string name = finder.first(g_folder + "*", kFindAll, &entry); !name.empty(); name = finder.next(&entry))
        if (!isDots(name)) g_found.push_back(names::keyHash(name));
    keepFoundKeys();
    g_allKeys = true;
    return g_keys;
}

void reset() {
    g_folder.clear();
    g_keys.clear();
    g_allKeys = false;
    g_rows.clear();
    g_order = ListOrder{};
}

// ---- order -------------------------------------------------------------------

namespace {

// The rows of the list and of g_rows take the chosen order together.
void sortRows(const ReportList& list) {
    if (!sortsBy(g_order.column)) return;
    std::vector<int32_t> order = g_rows.sorted(g_order);
    if (list.reorder(order)) g_rows.reorder(order);
}

}  // namespace

const ListOrder& listOrder() { return g_order; }

void setListOrder(const ListOrder& order) {
    g_order = order;
    ReportList list = fileList();
    if (!sortsBy(order.column)) {
        list.setSortMark(-1, 0);
        return;
    }
    sortRows(list);
    list.setSortMark(order.column, order.descending ? -1 : 1);
}

void sortByColumn(int32_t column) {
    if (!sortsBy(column)) return;
    ListOrder order;
    order.column = column;
    order.descending = g_order.column == column && !g_order.descending;
    setListOrder(order);
}

// ---- imported names ----------------------------------------------------------

void showImportedName(int32_t row, const std::string& name) {
    // A row past the last is left alone by both.
    fileList().setCell(row, kNewNameColumn, name);
    g_rows.setImported(row, name);
}

std::optional<std::string> importedName(int32_t row) {
    std::optional<std::string_view> bound = g_rows.imported(row);
    if (!bound) return std::nullopt;
    std::string shown = fileList().cell(row, kNewNameColumn);
    if (shown != *bound) return std::nullopt;
    return shown;
}

// ---- listing -----------------------------------------------------------------

void listFolder(const std::string& filter) {
    Form form = mainForm();
    ReportList list(form.ctl(mainwin::kFileList));
    // The counter follows the selection, which the listing empties; with
    // none to empty it keeps its text (the start-up text included).
    const bool hadSelection = list.selectedCount() > 0;
    list.clear();
    g_rows.clear();

    std::string& folder = g_folder;
    folder = listableFolder(form.ctl(mainwin::kFolderTree));
    g_keys.clear();

    // No folder chosen yet, or none that can be listed: a bare pattern would
    // search the process's own current folder.
    if (!folder.empty()) {
        Listing listing(list);
        // The folder rows come first, from a search of their own.
        const bool withFolders = filter == kFilesAndFolders;
        if (withFolders) listing.pass(folder + "*", kFindFolders, true);
        // Every file shows under these two; the folders of "所有文件" come
        // along unlisted, so that the keys cover the whole folder.
        const bool everyFile = withFolders || filter == kAllFiles;
        const std::string files = everyFile ? std::string("*.*") : filter;
        g_allKeys = everyFile;
        // A files pattern that reaches into another folder would list names that
        // the rename operations then look for in the current folder, where a
        // different file may carry the same name.
        if (!gbk::hasSeparator(files))
            listing.pass(folder + files, everyFile && !withFolders ? kFindAll : kFindFiles, false);
        listing.finish();
        sortRows(list);
    }

    StatusBar status(form.ctl(mainwin::kStatusBar));
    status.setText(mainwin::kCountPart, withCount("总文件数:", list.rowCount()));
    if (hadSelection) status.setText(mainwin::kSelectionPart, "被选择数:0");
}

void refresh() { listFolder(mainForm().comboText(mainwin::kFilterBox)); }

void refreshTree() {
    Ctl tree = mainForm().ctl(mainwin::kFolderTree);
    std::string chosen = rt::treePath(tree);
    if (rt::rereadTree(tree)) inform("文件夹已不存在:" + chosen);
}

void inform(const std::string& message) { statusBar().setText(mainwin::kInfoPart, message); }

// ---- selection ----------------------------------------------------------------
// The list does the per-row work in one command each, so a folder of 100,000
// rows costs one call here, and the counter never recounts rows.

void selectAll() {
    ReportList list = fileList();
    list.selectAll();
    statusBar().setText(mainwin::kSelectionPart, withCount("被选择数:", list.rowCount()));
    list.focus();
}

void selectNone() {
    fileList().selectNone();
    statusBar().setText(mainwin::kSelectionPart, "被选择数:0");
}

void invertSelection() {
    ReportList list = fileList();
    int32_t newlySelected = list.invert();
    statusBar().setText(mainwin::kSelectionPart, withCount("被选择数:", newlySelected));
    list.focus();
}

void updateCounter() {
    statusBar().setText(mainwin::kSelectionPart, withCount("被选择数:", fileList().selectedCount()));
}

// ---- in-place rename ---------------------------------------------------------

bool renameInPlace(int32_t row) {
    ReportList list = fileList();
    if (g_folder.empty() || row < 0 || row >= list.rowCount()) return false;
    std::string old = list.cell(row, 0);
    std::string typed = list.editedText();
    // A typed "\" or ".." would move the file elsewhere, not rename it: the
    // name check refuses it.
    RenameResult result = renameEntry(g_folder, old, typed);
    switch (result.outcome) {
        case RenameOutcome::Unchanged: return true;
        case RenameOutcome::Renamed:
            g_keys.erase(names::keyHash(old));
            g_keys.insert(names::keyHash(typed));
            // The row keeps its place until the list is sorted again.
            g_rows.rename(row, typed);
            return true;
        default: inform("重命名失败: " + missText(old, typed, result)); return false;
    }
}

}  // namespace vel::filelist
