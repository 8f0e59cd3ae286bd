#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace nattern {

// A program of another package run beside the terminal (the transfers of lrzsz), its standard
// input, output and error on pipes that the terminal relays. Its pipes are not waited on.
class HelperProgram {
  public:
    // Starts `words` in `directory`; Running() is false when it could not be started at all.
    HelperProgram(const std::vector<std::string>& words, const std::string& directory);
    ~HelperProgram();
    HelperProgram(const HelperProgram&) = delete;
    HelperProgram& operator=(const HelperProgram&) = delete;

    int input() const { return input_; }
    int output() const { return output_; }
    int errors() const { return errors_; }
    // Readable once the program has ended, so that a wait can end with it; -1 where the system
    // cannot tell.
    int ended() const { return ended_; }
    // Whether it still runs; once it has ended, its exit status (127: not found).
    bool Running();
    int status() const { return status_; }
    // Ends it: a polite request first, then for certain when it has not ended within a second.
    void Stop();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    int ended_ = -1;
    int status_ = -1;
};

}  // namespace nattern
