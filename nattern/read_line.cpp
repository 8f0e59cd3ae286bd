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

std::string ReadLine(Nattern& n) {
    std::string typed;
    for (;;) {
        std::string key = KeyText(n.con.WaitKey());
        bool cancel = key.size() == 1 && static_cast<uint8_t>(key[0]) == kCancelCode;
        if (key == kEndKeyText || key == kCursorDownText || cancel) {
            return key;
        }
        if (key.size() == 2) {
            // What was typed is dropped; the screen keeps its echo.
            HandleFunctionKey(n, key);
            typed.clear();
        } else if (key[0] == '\b') {
            if (!typed.empty()) {
                EraseLastColumn(n);
                typed.pop_back();
            }
        } else {
            n.con.Write(key);
            EchoToPrinter(n, key, step::kPrintTyped);
            if (key == "\r") {
                return typed;
            }
            typed += key;
        }
    }
}

}  // namespace nattern
