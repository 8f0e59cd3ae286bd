#pragma once

namespace nattern {

// Where the program goes after a step: on with the next one, or out of the flow it is in, to
// the menu on a cleared screen, to the start-up sequence again, or to its end with an exit
// status. Each flow hands on any other way than on to its caller, and the run loop acts on it.
struct [[nodiscard]] Flow {
    enum class To { kNextStep, kMenu, kRestart, kEnd };
    To to = To::kNextStep;
    int exitStatus = 0;

    static constexpr Flow GoOn() { return {}; }
    static constexpr Flow Menu() { return {To::kMenu}; }
    static constexpr Flow Restart() { return {To::kRestart}; }
    static constexpr Flow End(int status) { return {To::kEnd, status}; }

    constexpr bool GoesOn() const { return to == To::kNextStep; }
    constexpr bool operator==(const Flow&) const = default;
};

}  // namespace nattern
