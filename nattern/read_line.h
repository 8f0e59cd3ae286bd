#pragma once

#include <string>

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// How an entry ended: with Enter, or at once with the End key, the cursor-down key or the key
// of code 3.
enum class EntryEnd { kEnter, kEndKey, kCursorDown, kCancel };

struct LineEntry {
    EntryEnd end = EntryEnd::kEnter;
    // What was typed; after a key that ends the entry at once, that key's own text (a zero byte
    // and its scan code, or the character of code 3), which a name prompt takes as typed.
    std::string text;
    // Anything but on when a function key or a report left the prompt: there is no entry.
    Flow flow;
};

// The line input behind every prompt: echoes what is typed and returns it at Enter, or at once
// at the End key, the cursor-down key or the key of code 3. Function keys are acted on
// meanwhile, and the entry starts again empty; one that leaves the prompt ends it.
LineEntry ReadLine(Nattern& n);

}  // namespace nattern
