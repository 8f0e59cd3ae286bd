/*
 * Separates a Telnet stream into line data and protocol, and wraps outgoing data and com port
 * commands. Start resets the session and makes the offers; Receive feeds the server's verbs to
 * Negotiate, which records what each side has enabled. Those records steer the rest: Escape and
 * Receive treat carriage returns by the binary option of their own direction, and ComPort holds
 * its commands until the server takes that option.
 */
#include "nattern/serial/telnet_codec.h"

namespace nattern::serial {
namespace {

void Command(std::string& out, uint8_t verb, uint8_t option) {
    out.push_back(static_cast<char>(TelnetCodec::kIac));
    out.push_back(static_cast<char>(verb));
    out.push_back(static_cast<char>(option));
}

}  // namespace

bool TelnetCodec::Wanted(uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

// Each offer is marked as asked, so that the server's agreement is taken as an answer and not
// answered again.
std::string TelnetCodec::Start() {
    *this = TelnetCodec{};
    std::string out;
    for (uint8_t option : {kComPort, kBinary, kSuppressGoAhead}) {
        Command(out, kWill, option);
        askedLocal_[option] = true;
    }
    for (uint8_t option : {kBinary, kSuppressGoAhead}) {
        Command(out, kDo, option);
        askedRemote_[option] = true;
    }
    return out;
}

// Each side's state changes only on a request that changes it, and is answered once, so that
// two sides never answer each other for ever.
void TelnetCodec::Negotiate(uint8_t verb, uint8_t option, std::string& replies) {
    bool enable = verb == kDo || verb == kWill;
    // DO and DONT concern what we do, WILL and WONT what the server does, so each pair has its own
    // tables.
    bool ours = verb == kDo || verb == kDont;
    bool& on = ours ? local_[option] : remote_[option];
    bool& asked = ours ? askedLocal_[option] : askedRemote_[option];
    bool agree = enable && Wanted(option);
    if (enable && !agree) {
        if (asked || !on) {
            Command(replies, ours ? kWont : kDont, option);
        }
        asked = false;
        return;
    }
    // After our WILL 44, the server's DO 44 only turns the option on. A later DONT 44 comes
    // unasked and is answered with WONT 44.
    if (on != enable && !asked) {
        Command(replies, ours ? (enable ? kWill : kWont) : (enable ? kDo : kDont), option);
    }
    asked = false;
    on = enable;
    if (ours && option == kComPort) {
        // Held commands follow in the same replies once the option is on; a refusal discards them,
        // and ComPort then drops new ones.
        comPortRefused_ = !enable;
        if (enable) {
            replies += heldComPort_;
        }
        heldComPort_.clear();
    }
}

// The state lives in members, so a sequence split between two blocks is resumed. `kept` never
// passes `i`, so writing in place cannot overwrite unread bytes.
int TelnetCodec::Receive(uint8_t* bytes, int count, std::string& replies) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t c = bytes[i];
        switch (state_) {
            case State::kData:
                if (c == kIac) {
                    state_ = State::kIac;
                } else if (c == 0 && lastWasCr_ && !remote_[kBinary]) {
                    lastWasCr_ = false;  // the NUL after a bare carriage return
                } else {
                    bytes[kept++] = c;
                    lastWasCr_ = c == '\r';
                }
                break;
            case State::kIac:
                if (c == kIac) {
                    bytes[kept++] = c;
                    lastWasCr_ = false;
                    state_ = State::kData;
                } else if (c >= kWill && c <= kDont) {
                    verb_ = c;
                    state_ = State::kVerb;
                } else {
                    // Other commands are two bytes long and end here, leaving no data.
                    state_ = c == kSb ? State::kSub : State::kData;
                }
                break;
            case State::kVerb:
                Negotiate(verb_, c, replies);
                state_ = State::kData;
                break;
            case State::kSub:
                // The server's answers to our com port commands are not waited for.
                state_ = c == kIac ? State::kSubIac : State::kSub;
                break;
            case State::kSubIac:
                // Only 255 240 ends the block; a doubled 255 is part of its contents.
                state_ = c == kSe ? State::kData : State::kSub;
                break;
        }
    }
    return kept;
}

// A 255 is doubled, and until our side is binary a carriage return gets a NUL after it, as Telnet
// requires for a bare one.
void TelnetCodec::Escape(std::string_view data, std::string& out) const {
    for (char c : data) {
        out.push_back(c);
        if (static_cast<uint8_t>(c) == kIac) {
            out.push_back(c);
        } else if (c == '\r' && !local_[kBinary]) {
            out.push_back('\0');
        }
    }
}

// Setting 300 baud gives 255 250 44 1, then 0 0 1 44, then 255 240. A 255 within the value is
// doubled so that it cannot look like the end.
void TelnetCodec::ComPort(ComPortCommand command, std::string_view value, std::string& out) {
    if (comPortRefused_) {
        return;
    }
    std::string sub;
    sub.push_back(static_cast<char>(kIac));
    sub.push_back(static_cast<char>(kSb));
    sub.push_back(static_cast<char>(kComPort));
    sub.push_back(static_cast<char>(command));
    for (char c : value) {
        sub.push_back(c);
        if (static_cast<uint8_t>(c) == kIac) {
            sub.push_back(c);
        }
    }
    sub.push_back(static_cast<char>(kIac));
    sub.push_back(static_cast<char>(kSe));
    (local_[kComPort] ? out : heldComPort_) += sub;
}

}  // namespace nattern::serial
