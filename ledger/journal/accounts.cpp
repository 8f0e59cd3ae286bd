/*
 * Adds accounts to the chart in memory and deletes them from it. Both choices loop over draw
 * window, ask number, act, until Esc at the number or a refusal that ends the choice. Adding
 * gathers a whole account first and only then touches the chart, so a half-typed one leaves no
 * trace. Deleting checks the balance, then the transactions file, then asks the user. Either
 * change sets ChartChanged, and the chart stays sorted by account number.
 */
#include "ledger/journal/accounts.h"

#include <optional>
#include <utility>

#include "ledger/data/number_text.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/field_editor.h"
#include "ledger/frame/messages.h"
#include "ledger/journal/account_window.h"
#include "ledger/journal/journal_screen.h"

namespace ledger {
namespace {

constexpr std::string_view kChartFull = "Chart Is Full - 200 Accounts Is the Limit.";
constexpr std::string_view kNameRefused = "A Name Cannot Hold a Comma or Begin With a Quote.";
constexpr std::string_view kTypeRefused = "Type Must Be 0 to 5 or 10 to 15.  Try Again.";
constexpr std::string_view kHasBalance = "This Account Has A Balance.  Deletion Denied!";

// Posn and Type: up to two digits, empty = 0.
std::optional<int16_t> EditCode(Ledger& ledger, int column) {
    // The editor works at the cursor, so the cursor must be put on the field first.
    ledger.con.Locate(11, column);
    FieldEdit typed = FieldEditor(ledger, "__", kDigitsOnly);
    if (typed.Escaped()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(NumberAtStart(typed.text));
}

// A refused name is offered again as the starting text, so nothing typed is lost.
std::optional<std::string> EditName(Ledger& ledger) {
    std::string start;
    for (;;) {
        ledger.con.Locate(11, 40);
        // The template is 24 wide, the width of the name field in the window.
        FieldEdit name = FieldEditor(ledger, WithTemplate(start, 24), kAnyText);
        if (name.Escaped()) {
            return std::nullopt;
        }
        if (ChartFileCanHoldName(name.text)) {
            return name.text;
        }
        ErrorMessage(ledger, kNameRefused);
        start = name.text;
    }
}

// Posn, Type and Name, Esc going back one field; nothing when Esc leaves the Posn field.
std::optional<Account> TakeAccountFields(Ledger& ledger, int number) {
    Account account;
    account.AccountNumber = static_cast<int16_t>(number);
    int field = 1;
    // The field number is the state: 1 Posn, 2 Type, 3 Name, and 4 ends the loop with all three
    // taken.
    while (field <= 3) {
        if (field == 1) {
            std::optional<int16_t> code = EditCode(ledger, 22);
            if (!code) {
                return std::nullopt;
            }
            account.PositionCode = *code;
            field = 2;
        } else if (field == 2) {
            std::optional<int16_t> code = EditCode(ledger, 31);
            // Esc stores 0 here, which does no harm because Type must be passed again before the
            // account is complete.
            account.AccountType = code.value_or(0);
            field = code ? 3 : 1;
            // The chart file keeps only the row kinds the statements know.
            if (code && !IsValidAccountType(*code)) {
                ErrorMessage(ledger, kTypeRefused);
                // Overrides the step to Name made above, so the refused code is replaced before
                // the loop can end.
                field = 2;
            }
        } else {
            std::optional<std::string> name = EditName(ledger);
            account.AccountName = name.value_or("");
            // Esc at the name returns to Type, and any name typed so far is dropped.
            field = name ? 4 : 2;
        }
    }
    return account;
}

// Turns the shared prompt into one for unused numbers: a slot other than 0 means the number is
// taken. This keeps account numbers unique in the chart.
AccountPrompt PromptNewNumber(Ledger& ledger) {
    for (;;) {
        AccountPrompt prompt = PromptAccountNumber(ledger);
        if (prompt.escaped || prompt.slot == 0) {
            return prompt;
        }
        ErrorMessage(ledger, "Account Already Exists.  Try Again.");
    }
}

// The new account goes into the slot after the last; exchange passes carry it to its place.
void InsertAccount(Ledger& ledger, const Account& account) {
    ChartOfAccounts& chart = ledger.books.chart;
    // Taken before the append, so the last comparison below is between this slot and the new one
    // after it.
    int countBefore = chart.AccountCount();
    chart.accounts.push_back(account);
    PrintAt(ledger.con, 19, 34, "Account Added");
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int slot = 1; slot <= countBefore; ++slot) {
            // Each pass moves the new account back one place. With 2000, 3000, 4000 and a new
            // 2500, two passes exchange it with 4000 and 3000, and a third finds nothing to do.
            // The test is strictly greater, so equal numbers could not keep the loop running.
            if (chart.Slot(slot).AccountNumber > chart.Slot(slot + 1).AccountNumber) {
                std::swap(chart.Slot(slot), chart.Slot(slot + 1));
                exchanged = true;
            }
        }
    }
    ledger.books.ChartChanged = true;
    PrintAt(ledger.con, 19, 1, kBlankLine);
}

// The counterpart of PromptNewNumber: here slot 0 is the refusal, so a prompt that was not escaped
// carries a slot that can be used.
AccountPrompt PromptExistingNumber(Ledger& ledger) {
    for (;;) {
        AccountPrompt prompt = PromptAccountNumber(ledger);
        if (prompt.escaped || prompt.slot != 0) {
            return prompt;
        }
        ErrorMessage(ledger, "Account Does Not Exist.  Try Again.");
    }
}

// Reads the records in order until one carries this account number. A blank record does not end
// the search. The file is opened for the question and closed again before the answer is given.
bool HasTransactions(CompanyBooks& books, int number) {
    OpenTransactions(books);
    if (books.transactions.Length() == 0) {
        // A file of length 0 holds no records and is not left behind by the check.
        DiscardEmptyTransactions(books);
        return false;
    }
    int count = books.transactions.RecordCount();
    bool found = false;
    for (int k = 1; k <= count && !found; ++k) {
        found = ReadTransaction(books, k).AccountNumber() == number;
    }
    books.CloseAllFiles();
    return found;
}

bool ConfirmDeletion(Ledger& ledger) {
    PrintAt(ledger.con, 16, 30, "Delete this Account?  ");
    // Enter takes the default N. Either case of Y comes back as the capital, so one comparison is
    // enough.
    if (ChoiceKey(ledger, "NnYy", 'N', true) == 'Y') {
        return true;
    }
    // Cleared only on a refusal; after a yes the question stays up until RemoveAccount clears it.
    PrintAt(ledger.con, 16, 1, kBlankLine);
    return false;
}

void RemoveAccount(Ledger& ledger, int slot) {
    ChartOfAccounts& chart = ledger.books.chart;
    ledger.books.ChartChanged = true;
    // Slots count from 1 and the vector from 0. Later accounts move down one slot, so a slot
    // number found before this call must not be used after it.
    chart.accounts.erase(chart.accounts.begin() + (slot - 1));
    PrintAt(ledger.con, 19, 32, "Deletion Confirmed");
    // Gives the user time to read the confirmation before both rows are blanked.
    Pause(ledger.con);
    PrintAt(ledger.con, 16, 1, kBlankLine);
    PrintAt(ledger.con, 19, 1, kBlankLine);
}

}  // namespace

