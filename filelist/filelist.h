// The file list of the main window: listing the current folder under a
// filter, the selection commands and counter, and in-place rename.
#pragma once

#include <cstdint>
#include <string>

namespace vel::filelist {

// ---- texts (pure) ----
std::string sizeText(int32_t bytes);            // "1023B", "1KB", "1024MB"
std::string timeStampText(double dateTime);     // "2006-05-04 09:03:05"
std::string typeText(const std::string& name);  // text after the last ".", or ""
std::string folderWithSeparator(const std::string& path);  // exactly one trailing "\"

// ---- actions on the main window ----
void listFolder(const std::string& filter);  // the tree's folder under `filter`
void refresh();                               // with the filter box's current text
void selectAll();
void selectNone();
void invertSelection();
void updateCounter();
void renameInPlace(int32_t row);

}  // namespace vel::filelist
