/*
 * Adds Telnet's com port commands to a TCP line. Connect opens the socket, restarts the codec and
 * queues the settings; received blocks then pass through Decode, whose replies carry the queued
 * commands once the server agrees. Later break and modem line changes go through Control with the
 * same codec.
 */
#include "nattern/serial/rfc2217_line.h"

namespace nattern::serial {

// The speed goes out as four bytes, highest first: 300 is 00 00 01 2C.
std::string SettingsCommands(const OpenSettings& settings, bool hardwareFlow, TelnetCodec& telnet) {
    std::string out;
    auto baud = static_cast<uint32_t>(settings.baud);
    std::string speed = {static_cast<char>(baud >> 24), static_cast<char>(baud >> 16),
                         static_cast<char>(baud >> 8), static_cast<char>(baud)};
    telnet.ComPort(TelnetCodec::kSetBaudRate, speed, out);
    telnet.ComPort(TelnetCodec::kSetDataSize, std::string(1, static_cast<char>(settings.dataBits)),
                   out);
    char parity = settings.parity == 'N' ? 1 : settings.parity == 'O' ? 2 : 3;
    telnet.ComPort(TelnetCodec::kSetParity, std::string(1, parity), out);
    telnet.ComPort(TelnetCodec::kSetStopSize, std::string(1, static_cast<char>(settings.stopBits)),
                   out);
    char flow = hardwareFlow ? TelnetCodec::kHardwareFlowControl : TelnetCodec::kNoFlowControl;
    telnet.ComPort(TelnetCodec::kSetControl, std::string(1, flow), out);
    return out;
}

// Start must come before the commands, because it clears the codec and would drop those already
// held. Right after it the server has not yet agreed, so `first` carries only the negotiation, and
// settings and modem lines wait in the codec.
int Rfc2217Line::Connect(const OpenSettings& settings) {
    int fd = TcpLine::Connect(settings);
    std::string first = telnet_.Start();
    first += SettingsCommands(settings, options().hardwareFlow, telnet_);
    // A line that comes back gets its modem lines as the user left them.
    for (ModemLine which : {ModemLine::kDtr, ModemLine::kRts}) {
        if (!ModemLineOn(which)) {
            uint8_t off = which == ModemLine::kDtr ? TelnetCodec::kDtrOff : TelnetCodec::kRtsOff;
            telnet_.ComPort(TelnetCodec::kSetControl, std::string(1, static_cast<char>(off)),
                            first);
        }
    }
    SendFirst(first);
    return fd;
}

// `out` is already framed and must not pass through Encode, which would double its 255 bytes. It
// stays empty while the command is held or after a refusal.
void Rfc2217Line::Control(uint8_t value) {
    std::string out;
    telnet_.ComPort(TelnetCodec::kSetControl, std::string(1, static_cast<char>(value)), out);
    SendRaw(out);
    Flush();
}

void Rfc2217Line::SetBreak(bool on) {
    Control(on ? TelnetCodec::kBreakOn : TelnetCodec::kBreakOff);
}

void Rfc2217Line::SetModemLine(ModemLine which, bool on) {
    if (which == ModemLine::kDtr) {
        Control(on ? TelnetCodec::kDtrOn : TelnetCodec::kDtrOff);
    } else {
        Control(on ? TelnetCodec::kRtsOn : TelnetCodec::kRtsOff);
    }
}

// Replies go out even when nothing is kept; 0 can simply mean that the block held only Telnet's
// own bytes.
int Rfc2217Line::Decode(uint8_t* bytes, int count) {
    std::string replies;
    int kept = telnet_.Receive(bytes, count, replies);
    SendRaw(replies);
    return kept;
}

}  // namespace nattern::serial
