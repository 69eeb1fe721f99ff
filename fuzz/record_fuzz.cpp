// libFuzzer target: the rename record's reader, which reads whatever stands
// beside the program (a record cut by a crash, one edited by hand). Every
// pair it accepts passes the name check under a folder line that ends in "\"
// and holds no control byte; what it accepts reads back the same once
// written; and a record written from names reads back as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rename/record_format.h"
#include "text/gbk.h"
#include "text/names.h"

using vel::record::Record;

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20) return true;
    return false;
}

// The folder's last character is a "\" of its own, not the trail of a
// double-byte character.
bool endsInSeparator(const std::string& folder) {
    size_t pos = 0, last = std::string::npos;
    while (pos < folder.size()) {
        last = pos;
        pos += vel::gbk::charLength(folder, pos);
    }
    return last != std::string::npos && last + 1 == folder.size() && folder[last] == '\\';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Record read = vel::record::parse(bytes);
    check(!hasControl(read.folder));
    if (!read.pairs.empty()) check(endsInSeparator(read.folder));
    for (const auto& [oldName, newName] : read.pairs)
        check(vel::names::isPlainName(oldName) && vel::names::isPlainName(newName));
    Record again = vel::record::parse(vel::record::format(read));
    check(again.folder == read.folder && again.pairs == read.pairs);

    // The same bytes as names: the folder, then old and new names in turn,
    // cut at every byte 01.
    std::vector<std::string> pieces = vel::gbk::split(bytes, "\x01");
    Record written{pieces[0] + "\\", {}};
    for (size_t i = 1; i + 1 < pieces.size(); i += 2)
        if (vel::names::isPlainName(pieces[i]) && vel::names::isPlainName(pieces[i + 1]))
            written.pairs.emplace_back(pieces[i], pieces[i + 1]);
    if (!hasControl(written.folder)) {
        Record back = vel::record::parse(vel::record::format(written));
        check(back.folder == written.folder);
        check(back.pairs == (endsInSeparator(written.folder) ? written.pairs : Record{}.pairs));
    }
    return 0;
}
