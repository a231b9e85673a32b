// velmarik-match: plays a short match between two UCI engines, with the project's own rules as referee.
// A tool for measuring strength, not a test:
//   velmarik-match [--games N] [--first N] [--movetime MS | --time MS [--inc MS] [--delay MS]] [--max-plies
//   N]
//                  --a "build/velmarik --uci" --b "stockfish" [--b-option "Skill Level=1"] [--a-option ...]
// --delay charges every move with what a GUI and its adapter add to it, on top of the engine's own time.
// --first numbers the games from N (their openings and colours follow the number), so that one match can
// be played as several processes side by side.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "tools/engine_process.h"

namespace velmarik {
namespace {

// One side of the match: Argv and Options come from the command line, Name is filled in by
// StartEngine.
struct EngineConfig {
    std::vector<std::string> Argv;
    std::vector<std::string> Options;  // "Name=Value"
    std::string Name;
};

// Splits at spaces only, and a run of spaces gives no empty words: "a  b" becomes "a", "b". Quotes
// have no meaning here, so an argument cannot contain a space. PlayGame uses it too, for openings
// and for the engine's answers.
std::vector<std::string> SplitCommand(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        if (ch == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Openings as UCI moves, so that the games differ; each is played with both colours.
const std::vector<std::string> kOpenings = {
    "e2e4 e7e5 g1f3 b8c6", "d2d4 d7d5 c2c4 e7e6", "e2e4 c7c5 g1f3 d7d6", "d2d4 g8f6 c2c4 g7g6",
    "c2c4 e7e5 b1c3 g8f6", "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5", "g1f3 d7d5 g2g3 g8f6",
};

// Does the UCI handshake: uci up to uciok, then the options, then isready up to readyok, which
// shows that the options have been worked through. False when the engine is not running, closes
// its output or stays silent for 10 seconds.
bool StartEngine(EngineProcess& engine, const EngineConfig& config, std::string& name) {
    std::string line;
    if (!engine.Running() || !engine.Send("uci")) return false;
    // Stands when the engine sends no "id name" line.
    name = config.Argv[0];
    for (;;) {
        // The 10 seconds start again with each line, so an engine that lists many options is not
        // cut off.
        if (!engine.ReadLine(line, 10000)) return false;
        if (line.rfind("id name ", 0) == 0) name = line.substr(8);
        if (line == "uciok") break;
    }
    for (const std::string& option : config.Options) {
        // Split at the first '=', so a value may contain more of them: "Skill Level=1" is sent as
        // "setoption name Skill Level value 1". An option without '=' is skipped.
        auto eq = option.find('=');
        if (eq == std::string::npos) continue;
        engine.Send("setoption name " + option.substr(0, eq) + " value " + option.substr(eq + 1));
    }
    engine.Send("isready");
    return engine.WaitFor("readyok", line, 10000);
}

// True when at most one bishop or knight is left on the whole board and no queen, rook or pawn.
// With two minor pieces, even one on each side, the game goes on.
bool InsufficientMaterial(const Position& pos) {
    int minors = 0;
    for (const Colour colour : {kWhite, kBlack}) {
        // The piece lists are read from index 1 up to and including LastPiece.
        for (int i = 1; i <= pos.LastPiece[colour]; ++i) {
            const PieceKind kind = PieceListOf(pos, colour)[i].Kind;
            if (kind == kQueen || kind == kRook || kind == kPawn) return false;
            if (kind == kBishop || kind == kKnight) ++minors;
        }
    }
    return minors <= 1;
}

bool HasLegalMove(Position& pos) {
    MoveBuffer moves;
    return GenerateLegalMoves(pos, moves) > 0;
}

// 1 white wins, 0 draw, -1 black wins; reason says why.
// With a clock (timeMs > 0) each side has timeMs plus incMs per move, and running out loses.
struct TimeControl {
    // Used only while TimeMs is 0.
    int MoveTime = 200;
    long long TimeMs = 0;
    long long IncMs = 0;
    // Taken off the mover's clock after each move; without a clock it has no effect.
    long long DelayMs = 0;
};

// What the clocks showed, per colour: the lowest reading right after a move (before its increment), and
// losses on time.
struct ClockFigures {
    // -1 until that colour has moved on a clock. A loss on time leaves a reading below zero, which
    // main does not count among the lowest.
    long long Lowest[2] = {-1, -1};
    bool LostOnTime[2] = {false, false};
};

// Plays one game from the opening and returns its result from White's side: 1, 0 or -1. Both
// engines must have passed StartEngine. The referee's own position decides legality and the end of
// the game, and an engine that breaks the rules or stays silent loses. reason is set on every
// return; moves holds the game as UCI text.
int PlayGame(EngineProcess* white, EngineProcess* black, const std::string& opening, const TimeControl& tc,
             int maxPlies, std::string& reason, std::string& moves, ClockFigures& figures) {
    Position pos;
    std::string error;
    SetFromFen(pos, kStartFen, error);
    moves.clear();
    for (const std::string& m : SplitCommand(opening)) {
        std::optional<Move> move = ParseUciMove(pos, m);
        if (!move) {
            reason = "bad opening move " + m;
            return 0;
        }
        PlayAndCommitMove(pos, *move);
        moves += (moves.empty() ? "" : " ") + m;
    }
    // The same two processes play all the games, so each is told that a new one begins.
    white->Send("ucinewgame");
    black->Send("ucinewgame");
    long long clock[2] = {tc.TimeMs, tc.TimeMs};
    for (int ply = 0; ply < maxPlies; ++ply) {
        // Tested before the draw rules, so a mate given on the move that completes the fifty still
        // counts as mate.
        if (!HasLegalMove(pos)) {
            if (InCheck(pos)) {
                reason = "mate";
                return pos.SideToMove == kWhite ? -1 : 1;
            }
            reason = "stalemate";
            return 0;
        }
        // Fifty moves by each side are 100 plies.
        if (FiftyMoveCount(pos) >= 100) {
            reason = "fifty moves";
            return 0;
        }
        if (RepetitionCount(pos) >= 3) {
            reason = "threefold repetition";
            return 0;
        }
        if (InsufficientMaterial(pos)) {
            reason = "insufficient material";
            return 0;
        }
        EngineProcess* mover = pos.SideToMove == kWhite ? white : black;
        // The result if the mover forfeits; fixed here, before its move changes SideToMove.
        const int loss = pos.SideToMove == kWhite ? -1 : 1;
        // The whole game is sent each time, from the initial position, opening moves included.
        mover->Send("position startpos moves " + moves);
        const int side = pos.SideToMove;
        if (tc.TimeMs > 0) {
            // Index 0 is sent as White's time, so kWhite must be 0 and kBlack 1 for clock and
            // ClockFigures alike.
            mover->Send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                        " winc " + std::to_string(tc.IncMs) + " binc " + std::to_string(tc.IncMs));
        } else {
            mover->Send("go movetime " + std::to_string(tc.MoveTime));
        }
        const auto start = std::chrono::steady_clock::now();
        std::string line;
        // Waits 5 seconds past the clock, so that a late answer is still measured and called a
        // loss on time. With a move time of 200 ms it waits 200 * 10 + 5000 = 7000 ms.
        const long long patience = tc.TimeMs > 0 ? clock[side] + 5000 : tc.MoveTime * 10LL + 5000;
        if (!mover->WaitFor("bestmove", line, static_cast<int>(patience))) {
            reason = "no answer in time";
            return loss;
        }
        if (tc.TimeMs > 0) {
            const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            // With 1000 ms left, 300 used, a delay of 50 and an increment of 100, the lowest
            // reading is 650 and the next move starts with 750.
            clock[side] -= used + tc.DelayMs;
            if (figures.Lowest[side] < 0 || clock[side] < figures.Lowest[side])
                figures.Lowest[side] = clock[side];
            // A clock at exactly 0 has not lost.
            if (clock[side] < 0) {
                reason = "lost on time";
                figures.LostOnTime[side] = true;
                return loss;
            }
            clock[side] += tc.IncMs;
        }
        std::vector<std::string> words = SplitCommand(line);
        // A bestmove line without a move counts as an illegal move; the size test keeps words[1]
        // in range.
        std::optional<Move> move = words.size() >= 2 ? ParseUciMove(pos, words[1]) : std::nullopt;
        if (!move) {
            reason = "illegal move '" + (words.size() >= 2 ? words[1] : line) + "'";
            return loss;
        }
        PlayAndCommitMove(pos, *move);
        moves += " " + words[1];
    }
    // maxPlies counts the engines' moves only, not those of the opening.
    reason = "move limit";
    return 0;
}

int Usage() {
    std::fputs(
        "usage: velmarik-match --a CMD --b CMD [--a-option N=V] [--b-option N=V] [--games N] [--first N]\n"
        "                      [--movetime MS | --time MS [--inc MS] [--delay MS]] [--max-plies N]\n",
        stderr);
    return 2;
}

}  // namespace
}  // namespace velmarik

// Starts both engines once, plays the games in turn with colours swapped, and prints each game and
// then the totals. Exit codes: 0 when the match was played, 1 when an engine did not start, 2 for
// a wrong call.
int main(int argc, char** argv) {
    using namespace velmarik;
    EngineConfig a;
    EngineConfig b;
    int games = 8;
    int first = 1;
    TimeControl tc;
    int maxPlies = 300;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Every option takes a value, so a last argument standing alone is a wrong call.
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (arg == "--a")
            a.Argv = SplitCommand(value);
        else if (arg == "--b")
            b.Argv = SplitCommand(value);
        else if (arg == "--a-option")
            a.Options.push_back(value);
        else if (arg == "--b-option")
            b.Options.push_back(value);
        else if (arg == "--games")
            games = std::atoi(value.c_str());
        else if (arg == "--first")
            first = std::atoi(value.c_str());
        else if (arg == "--movetime")
            tc.MoveTime = std::atoi(value.c_str());
        else if (arg == "--time")
            tc.TimeMs = std::atoll(value.c_str());
        else if (arg == "--inc")
            tc.IncMs = std::atoll(value.c_str());
        else if (arg == "--delay")
            tc.DelayMs = std::atoll(value.c_str());
        else if (arg == "--max-plies")
            maxPlies = std::atoi(value.c_str());
        else
            return Usage();
    }
    // atoi gives 0 for text that is no number, which the tests for at least 1 refuse.
    if (a.Argv.empty() || b.Argv.empty() || games < 1 || first < 1 || tc.MoveTime < 1 || tc.TimeMs < 0 ||
        tc.IncMs < 0 || tc.DelayMs < 0 || maxPlies < 1)
        return Usage();

