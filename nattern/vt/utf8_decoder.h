#pragma once

#include <cstdint>

namespace nattern::vt {

// Decodes UTF-8 a byte at a time, across the runs it comes in. A malformed sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, a code past U+10FFFF)
// yields kMalformed once for each byte it consumed.
class Utf8Decoder {
  public:
    static constexpr char32_t kPending = 0xFFFFFFFF;
    static constexpr char32_t kMalformed = 0xFFFFFFFE;

    // The character a byte completes, kPending while a sequence goes on, or kMalformed. A byte
    // that breaks off a sequence ends it as malformed (its bytes are counted by Broken()); the
    // caller then feeds the byte again.
    char32_t Add(uint8_t byte) {
        if (need_ == 0) {
            return Start(byte);
        }
        if ((byte & 0xC0) != 0x80) {
            broken_ = have_;
            Reset();
            return kBroken;
        }
        code_ = code_ << 6 | (byte & 0x3F);
        ++have_;
        if (--need_ > 0) {
            return kPending;
        }
        char32_t code = code_;
        int length = have_;
        Reset();
        bool overlong = code < kSmallest[length];
        bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (overlong || surrogate || code > 0x10FFFF) {
            malformedBytes_ = length;
            return kMalformed;
        }
        return code;
    }

    // The sentinel of a sequence broken off by the byte just given, which is not consumed.
    static constexpr char32_t kBroken = 0xFFFFFFFD;
    // The bytes of the sequence that was broken off, or of the malformed one just ended.
    int Broken() const { return broken_; }
    int MalformedBytes() const { return malformedBytes_; }
    // The bytes of an unfinished sequence, which is dropped.
    int Abandon() {
        int have = have_;
        Reset();
        return have;
    }
    bool InSequence() const { return need_ > 0; }

  private:
    char32_t Start(uint8_t byte) {
        malformedBytes_ = 1;
        if (byte < 0x80) {
            return byte;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            Begin(byte & 0x1F, 1);
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            Begin(byte & 0x0F, 2);
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            Begin(byte & 0x07, 3);
        } else {
            return kMalformed;
        }
        return kPending;
    }
    void Begin(char32_t bits, int need) {
        code_ = bits;
        need_ = need;
        have_ = 1;
    }
    void Reset() {
        need_ = 0;
        have_ = 0;
        code_ = 0;
    }

    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t code_ = 0;
    int need_ = 0;
    int have_ = 0;
    int broken_ = 0;
    int malformedBytes_ = 1;
};

}  // namespace nattern::vt
