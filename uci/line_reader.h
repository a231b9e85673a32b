// Reads standard input line by line on a thread of its own, so that the search can ask "has a line
// arrived?" with one memory read while it thinks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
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
    const std::atomic<bool>* PendingFlag() const { return &pending_; }
    // True when a line (or the end of input) is waiting; cheap.
    bool Pending() const { return pending_.load(std::memory_order_acquire); }
    // True once the input has ended and every line was taken.
    bool Ended();
    // Takes the next line without waiting; false when none is there.
    bool TryPop(std::string& line);
    // Waits for the next line; false at the end of input.
    bool Pop(std::string& line);

  private:
    void Run();
    void Push(std::string line);

    int fd_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool ended_ = false;
    std::atomic<bool> pending_{false};
    std::atomic<bool> stop_{false};
};

}  // namespace velmarik::uci
