// Windows cannot wait for a pipe to have data with a timeout, and wine cancels no blocked pipe read, so a
// thread of its own blocks in ReadFile (on a pipe and on the console alike, whose line editing then works as
// usual) and hands the bytes over; ReadChunk waits for them with a timeout. That thread touches only the
// state it shares, so when the reader goes while a read is still blocked, it is left to the end of the
// process, which ends it.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "uci/line_reader.h"

namespace velmarik::uci {

struct LineReader::SystemInput {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::string Bytes;  // read and not taken yet
    bool Ended = false;
};

namespace {

constexpr std::size_t kMaxWaiting = 1 << 20;  // the reading thread waits while this much is not taken

}  // namespace

long LineReader::ReadChunk(char* buffer, std::size_t size) {
    if (!System) {
        System = std::make_shared<SystemInput>();
        const HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(Fd));
        if (input == INVALID_HANDLE_VALUE) return 0;
        std::thread([input, state = System] {
            char chunk[4096];
            for (;;) {
                DWORD n = 0;
                const bool read = ReadFile(input, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0;
                std::unique_lock<std::mutex> lock(state->Mutex);
                if (!read) {
                    state->Ended = true;
                    state->Changed.notify_all();
                    return;
                }
                state->Changed.wait(
                    lock, [&] { return state->Bytes.size() < kMaxWaiting || state.use_count() == 1; });
                if (state.use_count() == 1) return;  // nobody reads on
                state->Bytes.append(chunk, n);
                state->Changed.notify_all();
            }
        }).detach();
    }
    SystemInput& in = *System;
    std::unique_lock<std::mutex> lock(in.Mutex);
    in.Changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return !in.Bytes.empty() || in.Ended; });
    if (in.Bytes.empty()) return in.Ended ? 0 : -1;
    const std::size_t n = std::min(size, in.Bytes.size());
    std::memcpy(buffer, in.Bytes.data(), n);
    in.Bytes.erase(0, n);
    in.Changed.notify_all();
    return static_cast<long>(n);
}

}  // namespace velmarik::uci
