// Calls that the browser build's C library (emscripten's musl) declares but does not have. Each fails as
// a kernel without it would, so the callers take the way they take there.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" ssize_t copy_file_range(int from, off_t* fromAt, int to, off_t* toAt, std::size_t size,
                                   unsigned flags) {
    (void)from, (void)fromAt, (void)to, (void)toAt, (void)size, (void)flags;
    errno = ENOSYS;  // the record is then copied through a buffer
    return -1;
}
