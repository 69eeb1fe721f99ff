// The write-to-author window: checks its fields, sends the feedback mail
// through the runtime's mail service and reports the outcome.
#pragma once

#include <string>

namespace vel::mail {

// The text the send procedure gives the service as the mail's body: the body
// as typed and, when one was given, the contact address on a last line of
// its own, so that the author can answer.
std::string bodyWithContact(const std::string& body, const std::string& contact);

void send();         // "发信"
void showFailure();  // a click on the status label
void forget();       // the end of the program: the last failure text goes

}  // namespace vel::mail
