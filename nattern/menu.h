#pragma once

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

inline constexpr const char* kKeyLegend =
    "[F1] reset / [F2] pswd / [F5] captr tgl / [F6] send tgl / [F9] Dir / [F10] menu";

// How the menu screen is entered: on a screen it clears first, or on one already cleared.
enum class MenuStart { kClearScreen, kScreenCleared };

// The communications menu and its choices, until the program ends or restarts; which of the two.
Flow MenuScreen(Nattern& n, MenuStart start);

}  // namespace nattern
