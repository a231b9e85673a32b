#include "uci/line_reader.h"

namespace velmarik::uci {

LineReader::LineReader(int fd) : Fd(fd) {
    Thread = std::thread([this] { Run(); });
}

LineReader::~LineReader() {
    {
        std::lock_guard<std::mutex> lock(Mutex);
        StopReading.store(true);
    }
    Room.notify_all();
    Thread.join();
}

void LineReader::Push(Entry entry) {
    std::unique_lock<std::mutex> lock(Mutex);
    // A flood waits in the pipe, not in memory; one line always gets in.
    Room.wait(lock, [this] {
        return StopReading.load() || Lines.empty() ||
               (WaitingBytes < kMaxWaitingBytes && Lines.size() < kMaxWaitingLines);
    });
    WaitingBytes += entry.Text.size();
    Lines.push_back(std::move(entry));
    LinePending.store(true, std::memory_order_release);
    Ready.notify_one();
}

void LineReader::Run() {
    std::string partial;
    std::size_t length = 0;  // of the line so far, kept or not
    char chunk[4096];
    // The line so far goes in whole, or past kMaxLine as refused: its start and its length only.
    const auto pushLine = [&] {
        Push(length > kMaxLine ? Entry{partial.substr(0, kRefusedShown), length}
                               : Entry{std::move(partial), 0});
    };
    while (!StopReading.load()) {
        const long n = ReadChunk(chunk, sizeof chunk);
        if (n < 0) continue;
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                pushLine();
                partial.clear();
                length = 0;
                continue;
            }
            // Past the limit only the count goes on: the rest of the line must not be read as a command.
            if (++length <= kMaxLine) partial.push_back(chunk[i]);
        }
    }
    if (length > 0) pushLine();
    std::lock_guard<std::mutex> lock(Mutex);
    InputEnded = true;
    LinePending.store(true, std::memory_order_release);
    Ready.notify_one();
}

bool LineReader::Ended() {
    std::lock_guard<std::mutex> lock(Mutex);
    return InputEnded && Lines.empty();
}

void LineReader::Take(std::string& line, std::size_t& refused) {
    Entry& entry = Lines.front();
    WaitingBytes -= entry.Text.size();
    line = std::move(entry.Text);
    refused = entry.Refused;
    Lines.pop_front();
    LinePending.store(!Lines.empty() || InputEnded, std::memory_order_release);
    Room.notify_one();
}

bool LineReader::TryPop(std::string& line, std::size_t& refused) {
    std::lock_guard<std::mutex> lock(Mutex);
    if (Lines.empty()) return false;
    Take(line, refused);
    return true;
}

bool LineReader::Pop(std::string& line, std::size_t& refused) {
    std::unique_lock<std::mutex> lock(Mutex);
    Ready.wait(lock, [this] { return !Lines.empty() || InputEnded; });
    if (Lines.empty()) return false;
    Take(line, refused);
    return true;
}

}  // namespace velmarik::uci
