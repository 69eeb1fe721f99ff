// The file list of the main window: listing the current folder under a
// filter, the selection commands and counter, and in-place rename.
#pragma once

#include <cstdint>
#include <string>

#include "image/names.h"

namespace vel::filelist {

// ---- texts (pure) ----
std::string sizeText(int32_t bytes);            // "1023B", "1KB", "1024MB"
std::string timeStampText(double dateTime);     // "2006-05-04 09:03:05"
// The text after the last ".", or "" when the name has no ".": "a.b.tar.gz"
// gives "gz", "abc." gives "". A leading dot counts like any other, so
// ".profile" gives "profile".
std::string typeText(const std::string& name);
// Exactly one trailing "\" (a run of them becomes one); a GBK character whose
// trail byte is 0x5C is not a separator. "" stays "": there is no folder.
std::string folderWithSeparator(const std::string& path);

// ---- the listed folder ----
// Its path, ending in "\"; "" before the first listing.
const std::string& currentFolder();
// The keys of all its entries, listed under the filter or not. The listing
// collects them as it goes; a filter that shows only some entries leaves the
// rest to one more pass over the folder, made when they are first asked for.
const names::NameSet& folderNames();
void reset();  // a new start of the program: no folder listed

// ---- actions on the main window ----
void listFolder(const std::string& filter);  // the tree's folder under `filter`
void refresh();                               // with the filter box's current text
void selectAll();
void selectNone();
void invertSelection();
void updateCounter();
// Renames current folder + the row's old title to current folder + the edited
// text. Returns false when nothing was renamed (refused name, row out of
// range, or the file system said no), so the list can keep the old title.
bool renameInPlace(int32_t row);

}  // namespace vel::filelist
