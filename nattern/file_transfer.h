#pragma once

#include <string_view>

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// F4: a transfer with lrzsz on the line, sent or received with ZMODEM, YMODEM or XMODEM, as the
// prompts ask for.
Flow FileTransferKey(Nattern& n);

// A ZMODEM sender on the remote has started: rz receives, `first` being the bytes from its
// header on. Bytes that turn out to be no transfer are shown and captured after all.
Flow ReceiveByZmodem(Nattern& n, std::string_view first);

}  // namespace nattern
