// netlib's outgoing mail service: kNetConnect and kNetSend over Winsock.
#pragma once

#include <cstdint>
#include <string>

#include "image/contract.h"

namespace vel::win {

// The waits of the mail service: the connection, then each reply.
constexpr uint32_t kMailConnectMs = 15000;
constexpr uint32_t kMailReplyMs = 30000;

// VELLORIN_SMTP ("host" or "host:port") sends every mail to that server
// instead of the one the program names: for tests and for a relay of one's own.
constexpr char kMailServerVariable[] = "VELLORIN_SMTP";

Value netCommand(uint32_t command, uint32_t argc, const Value* args);

}  // namespace vel::win
