#pragma once

#include <optional>
#include <string>

namespace mover {

// An attribute that could not be kept, and the errno of the refusal.
struct AttributeLoss {
    std::string name;
    int err;
};

// Gives a copy every extended attribute of its source (user, trusted, security, and the access
// and default ACLs), each file open or, for a link, by its path. What mv leaves behind is left
// behind silently: the attributes it never copies, and any but an ACL that the destination does
// not support. Any other refusal, and an ACL that the destination cannot hold (the copy would
// let other users read it, or fewer), is a loss the move must not go on with.
std::optional<AttributeLoss> CopyAttributes(int in, int out);
std::optional<AttributeLoss> CopyLinkAttributes(const std::string& source, const std::string& copy);

}  // namespace mover
