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
    // The longest line taken; a longer one is refused whole: it arrives as Refused with its first bytes.
    static constexpr std::size_t kMaxLine = 1 << 20;
    // What may wait unread: past this the reader waits for the engine to take lines.
    static constexpr std::size_t kMaxWaitingBytes = 4 << 20;
    static constexpr std::size_t kMaxWaitingLines = 1024;
    // How much of a refused line is kept, to name it.
    static constexpr std::size_t kRefusedShown = 40;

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
    // Takes the next line without waiting; false when none is there. `refused` is the length of a line
    // over kMaxLine, of which `line` holds the first kRefusedShown bytes; 0 for a line taken.
    bool TryPop(std::string& line, std::size_t& refused);
    // Waits for the next line; false at the end of input.
    bool Pop(std::string& line, std::size_t& refused);

  private:
    struct Entry {
        std::string Text;
        std::size_t Refused = 0;
    };
    void Run();
    void Push(Entry entry);
    void Take(std::string& line, std::size_t& refused);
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
    std::condition_variable Room;  // the reader waits on it while too much is waiting
    std::deque<Entry> Lines;
    std::size_t WaitingBytes = 0;
    bool InputEnded = false;
    std::atomic<bool> LinePending{false};
    std::atomic<bool> StopReading{false};
};

}  // namespace velmarik::uci
