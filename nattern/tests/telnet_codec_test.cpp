/*
 * Checks the telnet layer that carries a serial line over a network: option negotiation, escaping
 * of data, and the port commands of RFC 2217. The tests call Start first, which makes the offers
 * that the server's later answers refer to. Feed then plays the server's side, handing bytes to
 * Receive and collecting the data that is left and the replies to send back. Outgoing data goes
 * through Escape, and port settings through ComPort or SettingsCommands, whose commands are held
 * until the server has agreed to the port option.
 */
#include "nattern/serial/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nattern/serial/rfc2217_line.h"

namespace nattern::serial {
namespace {

constexpr char kIac = '\xff';

// The braces build a string of exactly three bytes, so option 0 stays in it; a C string would end
// at that byte.
std::string Cmd(uint8_t verb, uint8_t option) {
    return {kIac, static_cast<char>(verb), static_cast<char>(option)};
}

struct Decoded {
    std::string data;
    std::string replies;
};

// The bytes are taken by value because Receive decodes in place: it moves the data to the front of
// the buffer and returns how many bytes remain. The telnet sequences it took out are answered in
// replies.
Decoded Feed(TelnetCodec& telnet, std::string bytes) {
    Decoded out;
    int kept = telnet.Receive(reinterpret_cast<uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()), out.replies);
    out.data = bytes.substr(0, static_cast<size_t>(kept));
    return out;
}

TEST(TelnetCodec, OffersTheComPortOptionBinaryAndSuppressGoAhead) {
    TelnetCodec telnet;
    EXPECT_EQ(telnet.Start(), Cmd(TelnetCodec::kWill, 44) + Cmd(TelnetCodec::kWill, 0) +
                                  Cmd(TelnetCodec::kWill, 3) + Cmd(TelnetCodec::kDo, 0) +
                                  Cmd(TelnetCodec::kDo, 3));
}

TEST(TelnetCodec, AnswersEachRequestOnceAndRefusesWhatItDoesNotWant) {
    using T = TelnetCodec;
    struct Case {
        const char* what;
        std::string received;
        std::string replies;
    };
    for (const Case& c : std::vector<Case>{
             {"acknowledgements of our own offers",
              Cmd(T::kDo, 44) + Cmd(T::kDo, 0) + Cmd(T::kWill, 0) + Cmd(T::kWill, 3), ""},
             {"echo refused both ways", Cmd(T::kWill, 1) + Cmd(T::kDo, 1),
              Cmd(T::kDont, 1) + Cmd(T::kWont, 1)},
             {"terminal type refused", Cmd(T::kDo, 24), Cmd(T::kWont, 24)},
             {"a refusal of our offer is not answered", Cmd(T::kDont, 44) + Cmd(T::kWont, 0), ""},
             {"a request repeated once agreed is not answered again",
              Cmd(T::kDo, 0) + Cmd(T::kDo, 0), ""},
             {"an agreed option switched off is confirmed", Cmd(T::kDo, 0) + Cmd(T::kDont, 0),
              Cmd(T::kWont, 0)},
         }) {
        TelnetCodec telnet;
        // The offers must come first. After them a DO 44 is an answer and needs no reply; it is
        // not a new request.
        telnet.Start();
        EXPECT_EQ(Feed(telnet, c.received).replies, c.replies) << c.what;
    }
}

TEST(TelnetCodec, DataPassesWithItsEscapesTakenOutEvenWhenSplitAcrossReads) {
    TelnetCodec telnet;
    telnet.Start();
    Feed(telnet, Cmd(TelnetCodec::kWill, 0) + Cmd(TelnetCodec::kDo, 0));
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
    }
    std::string escaped;
    telnet.Escape(all, escaped);
    // 256 values, with 0xff doubled, make 257 bytes. The carriage return gets no NUL here, because
    // binary was agreed both ways.
    EXPECT_EQ(escaped.size(), 257u);
    // The server's answer to a speed, which is not waited for, between the data.
    std::string wire =
        escaped + std::string("\xff\xfa\x2c\x65\x00\x00\x25\x80\xff\xf0", 10) + "end";
    std::string data;
    // The read at offset 255 holds the doubled 0xff and the IAC that opens the server's answer;
    // the byte after that IAC arrives in the next read. The codec must therefore keep its state
    // between calls.
    for (size_t at = 0; at < wire.size(); at += 3) {  // cut anywhere, an IAC pair included
        data += Feed(telnet, wire.substr(at, 3)).data;
    }
    EXPECT_EQ(data, all + "end");
}

