// Random but well-formed UCI sessions against the real program, in the habits of a GUI: positions from
// the start or a FEN with move lists (mostly the game so far plus the engine's answer and a reply), go
// with every parameter (clocks, increments, movestogo, movetime, depth, nodes, infinite, ponder,
// searchmoves), stop and ponderhit after a random pause, isready at any moment, ucinewgame and option
// changes. Every go must get exactly one bestmove, every bestmove must be legal (and among searchmoves),
// every isready must be answered, and no clock may be overrun by more than 50 ms.
// VELMARIK_SOAK_UCI sets the number of sessions (scripts/soak.sh runs many more than the test command).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "soak_support.h"
#include "tools/engine_process.h"

namespace velmarik {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 20000;
constexpr int kRoundsPerSession = 25;
constexpr long long kAllowedOverrunMs = 50;

constexpr std::array<const char*, 6> kFens{
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",  // mate in one
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",        // stalemate: no move to answer with
};

long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class UciSoak {
  public:
    explicit UciSoak(std::uint32_t seed) : rng_(seed) {}

    // One session from the handshake to quit; the first fault found, or "".
    std::string RunSession() {
        EngineProcess engine({VELMARIK_BINARY, "--uci"});
        engine_ = &engine;
        if (!engine.Running()) return "the engine did not start";
        Send("uci");
        std::string line;
        if (!engine.WaitFor("uciok", line, kTimeoutMs)) return "no uciok";
        NewGame();
        for (int round = 0; round < kRoundsPerSession && fault_.empty(); ++round) Round();
        Send("quit");
        const int status = engine.Finish(5000);
        if (fault_.empty() && status != 0) fault_ = "exit status " + std::to_string(status) + " after quit";
        engine_ = nullptr;
        return fault_;
    }
    int Gos() const { return gos_; }
    int Readies() const { return readies_; }
    long long WorstOverrunMs() const { return worstOverrun_; }
    const std::string& Transcript() const { return transcript_; }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int Between(int low, int high) { return low + Pick(high - low + 1); }

    void Send(const std::string& line) {
        transcript_ += "> " + line + "\n";
        engine_->Send(line);
    }
    void Fail(const std::string& why) {
        if (fault_.empty()) fault_ = why;
    }
    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    void NewGame() {
        moves_.clear();
        fen_.clear();
        Send("ucinewgame");
        Ready();
    }
    // isready outside a search: readyok and nothing else that matters.
    void Ready() {
        Send("isready");
        ++readies_;
        std::string line;
        while (engine_->ReadLine(line, kTimeoutMs)) {
            if (line == "readyok") return;
            if (line.starts_with("bestmove")) return Fail("a bestmove no go asked for: " + line);
        }
        Fail("isready not answered");
    }

    // The position the GUI means, on our own board.
    Position Current() {
        Position pos;
        std::string error;
        SetFromFen(pos, fen_.empty() ? kStartFen : fen_, error);
        for (const std::string& m : moves_) {
            const std::optional<Move> move = ParseUciMove(pos, m);
            if (move) PlayAndCommitMove(pos, *move);
        }
        return pos;
    }
    void AddRandomMoves(int n) {
        Position pos = Current();
        for (int i = 0; i < n; ++i) {
            MoveBuffer legal;
            const int count = GenerateLegalMoves(pos, legal);
            if (count == 0) return;
            const Move m = legal[Pick(count)];
            moves_.push_back(MoveToUci(m));
            PlayAndCommitMove(pos, m);
        }
    }
    void SendPosition() {
        std::string line = fen_.empty() ? "position startpos" : "position fen " + fen_;
        if (!moves_.empty()) {
            line += " moves";
            for (const std::string& m : moves_) line += " " + m;
        }
        Send(line);
    }

    void Round() {
        const int roll = Pick(20);
        if (roll == 0) {
            NewGame();
        } else if (roll == 1) {
            fen_ = kFens[static_cast<std::size_t>(Pick(static_cast<int>(kFens.size())))];
            moves_.clear();
            AddRandomMoves(Pick(4));
        } else if (roll == 2) {
            static constexpr std::array<const char*, 5> kOptions{
                "setoption name OwnBook value false", "setoption name OwnBook value true",
                "setoption name Selective value true", "setoption name Selective value false",
                "setoption name Move Overhead value 30"};
            Send(kOptions[static_cast<std::size_t>(Pick(static_cast<int>(kOptions.size())))]);
        } else if (roll == 3) {  // a game long enough that the history window drops its oldest moves
            NewGame();
            AddRandomMoves(Between(190, 260));
        } else if (roll < 7) {
            AddRandomMoves(1 + Pick(6));
        }
        if (Position pos = Current(); pos.PlyCount > 450) NewGame();
        SendPosition();
        if (Pick(4) == 0) Ready();
        if (Pick(12) == 0)
            GoOverGo();
        else
            Go();
    }

    // A GUI that sends the next go without stopping the search under way: that search ends and answers,
    // then the new one does.
    void GoOverGo() {
        Position pos = Current();
        MoveBuffer legal;
        if (GenerateLegalMoves(pos, legal) == 0) return;
        gos_ += 2;
        Send("go infinite");
        Pause(Pick(30));
        SendPosition();
        Send("go depth " + std::to_string(Between(1, 3)));
        std::vector<std::string> answers;
        std::string got;
        while (answers.size() < 2 && engine_->ReadLine(got, kTimeoutMs)) {
            if (got.starts_with("bestmove")) answers.push_back(got);
        }
        if (answers.size() < 2) return Fail("two go, " + std::to_string(answers.size()) + " bestmove");
        for (const std::string& best : answers) {
            transcript_ += "< " + best + "\n";
            const std::vector<std::string> words = Words(best);
            if (words.size() < 2 || !ParseUciMove(pos, words[1]))
                return Fail(best + " is not legal in " + ToFen(pos));
        }
        Ready();
    }

    void Go() {
        Position pos = Current();
        MoveBuffer legal;
        const int legalCount = GenerateLegalMoves(pos, legal);
        const bool white = pos.SideToMove == kWhite;

        // The go line: one kind of limit, sometimes with searchmoves.
        std::string line = "go";
        long long clockMs = -1, moveTimeMs = -1;  // what may not be overrun
        bool waitsForStop = false, ponder = false;
        const int kind = Pick(7);
        if (kind == 0 || kind == 5) {
            const int wtime = Between(20, 2000), btime = Between(20, 2000);
            clockMs = white ? wtime : btime;
            line += " wtime " + std::to_string(wtime) + " btime " + std::to_string(btime);
            if (Pick(2) == 0)
                line +=
                    " winc " + std::to_string(Between(0, 100)) + " binc " + std::to_string(Between(0, 100));
            if (Pick(3) == 0) line += " movestogo " + std::to_string(Between(1, 40));
            if (kind == 5) {
                line += " ponder";
                ponder = waitsForStop = true;
            }
        } else if (kind == 1) {
            moveTimeMs = Between(5, 200);
            line += " movetime " + std::to_string(moveTimeMs);
        } else if (kind == 2) {
            line += " depth " + std::to_string(Between(1, 4));
        } else if (kind == 3) {
            line += " nodes " + std::to_string(Between(1, 20000));
        } else if (kind == 4) {
            line += " infinite";
            waitsForStop = true;
        } else {
            waitsForStop = true;  // a bare go: until stop
        }
        std::vector<std::string> searchMoves;
        if (legalCount > 1 && Pick(5) == 0) {
            line += " searchmoves";
            for (int i = 0; i < legalCount; ++i) {
                if (Pick(3) != 0) continue;
                searchMoves.push_back(MoveToUci(legal[i]));
                line += " " + searchMoves.back();
            }
            if (searchMoves.empty()) {
                searchMoves.push_back(MoveToUci(legal[0]));
                line += " " + searchMoves.back();
            }
        }

        ++gos_;
        auto start = Clock::now();
        Send(line);
        int readiesAsked = 0;
        if (Pick(3) == 0) {  // isready while the search runs
            Pause(Pick(20));
            Send("isready");
            ++readiesAsked;
        }
        if (waitsForStop) {
            Pause(Pick(40));
            if (ponder && Pick(3) != 0) {
                Send("ponderhit");
                start = Clock::now();  // from here the time is ours
                waitsForStop = false;
            } else {
                Send("stop");
                clockMs = -1;
            }
        }
        if (Pick(6) == 0) {
            Send("isready");
            ++readiesAsked;
        }

        std::string best;
        int readyoks = 0;
        std::string got;
        while (best.empty() && engine_->ReadLine(got, kTimeoutMs)) {
            if (got == "readyok") ++readyoks;
            if (got.starts_with("bestmove")) best = got;
        }
        const long long elapsed = MsSince(start);
        if (best.empty()) return Fail("no bestmove for: " + line);
        transcript_ += "< " + best + "\n";
        const long long limit = clockMs >= 0 ? clockMs : moveTimeMs;
        if (limit >= 0) {
            worstOverrun_ = std::max(worstOverrun_, elapsed - limit);
            if (elapsed > limit + kAllowedOverrunMs)
                Fail(line + ": answered after " + std::to_string(elapsed) + " ms, " + std::to_string(limit) +
                     " allowed");
        }

        // Nothing more may come for this go: an isready now is answered before any other bestmove.
        Send("isready");
        ++readiesAsked;
        while (readyoks < readiesAsked && engine_->ReadLine(got, kTimeoutMs)) {
            if (got == "readyok") ++readyoks;
            if (got.starts_with("bestmove")) return Fail("a second bestmove for: " + line + ": " + got);
        }
        if (readyoks != readiesAsked) return Fail("isready not answered after: " + line);
        readies_ += readiesAsked;

        // The answer is legal here, and among searchmoves when they were given; 0000 only without a move.
        const std::vector<std::string> words = Words(best);
        if (words.size() < 2) return Fail("bestmove without a move");
        if (words[1] == "0000") {
            if (legalCount != 0) Fail(line + ": bestmove 0000 with legal moves in " + ToFen(pos));
            return;
        }
        const std::optional<Move> move = ParseUciMove(pos, words[1]);
        if (!move) return Fail(best + " is not legal in " + ToFen(pos));
        if (!searchMoves.empty() &&
            std::find(searchMoves.begin(), searchMoves.end(), words[1]) == searchMoves.end())
            return Fail(best + " is not among the searchmoves of: " + line);
        if (words.size() >= 4 && words[2] == "ponder") {
            PlayAndCommitMove(pos, *move);
            if (!ParseUciMove(pos, words[3]))
                return Fail(best + ": the ponder move is not legal after the move");
        }
        // As a GUI does: the game goes on with the engine's move.
        if (Pick(3) != 0) moves_.push_back(words[1]);
    }

    std::mt19937 rng_;
    EngineProcess* engine_ = nullptr;
    std::string fen_;
    std::vector<std::string> moves_;
    std::string fault_;
    std::string transcript_;
    int gos_ = 0, readies_ = 0;
    long long worstOverrun_ = -1000000;
};

TEST(UciSoak, RandomSessionsAnswerEveryGoOnceLegallyAndInTime) {
    const int sessions = soak::Rounds("VELMARIK_SOAK_UCI", 2);
    int gos = 0, readies = 0;
    long long worst = -1000000;
    for (int s = 0; s < sessions; ++s) {
        UciSoak soak(static_cast<std::uint32_t>(s + 1));
        const std::string fault = soak.RunSession();
        gos += soak.Gos();
        readies += soak.Readies();
        worst = std::max(worst, soak.WorstOverrunMs());
        ASSERT_EQ(fault, "") << "session " << s + 1 << ":\n" << soak.Transcript();
    }
    std::printf("%d sessions, %d go, %d isready; the closest to a clock: %lld ms past it\n", sessions, gos,
                readies, worst);
}

// The program takes the book from its working directory first: there a damaged one may only cost it the
// book, never a move or an answer.
TEST(UciSoak, ADamagedBookInTheWorkingDirectoryCostsOnlyTheBook) {
    std::ifstream in(VELMARIK_SOURCE_DIR "/data/OPENING.BOK", std::ios::binary);
    const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(real.size(), 100u);
    std::string garbage = real;
    std::mt19937 rng(11);
    for (char& c : garbage) c = static_cast<char>(rng());
    const std::filesystem::path old = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmarik-book-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    for (const std::string& bytes :
         {std::string(), real.substr(0, real.size() / 2), real.substr(0, 7), garbage}) {
        std::ofstream(dir / "OPENING.BOK", std::ios::binary) << bytes;
        std::filesystem::current_path(dir);
        UciSoak soak(3);
        const std::string fault = soak.RunSession();
        std::filesystem::current_path(old);
        EXPECT_EQ(fault, "") << bytes.size() << " bytes of book:\n" << soak.Transcript();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmarik
