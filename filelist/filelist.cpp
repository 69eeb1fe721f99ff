// Placeholder bodies until the listing lands; replaced by the file list work.
#include "filelist/filelist.h"

namespace vel::filelist {
std::string sizeText(int32_t) { return {}; }
std::string timeStampText(double) { return {}; }
std::string typeText(const std::string&) { return {}; }
std::string folderWithSeparator(const std::string& path) { return path; }
void listFolder(const std::string&) {}
void refresh() {}
void selectAll() {}
void selectNone() {}
void invertSelection() {}
void updateCounter() {}
void renameInPlace(int32_t) {}
}  // namespace vel::filelist
