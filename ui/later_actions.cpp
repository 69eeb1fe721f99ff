// Actions whose logic other modules bring. The windows bind them already;
// until their module lands each does nothing.
#include "ui/handlers.h"

namespace vel::ui::later {

// Fills the sequence style list for the chosen sequence type, then the example.
void updateSequenceStyles() {}

// Rewrites the sequence example from increment, main name and style.
void updateSequenceExample() {}

// Sends the write-to-author form over SMTP.
void sendMail() {}

// Shows why the last sending failed.
void showSendFailure() {}

// Asks for a text file and lists its lines in the import window.
void fillImportList() {}

// Hands the imported names to the main window's file list and closes.
void acceptImport() {}

}  // namespace vel::ui::later
