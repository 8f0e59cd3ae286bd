#include "nattern/description_screen.h"

#include "nattern/help_viewer.h"
#include "nattern/key_text.h"
#include "nattern/line_settings.h"
#include "nattern/menu.h"

namespace nattern {
namespace {

void WriteOptions(Nattern& n) {
    for (const char* text :
         {"'1' --> this description of the program",
          "'2' --> assists you in sending a file to the remote service",
          "'3' --> assists you in receiving a file from the remote service",
          "'4' --> An asynchronous communication link will be established",
          "        between a selected remote service and your IBM PERSONAL",
          "        COMPUTER, based on the following communication parameters:"}) {
        n.con.TabTo(10);
        n.con.WriteLine(text);
    }
    n.con.WriteLine("");
}

void WriteParameters(Nattern& n) {
    for (const ParameterRow& row : kParameterRows) {
        n.con.TabTo(20);
        n.con.Write(row.label + row.shown(n.LineSettings) + "]:");
        n.con.TabTo(row.rangeColumn);
        n.con.WriteLine(RangeText(row, n.defaults.extraBaud));
    }
}

void WriteKeyPrompt(Nattern& n) {
    n.con.Locate(23, 10);
    n.con.Write("[Press <");
    n.con.SetColour(31, 0);
    n.con.Write("M");
    n.con.SetColour(7, 0);
    n.con.Write("> for more detail or ");
    n.con.SetColour(31, 0);
    n.con.Write("any other key");
    n.con.SetColour(7, 0);
    n.con.Write(" to return to menu]");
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
    n.con.SetColour(7, 0);
    n.con.Locate(3, 1);
    n.con.WriteLine("The options available to you are:");
    n.con.WriteLine("");
    WriteOptions(n);
    WriteParameters(n);
    n.con.WriteLine("");
    n.con.TabTo(10);
    n.con.WriteLine("'5' --> permits you to view and/or modify communicaton parameters");
    WriteKeyPrompt(n);
    if (IsLetterKey(n.con.WaitKey(), 'M')) {
        return HelpViewer(n);
    }
    return Flow::GoOn();
}

}  // namespace nattern
