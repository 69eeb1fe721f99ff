// Placeholder bodies until the record lands; replaced by the undo work.
#include "fileprops/record.h"

namespace vel::record {
std::string recordPath() { return {}; }
std::string format(const Record&) { return {}; }
Record parse(const std::string&) { return {}; }
void write() {}
void undo() {}
}  // namespace vel::record
