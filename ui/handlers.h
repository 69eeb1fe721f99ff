// The event handlers the window definitions bind. Each is short: it reads the
// controls through the facade and hands the work to its module.
#pragma once

#include "image/contract.h"
#include "rename/time_box.h"

namespace vel::ui {

// Fictitious addresses of the product's pages and of the author's chat link.
extern const char kSiteAddress[];
extern const char kForumAddress[];
extern const char kChatAddress[];

namespace on {
// main window
bool mainCreated(const EventArgs&);
bool folderChanged(const EventArgs&);
bool listSelectionChanged(const EventArgs&);
bool listRightClicked(const EventArgs&);
bool listEditFinished(const EventArgs&);
bool listColumnClicked(const EventArgs&);  // with the column
bool listDoubleClicked(const EventArgs&);
bool filterChosen(const EventArgs&);
// Any change type's radio: the chosen type's page, and its filter if it has one.
bool changeTypeClicked(const EventArgs&);
bool insertChosen(const EventArgs&);
bool deleteChosen(const EventArgs&);
bool setAttributesClicked(const EventArgs&);
bool modifiedTimeClicked(const EventArgs&);
bool createdTimeClicked(const EventArgs&);
template <const char* Box>
bool timeBoxKey(const EventArgs& args) {
    return timebox::keyPressed(Box, args);
}
template <const char* Box>
bool timeBoxFocus(const EventArgs&) {
    timebox::placeCursor(Box);
    return true;
}
template <const char* Box>
bool timeBoxMouseUp(const EventArgs&) {
    timebox::placeCursor(Box);
    return true;
}
// The time boxes are masked editors: their own context menu (paste, undo)
// would bypass the mask, so the right button is refused.
template <const char* Box>
bool timeBoxRightDown(const EventArgs&) {
    return false;
}
bool sequenceTypeChosen(const EventArgs&);
bool sequenceInputChanged(const EventArgs&);
bool sequenceStyleChosen(const EventArgs&);
bool previewClicked(const EventArgs&);
bool applyClicked(const EventArgs&);
bool refreshClicked(const EventArgs&);
bool undoClicked(const EventArgs&);
bool selectAllClicked(const EventArgs&);
bool selectNoneClicked(const EventArgs&);
bool invertClicked(const EventArgs&);
bool importClicked(const EventArgs&);
bool exitChosen(const EventArgs&);
bool renameChosen(const EventArgs&);
bool openChosen(const EventArgs&);
bool chatChosen(const EventArgs&);
bool mailChosen(const EventArgs&);
bool siteChosen(const EventArgs&);
bool forumChosen(const EventArgs&);
bool aboutChosen(const EventArgs&);

// secondary windows
bool aboutOkClicked(const EventArgs&);
bool sendMailClicked(const EventArgs&);
bool mailExitClicked(const EventArgs&);
bool mailStatusPressed(const EventArgs&);
bool importCreated(const EventArgs&);
bool importOkClicked(const EventArgs&);
bool importCancelClicked(const EventArgs&);
bool importTimerElapsed(const EventArgs&);
}  // namespace on

}  // namespace vel::ui
