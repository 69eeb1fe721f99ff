// Placeholder bodies until the driver lands; replaced by the rename work.
#include "rename/rename.h"

namespace vel::rename {
void preview() {}
void apply() {}
void runDriver() {}
void rowRenameStep(int32_t, const std::string&, const std::string&) {}
std::string replaceAll(const std::string& name, const std::string&, const std::string&) { return name; }
void replaceCharacters() {}
}  // namespace vel::rename
