#pragma once

#include <string>

#include "nattern/serial/tcp_line.h"
#include "nattern/serial/telnet_codec.h"

namespace nattern::serial {

// A serial server on the network that takes the line's settings, the break and the modem lines
// through Telnet's Com Port Control Option.
class Rfc2217Line : public TcpLine {
  public:
    using TcpLine::TcpLine;

    std::string Name() const override { return "rfc2217:" + host_ + ":" + port_; }

  protected:
    int Connect(const OpenSettings& settings) override;
    void SetBreak(bool on) override;
    void SetModemLine(ModemLine which, bool on) override;
    int Decode(uint8_t* bytes, int count) override;
    void Encode(std::string_view bytes, std::string& out) override { telnet_.Escape(bytes, out); }

  private:
    void Control(uint8_t value);

    TelnetCodec telnet_;
};

// The com port commands that set a server's line as the settings say.
std::string SettingsCommands(const OpenSettings& settings, bool hardwareFlow, TelnetCodec& telnet);

}  // namespace nattern::serial
