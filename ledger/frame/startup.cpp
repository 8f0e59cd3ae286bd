/*
 * Takes the program from the first prompt to a loaded company and a valid period end, and words
 * the report of a chart that does not balance. Both prompts loop until the entry is accepted or
 * Esc is pressed, and failures that another entry can cure are shown before the prompt returns.
 * SetPeriodEnd does the storing for EnterPeriodEnd, and can also be called with digits that come
 * from elsewhere.
 */
#include "ledger/frame/startup.h"

#include <cmath>
#include <cstdio>

#include "ledger/data/sharing_check.h"
#include "ledger/frame/field_editor.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/screen_header.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {

uint16_t ChooseVideoSegment(console::Console& con) {
    return console::IsMonochromeAdapter(con.EquipmentByte()) ? console::kMonochromeSegment
                                                             : console::kColourSegment;
}

// Returns on Esc, on a successful load or on a missing chart; the other failures caught here show
// their message and ask again. The header is drawn once, so each round only renews the message
// line and the field.
CompanySelection SelectCompany(Ledger& ledger, bool& armed) {
    ScreenHeader(ledger, HeaderContent::kHeaderOnly);
    for (;;) {
        MessageLine(ledger.con, kBlankLine);
        MessageLine(ledger.con, "Enter A Valid Filename or [Esc] to Exit.");
        FieldEdit name;
        // An empty entry repeats the field without an error message.
        do {
            PrintAt(ledger.con, 11, 32, "Company:  ");
            name = FieldEditor(ledger, "________", EditorOptions{false, true, true, false});
            if (name.Escaped()) {
                return {CompanyChoice::kEscaped, 0, ""};
            }
        } while (TrimAtDoubleBlank(name.text).empty());
        // Set before the load starts, so it also holds when LoadCompany throws, and it stays set
        // on later rounds.
        armed = true;
        try {
            double openingTotal = LoadCompany(ledger.books, name.text);
            // Said before anything is changed, rather than found at the end.
            if (std::optional<std::string> refused = SavingRefusedFor(ledger.books)) {
                ErrorMessage(ledger, *refused);
            }
            return {CompanyChoice::kLoaded, openingTotal, ""};
        } catch (const CompanyInUse& inUse) {
            ErrorMessage(ledger, inUse.what());
        } catch (const CompanyCannotBeLocked& refused) {
            ErrorMessage(ledger, refused.what());
        } catch (const ControlFileNotRegular& refused) {
            // The screen shows the same words as for a missing file, so the specific reason is
            // kept in the notes.
            ledger.notes.push_back(refused.what());
            ErrorMessage(ledger, "Control File Missing - Try Again!");
        } catch (const ControlFileMissing&) {
            ErrorMessage(ledger, "Control File Missing - Try Again!");
        } catch (const ChartFileMissing& missing) {
            ErrorMessage(ledger, "Chart of Accounts Missing - Program Terminated.");
            ledger.con.Clear();
            // The message that reached the screen is general; the exception's own text goes back
            // to the caller in the problem field.
            return {CompanyChoice::kChartMissing, 0, missing.what()};
        }
    }
}

// Expects whole cents. 123456 becomes " 123456", loses its last two characters to give " 1234",
// and gets 56 from the remainder: "$ 1234.56 ". The leading blank keeps a single digit long enough
// to cut: " 5" leaves nothing, hence "$.05 ".
std::string OutOfBalanceText(double totalCents) {
    double magnitude = std::fabs(totalCents);
    // The number form without its trailing blank; a total of many large balances may pass the
    // size that the number form writes in digits, and is still shown in digits here.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    std::string form = std::string(" ") + digits;
    std::string whole = form.substr(0, form.size() >= 2 ? form.size() - 2 : 0);
    long long cents = static_cast<long long>(std::fmod(magnitude, 100));
    std::string lastTwo = (cents < 10 ? "0" : "") + std::to_string(cents);
    return "$" + whole + "." + lastTwo + (totalCents > 0 ? " " : "-");
}

std::string OutOfBalanceProblem(const std::string& chartFile, double totalCents) {
    std::string amount = OutOfBalanceText(totalCents);
    if (amount.ends_with(' ')) {
        amount.pop_back();
    }
    return chartFile + ": the balances add up to " + amount + ", not zero";
}

namespace {

// The ten-character MM-DD-YYYY text of six MMDDYY digits, with the century of the year.
std::string TenCharacterDate(const std::string& digits) {
    // Needs six digits already checked: std::stoi throws on text that is not a number.
    int year = FullYear(std::stoi(digits.substr(4, 2)));
    return digits.substr(0, 2) + "-" + digits.substr(2, 2) + "-" + std::to_string(year);
}

}  // namespace

bool SetPeriodEnd(Ledger& ledger, const std::string& digits) {
    if (!IsValidDate(digits)) {
        return false;
    }
    std::string dateText = DateText(TenCharacterDate(digits));
    if (dateText.empty()) {
        return false;
    }
    // Both members are written only after the checks have passed, so a refused date leaves the
    // earlier period in place, and the texts and digits stay in step.
    ledger.period = PeriodTexts::Of(dateText);
    ledger.periodEndDigits = digits;
    return true;
}

bool EnterPeriodEnd(Ledger& ledger) {
    for (;;) {
        MessageLine(ledger.con, kBlankLine);
        MessageLine(ledger.con, "Enter a Date in the Format 'MMDDYY' or press [Esc] to Exit.");
        PrintAt(ledger.con, 13, 26, "Period Ending:  ");
        FieldEdit typed = FieldEditor(ledger, "______", kDigitsOnly);
        if (typed.Escaped()) {
            return false;
        }
        if (TrimAtDoubleBlank(typed.text).empty()) {
            continue;
        }
        // Checked here as well as in SetPeriodEnd, so that a bad date gets its message before the
        // prompt returns.
        if (!IsValidDate(typed.text)) {
            MessageLine(ledger.con, kBlankLine);
            ErrorMessage(ledger, "Invalid Date!  Try Again.");
            continue;
        }
        if (SetPeriodEnd(ledger, typed.text)) {
            return true;
        }
    }
}

}  // namespace ledger
