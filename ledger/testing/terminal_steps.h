#pragma once

// The steps every test of the real program on a terminal takes first.

#include <string>

#include "tests/support/tmux_server.h"

namespace ledger::testing {

// From the title screen of a run just started as `session` to the company typed at its prompt.
inline void TypeCompany(testing_support::TmuxServer& tmux, const std::string& session,
                        const std::string& company) {
    tmux.WaitFor(session, "G E N E R A L");
    tmux.Keys(session, {"x"});
    tmux.WaitFor(session, "Company:");
    tmux.Keys(session, {company, "Enter"});
}

// From the company typed to the main menu of the period ending 12/31/26; the menu's screen.
inline std::string ToMainMenuAfterCompany(testing_support::TmuxServer& tmux,
                                          const std::string& session) {
    tmux.WaitFor(session, "Period Ending:");
    tmux.Keys(session, {"123126", "Enter"});
    return tmux.WaitFor(session, "M A I N    M E N U");
}

// From the title screen to the main menu of the company; the menu's screen.
inline std::string ToMainMenu(testing_support::TmuxServer& tmux, const std::string& session,
                              const std::string& company) {
    TypeCompany(tmux, session, company);
    return ToMainMenuAfterCompany(tmux, session);
}

}  // namespace ledger::testing
