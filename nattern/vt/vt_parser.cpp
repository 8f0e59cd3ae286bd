/*
 * Splits received bytes into text, control codes and escape or control sequences, by a table of
 * state and byte that is built at compile time. Parser::Feed gives bytes in the ground state to
 * Actions::Ground, which takes them in bulk up to an ESC; from there each byte looks up a
 * transition, moves state_ on and performs the action. Parameters and intermediates gather in
 * sequence_, which ESC clears and a final byte hands to the receiver.
 */
#include "nattern/vt/vt_parser.h"

#include <algorithm>

namespace nattern::vt {
namespace {

constexpr size_t kStates = static_cast<size_t>(State::kCount);
using Row = std::array<Transition, 256>;
using Table = std::array<Row, kStates>;

// Both ends are included. A later call overwrites an earlier one, so the row builders set wide
// ranges first and exceptions after them. The counter is an int because a uint8_t could never pass
// 0xFF and end the loop.
constexpr void Set(Row& row, int from, int to, Action action, State next) {
    for (int b = from; b <= to; ++b) {
        row[static_cast<size_t>(b)] = Transition{action, next};
    }
}

// The C0 codes a state executes without leaving it: all but CAN, SUB and ESC, which act the
// same from every state.
constexpr void SetControls(Row& row, Action action, State stay) {
    Set(row, 0x00, 0x17, action, stay);
    Set(row, 0x19, 0x19, action, stay);
    Set(row, 0x1C, 0x1F, action, stay);
}

constexpr void SetAnywhere(Row& row) {
    // CAN and SUB drop an unfinished sequence without dispatching it; ESC drops it too and starts
    // a new one.
    Set(row, 0x18, 0x18, Action::kExecute, State::kGround);
    Set(row, 0x1A, 0x1A, Action::kExecute, State::kGround);
    Set(row, 0x1B, 0x1B, Action::kClear, State::kEscape);
}

constexpr Row GroundRow() {
    Row row{};
    SetControls(row, Action::kExecute, State::kGround);
    Set(row, 0x20, 0xFF, Action::kPrint, State::kGround);
    Set(row, 0x7F, 0x7F, Action::kExecute, State::kGround);
    return row;
}

constexpr Row EscapeRow() {
    using enum Action;
    Row row{};
    SetControls(row, kExecute, State::kEscape);
    Set(row, 0x20, 0x2F, kCollect, State::kEscapeIntermediate);
    Set(row, 0x30, 0x7E, kEscDispatch, State::kGround);
    Set(row, 'P', 'P', kClear, State::kDcsEntry);
    Set(row, 'X', 'X', kIgnore, State::kSosPmApcString);
    Set(row, '^', '_', kIgnore, State::kSosPmApcString);
    Set(row, '[', '[', kClear, State::kCsiEntry);
    Set(row, ']', ']', kIgnore, State::kOscString);
    Set(row, 0x7F, 0xFF, kIgnore, State::kEscape);
    return row;
}

constexpr Row EscapeIntermediateRow() {
    using enum Action;
    Row row{};
    SetControls(row, kExecute, State::kEscapeIntermediate);
    Set(row, 0x20, 0x2F, kCollect, State::kEscapeIntermediate);
    Set(row, 0x30, 0x7E, kEscDispatch, State::kGround);
    Set(row, 0x7F, 0xFF, kIgnore, State::kEscapeIntermediate);
    return row;
}

constexpr Row CsiEntryRow() {
    using enum Action;
    Row row{};
    SetControls(row, kExecute, State::kCsiEntry);
    Set(row, 0x20, 0x2F, kCollect, State::kCsiIntermediate);
    Set(row, 0x30, 0x3B, kParam, State::kCsiParam);
    // A marker counts only as the first byte after ESC [. In ESC [ ? 2 5 h the ? becomes the
    // marker, 25 the parameter and h the final byte.
    Set(row, 0x3C, 0x3F, kMarker, State::kCsiParam);
    Set(row, 0x40, 0x7E, kCsiDispatch, State::kGround);
    Set(row, 0x7F, 0xFF, kIgnore, State::kCsiEntry);
    return row;
}

constexpr Row CsiParamRow() {
    using enum Action;
    Row row{};
    SetControls(row, kExecute, State::kCsiParam);
    Set(row, 0x20, 0x2F, kCollect, State::kCsiIntermediate);
    Set(row, 0x30, 0x3B, kParam, State::kCsiParam);
    // A marker after parameters spoils the sequence: the rest is skipped up to its final byte and
    // nothing is dispatched.
    Set(row, 0x3C, 0x3F, kIgnore, State::kCsiIgnore);
    Set(row, 0x40, 0x7E, kCsiDispatch, State::kGround);
    Set(row, 0x7F, 0xFF, kIgnore, State::kCsiParam);
    return row;
}

constexpr Row CsiIntermediateRow() {
    using enum Action;
    Row row{};
    SetControls(row, kExecute, State::kCsiIntermediate);
    Set(row, 0x20, 0x2F, kCollect, State::kCsiIntermediate);
    Set(row, 0x30, 0x3F, kIgnore, State::kCsiIgnore);
    Set(row, 0x40, 0x7E, kCsiDispatch, State::kGround);
    Set(row, 0x7F, 0xFF, kIgnore, State::kCsiIntermediate);
    return row;
}

constexpr Row CsiIgnoreRow() {
    using enum Action;
    Row row{};
    SetControls(row, kExecute, State::kCsiIgnore);
    Set(row, 0x20, 0x3F, kIgnore, State::kCsiIgnore);
    // The final byte is swallowed and only leads back to the ground state, while controls met on
    // the way are still executed.
    Set(row, 0x40, 0x7E, kIgnore, State::kGround);
    Set(row, 0x7F, 0xFF, kIgnore, State::kCsiIgnore);
    return row;
}

// A string is read to its end and dropped; BEL also ends an OSC string, as programs expect.
constexpr Row StringRow(State self, bool bellEnds) {
    Row row{};
    Set(row, 0x00, 0xFF, Action::kIgnore, self);
    if (bellEnds) {
        Set(row, 0x07, 0x07, Action::kIgnore, State::kGround);
    }
    return row;
}

constexpr Row DcsEntryRow() {
    using enum Action;
    // Starts from a row that ignores everything and stays, so control codes inside a DCS are
    // dropped, not executed. The ranges below change only the state.
    Row row = StringRow(State::kDcsEntry, false);
    Set(row, 0x20, 0x2F, kIgnore, State::kDcsIntermediate);
    Set(row, 0x30, 0x39, kIgnore, State::kDcsParam);
    Set(row, 0x3A, 0x3A, kIgnore, State::kDcsIgnore);
    Set(row, 0x3B, 0x3F, kIgnore, State::kDcsParam);
    Set(row, 0x40, 0x7E, kIgnore, State::kDcsPassthrough);
    return row;
}

constexpr Row DcsParamRow() {
    using enum Action;
    Row row = StringRow(State::kDcsParam, false);
    Set(row, 0x20, 0x2F, kIgnore, State::kDcsIntermediate);
    Set(row, 0x3A, 0x3A, kIgnore, State::kDcsIgnore);
    Set(row, 0x3C, 0x3F, kIgnore, State::kDcsIgnore);
    Set(row, 0x40, 0x7E, kIgnore, State::kDcsPassthrough);
    return row;
}

constexpr Row DcsIntermediateRow() {
    using enum Action;
    Row row = StringRow(State::kDcsIntermediate, false);
    Set(row, 0x30, 0x3F, kIgnore, State::kDcsIgnore);
    Set(row, 0x40, 0x7E, kIgnore, State::kDcsPassthrough);
    return row;
}

constexpr Table BuildTable() {
    Table table{};
    auto row = [&](State s) -> Row& { return table[static_cast<size_t>(s)]; };
    row(State::kGround) = GroundRow();
    row(State::kEscape) = EscapeRow();
    row(State::kEscapeIntermediate) = EscapeIntermediateRow();
    row(State::kCsiEntry) = CsiEntryRow();
    row(State::kCsiParam) = CsiParamRow();
    row(State::kCsiIntermediate) = CsiIntermediateRow();
    row(State::kCsiIgnore) = CsiIgnoreRow();
    row(State::kOscString) = StringRow(State::kOscString, true);
    row(State::kDcsEntry) = DcsEntryRow();
    row(State::kDcsParam) = DcsParamRow();
    row(State::kDcsIntermediate) = DcsIntermediateRow();
    row(State::kDcsPassthrough) = StringRow(State::kDcsPassthrough, false);
    row(State::kDcsIgnore) = StringRow(State::kDcsIgnore, false);
    row(State::kSosPmApcString) = StringRow(State::kSosPmApcString, false);
    // Must come last: the string rows fill all 256 entries, and without this step no DCS, SOS, PM
    // or APC string would ever end.
    for (Row& r : table) {
        SetAnywhere(r);
    }
    return table;
}

constexpr Table kTable = BuildTable();

// Bytes that the ground state prints, taken as one run.
constexpr bool IsPrintable(uint8_t byte) {
    return byte >= 0x20 && byte != 0x7F;
}

}  // namespace

Transition TransitionFor(State state, uint8_t byte) {
    return kTable[static_cast<size_t>(state)][byte];
}

// In the ground state every byte but ESC prints or executes and leaves the state as it is.
size_t Actions::Ground(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        if (IsPrintable(data[i])) {
            size_t start = i;
            while (i < size && IsPrintable(data[i])) {
                ++i;
            }
            // A run ends with the block, so a multi-byte character cut between two blocks reaches
            // Print in two parts.
            Print(bytes.substr(start, i - start));
        } else if (data[i] == 0x1B) {
            // The ESC is not counted as taken; Feed looks it up in the table.
            break;
        } else {
            Execute(data[i++]);
        }
    }
    return i;
}