TEST(TelnetCodec, WithoutBinaryACarriageReturnTravelsWithItsNul) {
    TelnetCodec telnet;
    telnet.Start();
    // Refusing binary in both directions brings back the rule that a bare carriage return is
    // followed by NUL, which is added on sending and removed on receiving.
    Feed(telnet, Cmd(TelnetCodec::kDont, 0) + Cmd(TelnetCodec::kWont, 0));
    std::string out;
    telnet.Escape("a\rb", out);
    EXPECT_EQ(out, std::string("a\r\0b", 4));
    EXPECT_EQ(Feed(telnet, std::string("x\r\0y", 4)).data, "x\ry");
}

TEST(TelnetCodec, ComPortCommandsWaitForTheServersYesAndAreDroppedAfterItsNo) {
    OpenSettings settings{115200, 'E', 7, 2};
    // The speed travels as four bytes, high byte first: 115200 is 0x0001c200. Pieces that contain
    // a NUL need an explicit length, or the literal would be cut short there.
    std::string expected = std::string("\xff\xfa\x2c\x01\x00\x01\xc2\x00\xff\xf0", 10) +
                           std::string("\xff\xfa\x2c\x02\x07\xff\xf0", 7) +
                           "\xff\xfa\x2c\x03\x03\xff\xf0" + "\xff\xfa\x2c\x04\x02\xff\xf0" +
                           "\xff\xfa\x2c\x05\x03\xff\xf0";
    TelnetCodec telnet;
    telnet.Start();
    // Nothing may be sent yet, as the server has not answered the offer. The commands are kept and
    // come out together, in order, as the reply to its DO 44.
    EXPECT_EQ(SettingsCommands(settings, true, telnet), "");
    EXPECT_EQ(Feed(telnet, Cmd(TelnetCodec::kDo, 44)).replies, expected);
    std::string now;
    telnet.ComPort(TelnetCodec::kSetControl, "\x08", now);
    // Once the option is agreed, a command is written straight to the caller's string.
    EXPECT_EQ(now, "\xff\xfa\x2c\x05\x08\xff\xf0");

    TelnetCodec refusing;
    refusing.Start();
    SettingsCommands(settings, false, refusing);
    // The refusal discards the commands that were waiting, and a later one leaves its output
    // empty.
    EXPECT_EQ(Feed(refusing, Cmd(TelnetCodec::kDont, 44)).replies, "");
    EXPECT_TRUE(refusing.ComPortRefused());
    std::string none;
    refusing.ComPort(TelnetCodec::kSetControl, "\x05", none);
    EXPECT_EQ(none, "");
}

TEST(TelnetCodec, AnIacInsideAComPortValueIsDoubled) {
    TelnetCodec telnet;
    telnet.Start();
    Feed(telnet, Cmd(TelnetCodec::kDo, 44));
    std::string out;
    telnet.ComPort(TelnetCodec::kSetBaudRate, std::string("\x00\x00\x00\xff", 4), out);
    // Four bytes of opening, four of value with the last one doubled, and two of closing make 11.
    // A single 0xff would be read as the start of a telnet command.
    EXPECT_EQ(out, std::string("\xff\xfa\x2c\x01\x00\x00\x00\xff\xff\xff\xf0", 11));
}

}  // namespace
}  // namespace nattern::serial
