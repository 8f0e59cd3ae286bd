#include "mover/extended_attributes.h"

#include <sys/xattr.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

namespace mover {

namespace {

// The attributes that mv does not copy (the default list of its attribute library): those of
// other systems' file systems, and one that only the kernel may write.
constexpr std::array<std::string_view, 9> kNeverCopied = {
    "trusted.SGI_ACL_DEFAULT", "trusted.SGI_ACL_FILE", "trusted.SGI_CAP_FILE",
    "trusted.SGI_DMI_*",       "trusted.SGI_MAC_FILE", "xfsroot.*",
    "user.Beagle.*",           "security.evm",         "afs.*",
};

bool NeverCopied(std::string_view name) {
    for (std::string_view pattern : kNeverCopied) {
        const bool matches = pattern.ends_with('*')
                                 ? name.starts_with(pattern.substr(0, pattern.size() - 1))
                                 : name == pattern;
        if (matches) {
            return true;
        }
    }
    return false;
}

bool IsAcl(std::string_view name) {
    return name.starts_with("system.posix_acl_") || name.starts_with("system.nfs4");
}

// Only "not supported here" lets the move go on, and not for the permissions an ACL gives.
bool LostSilently(std::string_view name, int err) {
    return (err == ENOTSUP || err == ENODATA) && !IsAcl(name);
}

// The calls on one file pair: by descriptor, or by path without following a link.
struct Access {
    virtual ssize_t List(char* names, std::size_t size) const = 0;
    virtual ssize_t Get(const char* name, void* value, std::size_t size) const = 0;
    virtual int Set(const char* name, const void* value, std::size_t size) const = 0;
    virtual ~Access() = default;
};

struct ByDescriptor : Access {
    ByDescriptor(int in, int out) : in(in), out(out) {}
    ssize_t List(char* names, std::size_t size) const override {
        return flistxattr(in, names, size);
    }
    ssize_t Get(const char* name, void* value, std::size_t size) const override {
        return fgetxattr(in, name, value, size);
    }
    int Set(const char* name, const void* value, std::size_t size) const override {
        return fsetxattr(out, name, value, size, 0);
    }
    int in;
    int out;
};

struct ByPath : Access {
    ByPath(const std::string& in, const std::string& out) : in(in), out(out) {}
    ssize_t List(char* names, std::size_t size) const override {
        return llistxattr(in.c_str(), names, size);
    }
    ssize_t Get(const char* name, void* value, std::size_t size) const override {
        return lgetxattr(in.c_str(), name, value, size);
    }
    int Set(const char* name, const void* value, std::size_t size) const override {
        return lsetxattr(out.c_str(), name, value, size, 0);
    }
    const std::string& in;
    const std::string& out;
};

// Asks for the size first and again while the answer grows under a concurrent change.
template <typename Call>
std::optional<std::vector<char>> Fetch(Call call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::vector<char> data(static_cast<std::size_t>(size));
        const ssize_t got = call(data.data(), data.size());
        if (got >= 0) {
            data.resize(static_cast<std::size_t>(got));
            return data;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
}

std::optional<AttributeLoss> CopyAll(const Access& access) {
    const std::optional<std::vector<char>> names =
        Fetch([&](char* data, std::size_t size) { return access.List(data, size); });
    if (!names) {
        // A source file system without attributes has none to lose.
        return errno == ENOTSUP ? std::nullopt : std::optional(AttributeLoss{"", errno});
    }
    for (std::size_t at = 0; at < names->size();) {
        const std::string name(names->data() + at);
        at += name.size() + 1;
        if (NeverCopied(name)) {
            continue;
        }
        const std::optional<std::vector<char>> value = Fetch(
            [&](char* data, std::size_t size) { return access.Get(name.c_str(), data, size); });
        if (!value) {
            if (errno == ENODATA) {
                continue;  // removed since it was listed
            }
            return AttributeLoss{name, errno};
        }
        if (access.Set(name.c_str(), value->data(), value->size()) != 0 &&
            !LostSilently(name, errno)) {
            return AttributeLoss{name, errno};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<AttributeLoss> CopyAttributes(int in, int out) {
    return CopyAll(ByDescriptor(in, out));
}

std::optional<AttributeLoss> CopyLinkAttributes(const std::string& source,
                                                const std::string& copy) {
    return CopyAll(ByPath(source, copy));
}

}  // namespace mover
