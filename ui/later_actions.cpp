// Actions whose logic other modules bring. The windows bind them already;
// until their module lands each does nothing.
#include "ui/handlers.h"

namespace vel::ui::later {

// Plays the double-clicked row's file while the MP3 change type is chosen.
void playMp3() {}

}  // namespace vel::ui::later
