// The UCI engine driven as a GUI drives it: the input's bytes choose well-formed commands (positions with
// legal move lists, go with each kind of limit, stop, ponderhit, isready, ucinewgame, options) that go to
// the engine through a pipe while it runs on a thread of its own. When the commands are sent, stop
// follows until every go is answered. Every go gets exactly one bestmove, in order, and each names a
// legal move of the position that go was for (0000 only where there is none); every isready is answered.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "uci/line_reader.h"
#include "uci/uci_engine.h"
#include "uci/uci_protocol.h"

using namespace velmarik;
using velmarik::fuzz::Fail;
using velmarik::fuzz::Require;

namespace {

constexpr const char* kFens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",  // stalemate: no move to answer with
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
};

// Reads the input's bytes; 0 once they are used up.
struct Bytes {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
    bool Left() const { return At < Size; }
    int Next() { return At < Size ? Data[At++] : 0; }
};

// "position ..." with up to 15 legal moves, played on `model` as the engine will.
std::string PositionCommand(Bytes& in, Position& model) {
    const int which = in.Next();
    std::string line;
    std::string error;
    if (which % 4 == 0) {
        line = "position fen " + std::string(kFens[static_cast<std::size_t>(which / 4) % std::size(kFens)]);
        SetFromFen(model, line.substr(13), error);
    } else {
        line = "position startpos";
        SetFromFen(model, kStartFen, error);
    }
    const int moves = in.Next() % 16;
    if (moves > 0) line += " moves";
    for (int i = 0; i < moves; ++i) {
        MoveBuffer legal;
        const int count = GenerateLegalMoves(model, legal);
        if (count == 0) break;
        const Move move = legal[in.Next() % count];
        line += ' ';
        line += MoveToUci(move);
        PlayAndCommitMove(model, move);
    }
    return line;
}

std::string GoCommand(Bytes& in) {
    const int kind = in.Next();
    const int value = in.Next();
    switch (kind % 8) {
        case 0:
            return "go depth " + std::to_string(1 + value % 4);
        case 1:
            return "go nodes " + std::to_string(1 + value * 8);
        case 2:
            return "go movetime " + std::to_string(value % 30);
        case 3:
            return "go wtime " + std::to_string(value * 10) + " btime " + std::to_string(value * 7) +
                   " winc 5 binc 0";
        case 4:
            return "go wtime 300 btime 200 movestogo " + std::to_string(1 + value % 5);
        case 5:
            return "go infinite";
        case 6:
            return "go ponder wtime " + std::to_string(100 + value) + " btime 100";
        default:
            return "go";  // no limit at all: runs until stopped
    }
}

std::string OtherCommand(Bytes& in) {
    switch (in.Next() % 9) {
        case 0:
        case 1:
            return "stop";
        case 2:
            return "ponderhit";
        case 3:
        case 4:
            return "isready";
        case 5:
            return "ucinewgame";
        case 6:
            return "setoption name Selective value " + std::string(in.Next() % 2 != 0 ? "true" : "false");
        case 7:
            return "setoption name Move Overhead value " + std::to_string(in.Next() % 100);
        default:
            return "uci";
    }
}

bool IsLegalIn(const std::string& fen, const std::string& uci) {
    Position pos;
    std::string error;
    if (!SetFromFen(pos, fen, error)) Fail("a model position is refused", fen);
    if (uci == "0000") {
        MoveBuffer legal;
        return GenerateLegalMoves(pos, legal) == 0;
    }
    return ParseUciMove(pos, uci).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) return -1;  // enough commands for a game; keeps each run short
    Bytes in{data, size};
    Position model;
    std::string error;
    SetFromFen(model, kStartFen, error);
    std::vector<std::string> lines;
    std::vector<std::string> goFens;  // the position of each go, in order
    int isready = 0;
    while (in.Left()) {
        const int op = in.Next() % 4;
        if (op == 0) {
            lines.push_back(PositionCommand(in, model));
        } else if (op == 1) {
            lines.push_back(GoCommand(in));
            goFens.push_back(ToFen(model));
        } else {
            lines.push_back(OtherCommand(in));
            if (lines.back() == "isready") ++isready;
            if (lines.back() == "ucinewgame") SetFromFen(model, kStartFen, error);
        }
    }

    int fds[2];
    Require(pipe(fds) == 0, "no pipe");
    std::mutex mutex;
    std::vector<std::string> answers;
    std::atomic<int> bestmoves{0};
    std::thread engineThread([&] {
        uci::LineReader reader(fds[0]);
        uci::UciEngine engine(reader, [&](const std::string& line) {
            if (line.starts_with("bestmove")) ++bestmoves;
            const std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(line);
        });
        engine.Run();
    });
    auto send = [&](const std::string& line) {
        const std::string text = line + "\n";
        Require(write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()),
                "the pipe is full");
    };
    for (const std::string& line : lines) send(line);
    // Infinite and pondering searches end only when told; a stop after the last answer is ignored.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (bestmoves.load() < static_cast<int>(goFens.size()) &&
           std::chrono::steady_clock::now() < deadline) {
        send("stop");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    send("isready");  // the engine has taken every line before it when this is answered
    send("quit");
    close(fds[1]);
    engineThread.join();
    close(fds[0]);

    std::size_t go = 0;
    int readyoks = 0;
    for (const std::string& line : answers) {
        if (line == "readyok") ++readyoks;
        if (!line.starts_with("bestmove")) continue;
        Require(go < goFens.size(), "a bestmove without its go", line);
        const std::vector<std::string_view> words = uci::SplitWords(line);
        Require(words.size() >= 2, "a bestmove without a move", line);
        const std::string move(words[1]);
        if (!IsLegalIn(goFens[go], move)) Fail("a bestmove that is not legal", goFens[go] + " " + line);
        ++go;
    }
    Require(go == goFens.size(), "a go without its bestmove");
    Require(readyoks == isready + 1, "an isready without its readyok");
    return 0;
}