bool ChartFileCanHoldName(std::string_view name) {
    // The empty test comes first because front() must not be called on an empty view. A quote
    // further in, as in Say "hi", is accepted.
    return name.find(',') == std::string_view::npos && (name.empty() || name.front() != '"');
}

void AddAccount(Ledger& ledger) {
    for (;;) {
        // An account past the 200th would not be loaded at the next start.
        if (ledger.books.chart.AccountCount() >= MaxAccounts) {
            ErrorMessage(ledger, kChartFull);
            return;
        }
        DrawAccountWindow(ledger.con);
        AccountPrompt prompt = PromptNewNumber(ledger);
        if (prompt.escaped) {
            return;
        }
        // Esc at Posn gives no account, and the loop then draws a fresh window and asks for a
        // number again.
        if (std::optional<Account> account = TakeAccountFields(ledger, prompt.number)) {
            InsertAccount(ledger, *account);
        }
    }
}

void DeleteAccount(Ledger& ledger) {
    for (;;) {
        DrawAccountWindow(ledger.con);
        AccountPrompt prompt = PromptExistingNumber(ledger);
        if (prompt.escaped) {
            return;
        }
        ShowAccountInWindow(ledger.con, ledger.books.chart.Slot(prompt.slot));
        // The balance is tested first, so the transactions file is opened only for an account
        // whose balance is 0.
        if (ledger.books.chart.Slot(prompt.slot).Balance != 0 ||
            HasTransactions(ledger.books, prompt.number)) {
            ErrorMessage(ledger, kHasBalance);
            // A denied deletion ends the choice, while answering N to the question goes on to the
            // next number.
            return;
        }
        if (ConfirmDeletion(ledger)) {
            RemoveAccount(ledger, prompt.slot);
        }
    }
}

}  // namespace ledger