void Parser::Feed(std::string_view bytes, Actions& actions) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        if (state_ == State::kGround) {
            i += actions.Ground(bytes.substr(i));
            if (i == size) {
                break;
            }
        }
        uint8_t byte = data[i++];
        const Transition& t = kTable[static_cast<size_t>(state_)][byte];
        // Set before the action, so a receiver that asks for state() during a callback sees the
        // state after this byte.
        state_ = t.next;
        if (t.action != Action::kIgnore) {
            Perform(t.action, byte, actions);
        }
    }
}

void Parser::Perform(Action action, uint8_t byte, Actions& actions) {
    switch (action) {
        case Action::kIgnore:
            break;
        case Action::kPrint: {
            char c = static_cast<char>(byte);
            // The view points at a local byte and holds only during the call.
            actions.Print(std::string_view(&c, 1));
            break;
        }
        case Action::kExecute:
            actions.Execute(byte);
            break;
        case Action::kClear:
            Clear();
            break;
        case Action::kCollect:
            if (sequence_.intermediateCount < Sequence::kMostIntermediates) {
                sequence_.intermediates[static_cast<size_t>(sequence_.intermediateCount++)] =
                    static_cast<char>(byte);
            } else {
                // Further intermediates are dropped but the sequence is still dispatched, so the
                // receiver has to look at this flag.
                sequence_.tooManyIntermediates = true;
            }
            break;
        case Action::kMarker:
            sequence_.marker = static_cast<char>(byte);
            break;
        case Action::kParam:
            AddParamByte(byte);
            break;
        case Action::kEscDispatch:
            sequence_.final = static_cast<char>(byte);
            // Passed by reference and cleared at the next ESC; a receiver must copy what it wants
            // to keep.
            actions.EscDispatch(sequence_);
            break;
        case Action::kCsiDispatch:
            sequence_.final = static_cast<char>(byte);
            actions.CsiDispatch(sequence_);
            break;
    }
}

