#include "uci/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace velmarik::uci {

LineReader::LineReader(int fd) : fd_(fd) {
    thread_ = std::thread([this] { Run(); });
}

LineReader::~LineReader() {
    stop_.store(true);
    thread_.join();
}

void LineReader::Push(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
    pending_.store(true, std::memory_order_release);
    ready_.notify_one();
}

void LineReader::Run() {
    std::string partial;
    char chunk[4096];
    // A GUI may send a single enormous line; cap what one line may hold.
    constexpr std::size_t kMaxLine = 1 << 20;
    while (!stop_.load()) {
        pollfd pfd{fd_, POLLIN, 0};
        int r = poll(&pfd, 1, 50);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                Push(std::move(partial));
                partial.clear();
            } else if (partial.size() < kMaxLine) {
                partial.push_back(chunk[i]);
            }
        }
    }
    if (!partial.empty()) Push(std::move(partial));
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    pending_.store(true, std::memory_order_release);
    ready_.notify_one();
}

bool LineReader::Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ && lines_.empty();
}

bool LineReader::TryPop(std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    pending_.store(!lines_.empty() || ended_, std::memory_order_release);
    return true;
}

bool LineReader::Pop(std::string& line) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !lines_.empty() || ended_; });
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    pending_.store(!lines_.empty() || ended_, std::memory_order_release);
    return true;
}

}  // namespace velmarik::uci
