#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nattern::demo {

inline constexpr char kXon = 17;

// What the service sends as soon as it starts.
std::string Greeting();
// The answer to the command line HELP.
std::string HelpText();
// The answer to the command line TEXT: a few kilobytes to try capturing.
std::string LongText();

// The remote side of the demo: gathers the terminal's bytes into lines and answers each line.
// Every carriage return is answered with XON, so that a paced send goes on line after line.
class DemoService {
  public:
    using LineLog = std::function<void(const std::string& line)>;

    explicit DemoService(LineLog log = nullptr) : log_(std::move(log)) {}

    // The bytes to send back for what the terminal sent.
    std::string Take(std::string_view bytes);

  private:
    LineLog log_;
    std::string line_;
    bool afterReturn_ = false;
};

}  // namespace nattern::demo
