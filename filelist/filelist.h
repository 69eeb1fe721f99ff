// The file list of the main window: listing the current folder under a
// filter, the selection commands and counter, and in-place rename.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "filelist/listed_rows.h"
#include "text/names.h"

namespace vel::filelist {

// ---- texts (pure) ----
std::string sizeText(int32_t bytes);  // "1023B", "1KB", "1024MB"

// Writes the time stamps of a listing (dateTimeText's, with a NUL), 19 or
// more bytes each. The entries of a folder mostly share their day with the
// entry before, so the date is worked out once per day, not once per row.
class StampWriter {
public:
    void write(char* out, double dateTime);

private:
    int64_t day_ = INT64_MIN;
    char date_[24] = "";  // "2006-05-04 ", room for any year an int holds
    size_t dateSize_ = 0;
};
// The text after the last ".", or "" when the name has no ".": "a.b.tar.gz"
// gives "gz", "abc." gives "". A leading dot counts like any other, so
// ".profile" gives "profile".
std::string typeText(const std::string& name);
// Exactly one trailing "\" (a run of them becomes one); a GBK character whose
// trail byte is 0x5C is not a separator. "" stays "": there is no folder.
std::string folderWithSeparator(const std::string& path);

// ---- the filter box's two filters that are not patterns ----
inline constexpr char kFilesAndFolders[] = "文件文件夹";  // files and sub-folders
inline constexpr char kAllFiles[] = "所有文件";           // files only

// ---- the listed folder ----
// Its path, ending in "\"; "" before the first listing.
const std::string& currentFolder();
// The keys of all its entries, listed under the filter or not. The listing
// collects them as it goes; a filter that shows only some entries leaves the
// rest to one more pass over the folder, made when they are first asked for.
const names::NameSet& folderNames();
void reset();  // a new start of the program: no folder listed

// ---- the order of the rows ----
// Until a column's header is clicked the rows stay in the order the folder's
// enumeration gives them. Once one is, every listing (a refresh, another
// folder, the relisting after an apply or undo) shows its rows in that
// column's order, until another header is clicked.
const ListOrder& listOrder();
// Sorts the rows now (their selection, current row and 新名称 moving with
// them) and shows the order on the header; a column that sorts nothing
// clears the order and the header, and leaves the rows where they are.
void setListOrder(const ListOrder& order);
// A click on a column's header: sorts by it, or reverses the order when the
// list is sorted by it already. 新名称 sorts nothing.
void sortByColumn(int32_t column);

// ---- names imported into 新名称 ----
// The import's "确定" writes `name` into 新名称 of `row` and binds it to the
// row's entry: it stays with the entry whatever order the rows take, until
// the rows are listed again. An empty name is shown and binds nothing.
void showImportedName(int32_t row, const std::string& name);
// The name imported for the entry of `row`, while 新名称 still shows it (a
// preview may have written another name there since).
std::optional<std::string> importedName(int32_t row);

// ---- actions on the main window ----
// The tree's folder under `filter`. A folder that cannot be listed (gone, or
// named with a character GBK cannot spell) is said in the status bar; a gone
// one leaves the tree, and its nearest existing ancestor is listed instead.
// A listing leaves no row selected: when rows were selected, part 1 then
// reads "被选择数:0".
void listFolder(const std::string& filter);
void refresh();  // with the filter box's current text
// Asks the tree to read again the folders along the chosen path, so that
// folders renamed, made or removed since show as they are on disk. It does
// not list; a refresh afterwards lists whatever folder is chosen then.
void refreshTree();
// Writes `message` in the status bar's part 2 ("信息"), the program's one
// place for a word to the user that needs no answer.
void inform(const std::string& message);
void selectAll();
void selectNone();
void invertSelection();
void updateCounter();
// Renames current folder + the row's old title to current folder + the edited
// text. Returns false when nothing was renamed (refused name, row out of
// range, or the file system said no), so the list can keep the old title;
// a rename refused says why in the status bar.
bool renameInPlace(int32_t row);

}  // namespace vel::filelist
