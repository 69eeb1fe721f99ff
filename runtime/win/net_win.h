// netlib's outgoing mail service: kNetConnect and kNetSend over Winsock, with
// TLS through Schannel when the server offers STARTTLS. The connect's time
// limit argument (60 seconds when omitted) bounds the whole send, connect and
// send together; both keep the window painted and its input refused while
// they wait.
#pragma once

#include <cstdint>
#include <string>

#include "image/contract.h"

namespace vel::win {

// VELLORIN_SMTP ("host" or "host:port") sends every mail to that server
// instead of the one the program names: for tests and for a relay of one's own.
constexpr char kMailServerVariable[] = "VELLORIN_SMTP";

Value netCommand(uint32_t command, uint32_t argc, const Value* args);

}  // namespace vel::win
