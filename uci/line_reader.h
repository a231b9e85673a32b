// Reads standard input line by line on a thread of its own, so that the search can ask "has a line
// arrived?" with one memory read while it thinks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velmarik::uci {

class LineReader {
  public:
    explicit LineReader(int fd);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The flag behind Pending, for a search that polls it directly.
    const std::atomic<bool>* PendingFlag() const { return &LinePending; }
    // True when a line (or the end of input) is waiting; cheap.
    bool Pending() const { return LinePending.load(std::memory_order_acquire); }
    // True once the input has ended and every line was taken.
    bool Ended();
    // Takes the next line without waiting; false when none is there.
    bool TryPop(std::string& line);
    // Waits for the next line; false at the end of input.
    bool Pop(std::string& line);

  private:
    void Run();
    void Push(std::string line);
    // Waits up to about 50 ms for input and reads what came: the byte count, 0 at the end of the input, -1
    // when nothing came. Its system's own (line_reader_posix.cpp, line_reader_windows.cpp).
    long ReadChunk(char* buffer, std::size_t size);

    // What reading needs beyond the descriptor where the system cannot wait for input with a timeout
    // (Windows, on a pipe); defined beside that system's ReadChunk.
    struct SystemInput;

    int Fd;
    std::shared_ptr<SystemInput> System;
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Ready;
    std::deque<std::string> Lines;
    bool InputEnded = false;
    std::atomic<bool> LinePending{false};
    std::atomic<bool> StopReading{false};
};

}  // namespace velmarik::uci
