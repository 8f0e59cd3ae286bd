#include "mover/build_dest_name.h"

#include <algorithm>
#include <utility>

#include "dos/file_name.h"

namespace mover {

namespace {

// The destination as the pattern is read, and the position in the found name that the
// wildcards take from.
class DestNameBuilder {
  public:
    explicit DestNameBuilder(std::string_view name) : name_(name), extensionDot_(name.rfind('.')) {}

    // Only a drive letter may stand before a colon in its component.
    bool ColonAllowed() const { return dest_.size() - componentStart_ == 1; }

    // A separator or a drive colon starts the name over; ending the pattern, the whole name
    // follows. False when the destination is complete.
    bool StartOver(char c, bool endsPattern) {
        dest_ += c;
        position_ = 0;
        if (c != ':') {
            componentStart_ = dest_.size();
        }
        if (endsPattern) {
            dest_.append(name_);
        }
        return !endsPattern;
    }

    void Question() {
        if (position_ < name_.size()) {
            dest_ += name_[position_++];
        }
    }

    // Takes the name up to its extension; false when that reached the end of the name.
    bool Star() {
        const std::size_t stop =
            HasExtension() && position_ <= extensionDot_ ? extensionDot_ : name_.size();
        dest_.append(name_.substr(position_, stop - position_));
        position_ = stop;
        return position_ != name_.size();
    }

    void Dot() {
        dest_ += '.';
        position_ = HasExtension() ? extensionDot_ + 1 : name_.size();
    }

    void Literal(char c) {
        dest_ += c;
        position_ = std::min(position_ + 1, name_.size());
    }

    std::string Take() { return std::move(dest_); }

  private:
    bool HasExtension() const { return extensionDot_ != std::string_view::npos; }

    std::string_view name_;
    std::size_t extensionDot_;
    std::size_t position_ = 0;
    std::size_t componentStart_ = 0;
    std::string dest_;
};

}  // namespace

std::optional<std::string> BuildDestName(std::string_view pattern, std::string_view foundName) {
    if (pattern.empty()) {
        return std::string(foundName);
    }
    DestNameBuilder builder(foundName);
    bool goesOn = true;
    for (std::size_t p = 0; p < pattern.size() && goesOn; ++p) {
        const char c = pattern[p];
        if (c == ':' && !builder.ColonAllowed()) {
            return std::nullopt;
        }
        if (dos::IsSeparator(c) || c == ':') {
            goesOn = builder.StartOver(c, p + 1 == pattern.size());
        } else if (c == '?') {
            builder.Question();
        } else if (c == '*') {
            goesOn = builder.Star();
        } else if (c == '.') {
            builder.Dot();
        } else {
            builder.Literal(c);
        }
    }
    return builder.Take();
}

}  // namespace mover