    EngineProcess engineA(a.Argv);
    EngineProcess engineB(b.Argv);
    if (!StartEngine(engineA, a, a.Name) || !StartEngine(engineB, b, b.Name)) {
        std::fputs("velmarik-match: an engine did not start or did not answer uci\n", stderr);
        return 1;
    }
    double scoreA = 0;
    int wins = 0, draws = 0, losses = 0;
    // Clock figures per engine: 0 is A, 1 is B.
    int timeLosses[2] = {0, 0};
    long long lowest[2] = {-1, -1};
    // g counts from 0 while --first counts from 1: --first 3 --games 2 plays g = 2 and 3, the
    // second opening with both colours.
    for (int g = first - 1; g < first - 1 + games; ++g) {
        // Two games in a row share an opening; after 16 games the eight openings start over.
        const std::string& opening = kOpenings[ToSize(g / 2) % kOpenings.size()];
        const bool aWhite = g % 2 == 0;
        std::string reason;
        std::string moves;
        ClockFigures figures;
        int result = PlayGame(aWhite ? &engineA : &engineB, aWhite ? &engineB : &engineA, opening, tc,
                              maxPlies, reason, moves, figures);
        for (int colour = 0; colour < 2; ++colour) {
            // Turns a colour into an engine: when A has Black, colour 0 belongs to B, index 1.
            const int engine = (colour == 0) == aWhite ? 0 : 1;
            if (figures.LostOnTime[colour]) ++timeLosses[engine];
            const long long low = figures.Lowest[colour];
            if (low >= 0 && (lowest[engine] < 0 || low < lowest[engine])) lowest[engine] = low;
        }
        // result is White's, so it changes sign when A has Black.
        int forA = aWhite ? result : -result;
        if (forA > 0)
            ++wins, scoreA += 1;
        else if (forA == 0)
            ++draws, scoreA += 0.5;
        else
            ++losses;
        const char* text = result > 0 ? "1-0" : result < 0 ? "0-1" : "1/2-1/2";
        std::printf("game %d: %s (white) - %s (black): %s, %s", g + 1, (aWhite ? a.Name : b.Name).c_str(),
                    (aWhite ? b.Name : a.Name).c_str(), text, reason.c_str());
        if (tc.TimeMs > 0) {
            std::printf(" (lowest clocks: white %lld ms, black %lld ms)", figures.Lowest[0],
                        figures.Lowest[1]);
        }
        std::printf("\n  %s\n", moves.c_str());
        // Shows each game as it ends, also when the output goes to a file or a pipe.
        std::fflush(stdout);
    }
    std::printf("%s against %s: +%d =%d -%d, %.1f of %d\n", a.Name.c_str(), b.Name.c_str(), wins, draws,
                losses, scoreA, games);
    // The score's 95 % margin from the spread of the game results.
    const double mean = scoreA / games;
    // The mean squared distance of a game's score (1, 0.5 or 0) from the mean. With 3 wins, 2
    // draws and 3 losses the mean is 0.5 and the variance 1.5 / 8 = 0.1875.
    const double variance =
        (wins * (1 - mean) * (1 - mean) + draws * (0.5 - mean) * (0.5 - mean) + losses * mean * mean) / games;
    // 1.96 standard errors, times 100 for per cent: a variance of 0.1875 over 8 games gives +-
    // 30.0 %. When all games end alike the margin is 0.
    std::printf("score %.1f %% +- %.1f %% (95 %%)\n", 100 * mean, 196 * std::sqrt(variance / games));
    if (tc.TimeMs > 0) {
        std::printf(
            "clock %lld ms + %lld ms, %lld ms charged per move: A lost %d on time, lowest clock %lld ms; "
            "B lost %d on time, lowest clock %lld ms\n",
            tc.TimeMs, tc.IncMs, tc.DelayMs, timeLosses[0], lowest[0], timeLosses[1], lowest[1]);
    }
    engineA.Send("quit");
    engineB.Send("quit");
    return 0;
}
