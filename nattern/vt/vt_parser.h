#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nattern::vt {

// The parameters, private marker, intermediates and final byte of one escape or control
// sequence. Parameters are bounded: at most kMostParams, each clamped to kLargestParam.
struct Sequence {
    static constexpr int kMostParams = 32;
    static constexpr int kMostIntermediates = 2;
    static constexpr int kLargestParam = 65535;
    static constexpr int kEmpty = -1;

    std::array<int32_t, kMostParams> params{};
    // Bit i: parameter i follows a colon (a sub-parameter of the one before it).
    uint32_t subParams = 0;
    int count = 0;
    char marker = 0;
    std::array<char, kMostIntermediates> intermediates{};
    int intermediateCount = 0;
    // More intermediates than kept: the sequence is not one that anything answers to.
    bool tooManyIntermediates = false;
    char final = 0;

    // Parameter i, or the fallback when it is missing or empty.
    int Param(int i, int fallback) const {
        return i < count && params[static_cast<size_t>(i)] != kEmpty
                   ? params[static_cast<size_t>(i)]
                   : fallback;
    }
    // A count: missing, empty and 0 all mean 1.
    int Count(int i) const {
        int value = Param(i, 1);
        return value == 0 ? 1 : value;
    }
    bool IsSub(int i) const { return i < 32 && (subParams >> i & 1u) != 0; }
    // The one intermediate, or 0 when there is none (or more than one).
    char Intermediate() const { return intermediateCount == 1 ? intermediates[0] : 0; }
};

// What the parser finds in the received bytes. Text comes as runs of bytes, so that the common
// case costs one call per run rather than one per byte.
class Actions {
  public:
    virtual ~Actions() = default;
    // Bytes 20h-7Eh and 80h-FFh received in the ground state, as they came.
    virtual void Print(std::string_view run) = 0;
    // A control code 0-1Fh, or DEL, outside a string.
    virtual void Execute(uint8_t code) = 0;
    virtual void EscDispatch(const Sequence& sequence) = 0;
    virtual void CsiDispatch(const Sequence& sequence) = 0;
    // Bytes received in the ground state, up to the first ESC (or all of them): each run of text
    // printed and each control executed, in order. Returns how many bytes it took. A screen may
    // take them faster than call by call, to the same effect.
    virtual size_t Ground(std::string_view bytes);
};

// The states of the classic DEC parser. Strings (OSC, DCS, SOS, PM, APC) are read to their end
// and dropped.
enum class State : uint8_t {
    kGround,
    kEscape,
    kEscapeIntermediate,
    kCsiEntry,
    kCsiParam,
    kCsiIntermediate,
    kCsiIgnore,
    kOscString,
    kDcsEntry,
    kDcsParam,
    kDcsIntermediate,
    kDcsPassthrough,
    kDcsIgnore,
    kSosPmApcString,
    kCount,
};

// What a transition does with its byte.
enum class Action : uint8_t {
    kIgnore,
    kPrint,
    kExecute,
    kClear,
    kCollect,
    kMarker,
    kParam,
    kEscDispatch,
    kCsiDispatch,
};

struct Transition {
    Action action;
    State next;
};

// The transition from a state on a byte, from the one table the parser runs on.
Transition TransitionFor(State state, uint8_t byte);

// A state machine over the table: bytes in, actions out. Feeding a sequence in pieces gives the
// same actions as feeding it whole.
class Parser {
  public:
    void Feed(std::string_view bytes, Actions& actions);
    State state() const { return state_; }
    void Reset() {
        state_ = State::kGround;
        Clear();
    }

  private:
    void Perform(Action action, uint8_t byte, Actions& actions);
    void Clear();
    void AddParamByte(uint8_t byte);

    State state_ = State::kGround;
    Sequence sequence_;
    // Further digits after the last kept parameter are dropped.
    bool paramsFull_ = false;
};

}  // namespace nattern::vt
