#include "uci/line_reader.h"

namespace velmarik::uci {

LineReader::LineReader(int fd) : Fd(fd) {
    Thread = std::thread([this] { Run(); });
}

LineReader::~LineReader() {
    StopReading.store(true);
    Thread.join();
}

void LineReader::Push(std::string line) {
    std::lock_guard<std::mutex> lock(Mutex);
    Lines.push_back(std::move(line));
    LinePending.store(true, std::memory_order_release);
    Ready.notify_one();
}

void LineReader::Run() {
    std::string partial;
    char chunk[4096];
    // A GUI may send a single enormous line; cap what one line may hold.
    constexpr std::size_t kMaxLine = 1 << 20;
    while (!StopReading.load()) {
        const long n = ReadChunk(chunk, sizeof chunk);
        if (n < 0) continue;
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                Push(std::move(partial));
                partial.clear();
            } else if (partial.size() < kMaxLine) {
                partial.push_back(chunk[i]);
            }
        }
    }
    if (!partial.empty()) Push(std::move(partial));
    std::lock_guard<std::mutex> lock(Mutex);
    InputEnded = true;
    LinePending.store(true, std::memory_order_release);
    Ready.notify_one();
}

bool LineReader::Ended() {
    std::lock_guard<std::mutex> lock(Mutex);
    return InputEnded && Lines.empty();
}

bool LineReader::TryPop(std::string& line) {
    std::lock_guard<std::mutex> lock(Mutex);
    if (Lines.empty()) return false;
    line = std::move(Lines.front());
    Lines.pop_front();
    LinePending.store(!Lines.empty() || InputEnded, std::memory_order_release);
    return true;
}

bool LineReader::Pop(std::string& line) {
    std::unique_lock<std::mutex> lock(Mutex);
    Ready.wait(lock, [this] { return !Lines.empty() || InputEnded; });
    if (Lines.empty()) return false;
    line = std::move(Lines.front());
    Lines.pop_front();
    LinePending.store(!Lines.empty() || InputEnded, std::memory_order_release);
    return true;
}

}  // namespace velmarik::uci