void Parser::Clear() {
    // The arrays keep their old contents. The counts bound what is read, and AddParamByte marks
    // each parameter empty before use.
    sequence_.count = 0;
    sequence_.subParams = 0;
    sequence_.marker = 0;
    sequence_.intermediateCount = 0;
    sequence_.tooManyIntermediates = false;
    sequence_.final = 0;
    paramsFull_ = false;
}

void Parser::AddParamByte(uint8_t byte) {
    Sequence& s = sequence_;
    // The first parameter exists as soon as any parameter byte comes: ";5" gives an empty
    // parameter and 5, while ESC [ H leaves count at 0.
    if (s.count == 0) {
        s.params[0] = Sequence::kEmpty;
        s.count = 1;
    }
    if (byte == ';' || byte == ':') {
        // Guards the array's end and keeps the shift below 32. Without paramsFull_, the digits
        // after this separator would be added to the last kept parameter.
        if (s.count == Sequence::kMostParams) {
            paramsFull_ = true;
            return;
        }
        s.params[static_cast<size_t>(s.count)] = Sequence::kEmpty;
        if (byte == ':') {
            // In "38:2" count is 1 at the colon, so bit 1 marks the 2 as a sub-parameter.
            s.subParams |= 1u << s.count;
        }
        ++s.count;
        return;
    }
    if (paramsFull_) {
        return;
    }
    int32_t& p = s.params[static_cast<size_t>(s.count - 1)];
    int digit = byte - '0';
    // The first digit replaces the -1 of an empty parameter. Clamping at every digit keeps p * 10
    // + digit at 655359 or less, so endless digits cannot overflow; 65536 becomes 65535.
    p = p == Sequence::kEmpty ? digit : std::min(p * 10 + digit, Sequence::kLargestParam);
}

}  // namespace nattern::vt
