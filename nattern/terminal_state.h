#pragma once

#include <cstdint>
#include <string>

#include "nattern/review_rows.h"

namespace nattern {

// Where the character now being handled came from; it chooses the character's colour.
enum class CharSource { kKbd, kModem, kDisk };

// The terminal's state for the run; a restart sets it back.
struct TerminalState {
    bool LinkOpen = false;
    bool Capturing = false;
    bool Sending = false;
    bool SendReady = true;
    bool PrinterEcho = false;
    bool MaskNext = false;
    // 16 bits, as the status line shows it: past 32767 it goes on at -32768.
    int16_t TransferCount = 0;
    CharSource Source = CharSource::kKbd;
    std::string SendFileName;
    std::string CaptureFileName;
    // The last count of waiting bytes that the status line read.
    int waiting = 0;
    // The rows that scrolled off the terminal's screen in the run, for the review.
    ReviewRows scrolledOff;
};

// Adds to the 16-bit count with the wrap-around of its two's complement.
inline void AddToTransferCount(TerminalState& state, int amount) {
    state.TransferCount = static_cast<int16_t>(static_cast<uint16_t>(state.TransferCount) +
                                               static_cast<uint16_t>(amount));
}

}  // namespace nattern
