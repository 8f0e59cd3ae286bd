#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nattern::serial {

// Telnet as a serial server with the Com Port Control Option speaks it: the data with its
// escaped 0xFF bytes, the options we want (binary both ways, suppress go-ahead, the com port
// option) and a refusal of all others, and the com port commands, held back until the server
// has taken the option and never waiting for the server's answer to them.
class TelnetCodec {
  public:
    static constexpr uint8_t kIac = 255;
    static constexpr uint8_t kDont = 254;
    static constexpr uint8_t kDo = 253;
    static constexpr uint8_t kWont = 252;
    static constexpr uint8_t kWill = 251;
    static constexpr uint8_t kSb = 250;
    static constexpr uint8_t kSe = 240;
    static constexpr uint8_t kBinary = 0;
    static constexpr uint8_t kSuppressGoAhead = 3;
    static constexpr uint8_t kComPort = 44;

    // The com port commands of a client; the server answers each with its code + 100.
    enum ComPortCommand : uint8_t {
        kSetBaudRate = 1,
        kSetDataSize = 2,
        kSetParity = 3,
        kSetStopSize = 4,
        kSetControl = 5,
    };
    // Values of kSetControl.
    enum Control : uint8_t {
        kNoFlowControl = 1,
        kHardwareFlowControl = 3,
        kBreakOn = 5,
        kBreakOff = 6,
        kDtrOn = 8,
        kDtrOff = 9,
        kRtsOn = 11,
        kRtsOff = 12,
    };

    // Starts a session afresh; the offers and requests to send first.
    std::string Start();
    // Decodes received bytes in place; the line's bytes that remain, how many. Answers to the
    // server are added to `replies`.
    int Receive(uint8_t* bytes, int count, std::string& replies);
    // The line's bytes as they go to the server.
    void Escape(std::string_view data, std::string& out) const;
    // A com port command, added to `out` now or once the server takes the option.
    void ComPort(ComPortCommand command, std::string_view value, std::string& out);
    // The server said it will not take line settings.
    bool ComPortRefused() const { return comPortRefused_; }

  private:
    enum class State { kData, kIac, kVerb, kSub, kSubIac };

    void Negotiate(uint8_t verb, uint8_t option, std::string& replies);
    static bool Wanted(uint8_t option);

    State state_ = State::kData;
    uint8_t verb_ = 0;
    bool lastWasCr_ = false;
    std::array<bool, 256> local_{};
    std::array<bool, 256> remote_{};
    std::array<bool, 256> askedLocal_{};
    std::array<bool, 256> askedRemote_{};
    bool comPortRefused_ = false;
    std::string heldComPort_;
};

}  // namespace nattern::serial
