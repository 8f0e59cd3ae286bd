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
    explicit DestNameBuilder(std::string_view name)
        : name_(name), extension_dot_(name.rfind('.')) {}

    // Only a drive letter may stand before a colon in its component.
    bool ColonAllowed() const { return dest_.size() - component_start_ == 1; }

    // A separator or a drive colon starts the name over; ending the pattern, the whole name
    // follows. False when the destination is complete.
    bool StartOver(char c, bool ends_pattern) {
        dest_ += c;
        position_ = 0;
        if (c != ':') {
            component_start_ = dest_.size();
        }
        if (ends_pattern) {
            dest_.append(name_);
        }
        return !ends_pattern;
    }

    void Question() {
        if (position_ < name_.size()) {
            dest_ += name_[position_++];
        }
    }

    // Takes the name up to its extension; false when that reached the end of the name.
    bool Star() {
        const std::size_t stop =
            HasExtension() && position_ <= extension_dot_ ? extension_dot_ : name_.size();
        dest_.append(name_.substr(position_, stop - position_));
        position_ = stop;
        return position_ != name_.size();
    }

    void Dot() {
        dest_ += '.';
        position_ = HasExtension() ? extension_dot_ + 1 : name_.size();
    }

    void Literal(char c) {
        dest_ += c;
        position_ = std::min(position_ + 1, name_.size());
    }

    std::string Take() { return std::move(dest_); }

  private:
    bool HasExtension() const { return extension_dot_ != std::string_view::npos; }

    std::string_view name_;
    std::size_t extension_dot_;
    std::size_t position_ = 0;
    std::size_t component_start_ = 0;
    std::string dest_;
};

}  // namespace

std::optional<std::string> BuildDestName(std::string_view pattern, std::string_view found_name) {
    if (pattern.empty()) {
        return std::string(found_name);
    }
    DestNameBuilder builder(found_name);
    bool goes_on = true;
    for (std::size_t p = 0; p < pattern.size() && goes_on; ++p) {
        const char c = pattern[p];
        if (c == ':' && !builder.ColonAllowed()) {
            return std::nullopt;
        }
        if (dos::IsSeparator(c) || c == ':') {
            goes_on = builder.StartOver(c, p + 1 == pattern.size());
        } else if (c == '?') {
            builder.Question();
        } else if (c == '*') {
            goes_on = builder.Star();
        } else if (c == '.') {
            builder.Dot();
        } else {
            builder.Literal(c);
        }
    }
    return builder.Take();
}

}  // namespace mover
