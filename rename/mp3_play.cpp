/*
 * Plays the file in the list's current row by joining the given folder with that row's first cell.
 */
#include "rename/mp3_play.h"

#include "image/program.h"

namespace vel::mp3 {

void playCurrentRow(const std::string& folder) {
    Form main = mainForm();
    ReportList list(main.ctl(mainwin::kFileList));
    int32_t row = list.currentRow();
    if (row < 0) return;
    rt::playMp3(folder + list.cell(row, 0));
}

}  // namespace vel::mp3
