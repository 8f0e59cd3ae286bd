#include "nattern/read_line.h"

#include "nattern/function_keys.h"
#include "nattern/key_text.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"

namespace nattern {
namespace {

void EraseLastColumn(Nattern& n) {
    n.con.Write("\x1d \x1d");
    EchoToPrinter(n, " ", step::kPrintErasedColumn);
}

}  // namespace

LineEntry ReadLine(Nattern& n) {
    std::string typed;
    for (;;) {
        console::Key key = n.con.WaitKey();
        if (key == kEndKey) {
            return {EntryEnd::kEndKey, KeyText(key)};
        }
        if (key == kCursorDownKey) {
            return {EntryEnd::kCursorDown, KeyText(key)};
        }
        if (key.code == kCancelCode) {
            return {EntryEnd::kCancel, KeyText(key)};
        }
        if (key.IsExtended()) {
            // What was typed is dropped; the screen keeps its echo.
            HandleFunctionKey(n, key);
            typed.clear();
        } else if (key.code == console::kBackspace) {
            if (!typed.empty()) {
                EraseLastColumn(n);
                typed.pop_back();
            }
        } else {
            std::string character = KeyText(key);
            n.con.Write(character);
            EchoToPrinter(n, character, step::kPrintTyped);
            if (key.code == console::kEnter) {
                return {EntryEnd::kEnter, typed};
            }
            typed += character;
        }
    }
}

}  // namespace nattern
