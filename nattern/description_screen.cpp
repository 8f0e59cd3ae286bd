/*
 * Shows the menu choices with the line settings now in force, then waits for one key. The helpers
 * write on from wherever the cursor stands, so the order of the calls is the layout. The M key
 * hands control to HelpViewer, whose Flow becomes the result, and other keys let the caller go on.
 */
#include "nattern/description_screen.h"

#include "nattern/help_viewer.h"
#include "nattern/key_text.h"
#include "nattern/line_settings.h"
#include "nattern/menu.h"

namespace nattern {
namespace {

void WriteOptions(console::Console& con) {
    for (const char* text :
         {"'1' --> this description of the program",
          "'2' --> assists you in sending a file to the remote service",
          "'3' --> assists you in receiving a file from the remote service",
          "'4' --> An asynchronous communication link will be established",
          "        between a selected remote service and your IBM PERSONAL",
          "        COMPUTER, based on the following communication parameters:"}) {
        con.TabTo(10);
        con.WriteLine(text);
    }
    con.WriteLine("");
}

void WriteParameters(console::Console& con, const LineSettings& settings, int extraBaud) {
    // The values are read from the settings at each call. One more entry in kParameterRows pushes
    // the text below down a row, while the key prompt stays fixed at row 23.
    for (const ParameterRow& row : kParameterRows) {
        con.TabTo(20);
        con.Write(row.label + row.shown(settings) + "]:");
        con.TabTo(row.rangeColumn);
        con.WriteLine(RangeText(row, extraBaud));
    }
}

void WriteKeyPrompt(console::Console& con) {
    con.Locate(23, 10);
    con.Write("[Press <");
    // Colour 31 marks just the keys to press, and 7 is set again after each so that the plain text
    // does not take it over.
    con.SetColour(31, 0);
    con.Write("M");
    con.SetColour(7, 0);
    con.Write("> for more detail or ");
    con.SetColour(31, 0);
    con.Write("any other key");
    con.SetColour(7, 0);
    con.Write(" to return to menu]");
}

}  // namespace

Flow DescriptionScreen(Nattern& n) {
    n.con.Clear();
    n.con.Locate(25, 1);
    n.con.SetColour(7, 0);
    n.con.Write(kKeyLegend);
    n.con.Locate(1, 35);
    n.con.SetColour(0, 15);
    n.con.WriteLine("DESCRIPTION");
    // Back to the normal colours before the body, which would otherwise be written in those of the
    // title.
    n.con.SetColour(7, 0);
    n.con.Locate(3, 1);
    n.con.WriteLine("The options available to you are:");
    n.con.WriteLine("");
    WriteOptions(n.con);
    WriteParameters(n.con, n.LineSettings, n.defaults.extraBaud);
    n.con.WriteLine("");
    n.con.TabTo(10);
    n.con.WriteLine("'5' --> permits you to view and/or modify communicaton parameters");
    WriteKeyPrompt(n.con);
    if (IsLetterKey(n.con.WaitKey(), 'M')) {
        return HelpViewer(n);
    }
    return Flow::GoOn();
}

}  // namespace nattern
