/*
 * Builds one entry from key presses, echoing typed characters to the screen and then the printer.
 * The entry lives in ReadLine's own string, so nothing carries over between calls. Whatever
 * HandleFunctionKey or EchoToPrinter returns as a Flow that does not go on ends the entry at once.
 */
#include "nattern/read_line.h"

#include "nattern/function_keys.h"
#include "nattern/key_text.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"

namespace nattern {
namespace {

Flow EraseLastColumn(Nattern& n) {
    if (n.con.Column() == 1 && n.con.Row() > 1) {
        // The text wrapped: the character erased ends the row above. It is blanked in place,
        // since a space written there would wrap (and scroll) again.
        int row = n.con.Row() - 1;
        console::TextScreen& screen = n.con.screen();
        // The cell is two bytes, character then attribute, and both are set so that the blank
        // takes the screen's current colours.
        int cell = console::TextScreen::CellOffset(row, 80);
        screen.PokeByte(cell, ' ');
        screen.PokeByte(cell + 1, screen.attribute());
        n.con.Locate(row, 80);
    } else {
        n.con.Write("\x1d \x1d");
    }
    return EchoToPrinter(n, " ", step::kPrintErasedColumn);
}

// kEnter only fills the field here, so a caller must test the flow before it looks at the end or
// the text.
LineEntry Left(Flow flow) {
    return {EntryEnd::kEnter, "", flow};
}

}  // namespace

LineEntry ReadLine(Nattern& n) {
    std::string typed;
    for (;;) {
        console::Key key = n.con.WaitKey();
        // These three tests must stay ahead of the IsExtended branch, which would hand End and
        // cursor-down to HandleFunctionKey. Whatever was typed before them is not returned.
        if (key == kEndKey) {
            return {EntryEnd::kEndKey, KeyText(key), Flow::GoOn()};
        }
        if (key == kCursorDownKey) {
            return {EntryEnd::kCursorDown, KeyText(key), Flow::GoOn()};
        }
        if (key.code == kCancelCode) {
            return {EntryEnd::kCancel, KeyText(key), Flow::GoOn()};
        }
        if (key.IsExtended()) {
            // What was typed is dropped; the screen keeps its echo.
            if (Flow flow = HandleFunctionKey(n, key); !flow.GoesOn()) {
                return Left(flow);
            }
            typed.clear();
        } else if (key.code == console::kBackspace) {
            // With nothing typed the key does nothing, which keeps the prompt's own text from
            // being erased.
            if (!typed.empty()) {
                if (Flow flow = EraseLastColumn(n); !flow.GoesOn()) {
                    return Left(flow);
                }
                typed.pop_back();
            }
        } else {
            std::string character = KeyText(key);
            n.con.Write(character);
            if (Flow flow = EchoToPrinter(n, character, step::kPrintTyped); !flow.GoesOn()) {
                return Left(flow);
            }
            // Enter is tested after the echo, so the printer's line has ended too, and its
            // character stays out of the returned text.
            if (key.code == console::kEnter) {
                return {EntryEnd::kEnter, typed, Flow::GoOn()};
            }
            typed += character;
        }
    }
}

}  // namespace nattern
