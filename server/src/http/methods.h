#pragma once
// Which requests only read. A read may be answered on any thread, through that thread's own connection to the
// store and inside one snapshot of it; anything else is a command, carried out one at a time on the thread
// that writes, where the notifier and the live channel live. The method decides, so no handler has to say.
#include "wire/message.h"

namespace demo {

inline bool isRead(const Request& request) {
    return request.method == "GET" || request.method == "HEAD";
}

} // namespace demo
