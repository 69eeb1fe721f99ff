// The program's message loops (see message_loop.cpp) and the one way its
// handlers run.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/contract.h"

namespace vel::win {

// Runs the handler bound to `event` in `events`; true when there is none or
// it allows the default handling. No exception leaves it.
bool runHandler(const EventBinding* events, int32_t count, int32_t event, const EventArgs& args);

// Runs until the main window has been closed.
int32_t messageLoop();
// Builds the window afresh, disables its owner, runs its created event and
// returns when it has been closed.
void showModal(const WindowDef& def);
// Handles the queued messages that paint and tick, throws input away, and
// runs no program event meanwhile (core command kCmdPumpMessages).
void pumpMessages();

}  // namespace vel::win
