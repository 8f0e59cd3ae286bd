// Loaded with LD_PRELOAD into the real program, it plays a file system that refuses flock locks,
// as network shares may; with LOCK_SHIM_REFUSE_OFD set it refuses open-file-description locks
// as well.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

using FcntlFunction = int (*)(int, int, ...);

bool RefusesRecordLock(int command) {
    return (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK ||
            command == F_SETLKW) &&
           std::getenv("LOCK_SHIM_REFUSE_OFD") != nullptr;
}

int Forward(const char* name, int fd, int command, void* argument) {
    auto real = reinterpret_cast<FcntlFunction>(dlsym(RTLD_NEXT, name));
    if (RefusesRecordLock(command)) {
        errno = EINVAL;
        return -1;
    }
    return real(fd, command, argument);
}

}  // namespace

extern "C" {

int flock(int, int) {
    errno = ENOLCK;
    return -1;
}

int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Forward("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Forward("fcntl64", fd, command, argument);
}

}  // extern "C"
