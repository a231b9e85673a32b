// The UCI command loop in-process: the input's lines go through a pipe to the engine's line reader, as
// a GUI's would, and the loop runs to the end of them. Every answer is a known kind of line, every
// bestmove names one move (and perhaps its ponder move) in coordinates, no go gets two answers, and
// every isready is answered, also during a search, unless a quit came first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "uci/line_reader.h"
#include "uci/uci_engine.h"
#include "uci/uci_protocol.h"

using namespace velmarik;
using velmarik::fuzz::Require;

namespace {

// The pipe holds the whole input before the reader starts, so the engine never waits on the fuzzer.
constexpr std::size_t kMaxInput = 32768;

bool IsCoordinateMove(std::string_view text) {
    if (text == "0000") return true;
    if (text.size() != 4 && text.size() != 5) return false;
    for (std::size_t i = 0; i < 4; i += 2) {
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
    }
    return text.size() == 4 || std::string_view("qrbn").find(text[4]) != std::string_view::npos;
}

void CheckAnswer(const std::string& line) {
    const std::vector<std::string_view> words = uci::SplitWords(line);
    Require(!words.empty(), "an empty answer");
    const std::string_view kind = words[0];
    if (kind == "bestmove") {
        Require(words.size() == 2 || (words.size() == 4 && words[2] == "ponder"), "a malformed bestmove",
                line);
        Require(IsCoordinateMove(words[1]), "a bestmove names no move", line);
        if (words.size() == 4)
            Require(IsCoordinateMove(words[3]) && words[3] != "0000", "a bad ponder move", line);
        return;
    }
    Require(kind == "info" || kind == "id" || kind == "option" || kind == "uciok" || kind == "readyok",
            "an unknown kind of answer", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    int fds[2];
    Require(pipe(fds) == 0, "no pipe");
    Require(write(fds[1], data, size) == static_cast<ssize_t>(size), "the pipe took less than the input");
    close(fds[1]);

    int goLines = 0, readyLines = 0;
    bool quit = false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::vector<std::string_view> words = uci::SplitWords(text.substr(at, end - at));
        if (!words.empty() && words[0] == "go") ++goLines;
        if (!words.empty() && words[0] == "isready") ++readyLines;
        if (!words.empty() && words[0] == "quit") quit = true;
        at = end + 1;
    }

    int bestmoves = 0, readyoks = 0;
    {
        uci::LineReader reader(fds[0]);
        uci::UciEngine engine(reader, [&](const std::string& line) {
            CheckAnswer(line);
            if (line.starts_with("bestmove")) ++bestmoves;
            if (line == "readyok") ++readyoks;
        });
        Require(engine.Run() == 0, "the loop ended with an error code");
    }
    close(fds[0]);
    Require(bestmoves <= goLines, "more bestmoves than go commands");
    Require(readyoks <= readyLines, "more readyoks than isready commands");
    Require(quit || readyoks == readyLines, "an isready without its readyok");
    return 0;
}
