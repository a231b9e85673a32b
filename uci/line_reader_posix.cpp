/*
 * Polls the descriptor, then reads at most once, so that Run can look at StopReading between
 * calls.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "uci/line_reader.h"

namespace velmarik::uci {

long LineReader::ReadChunk(char* buffer, std::size_t size) {
    pollfd pfd{Fd, POLLIN, 0};
    const int r = poll(&pfd, 1, 50);
    if (r <= 0) return -1;
    const ssize_t n = read(Fd, buffer, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
    // Other read errors count as the end of input.
    return n < 0 ? 0 : static_cast<long>(n);
}

}  // namespace velmarik::uci
