// The perft, bench and pgn commands: argument checks, the counts and the rates, the games' report.
#include "cli/commands.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

#include "files/pgn_reader.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/perft.h"
#include "rules/position.h"
#include "search/bench.h"
#include "search/search.h"

namespace velmarik::cli {

namespace {

// A whole number from low to high, nothing else in the text.
bool ParseDepth(std::string_view text, int low, int high, int& depth) {
    // from_chars takes no leading blank or plus sign, stops at the first character that is no
    // digit and reports overflow in ec. The comparison of end with the text's end therefore turns
    // down "12x", where it stops at the x. A number out of range has already been stored in depth
    // when false comes back, so a caller must not use depth after a refusal.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), depth);
    return ec == std::errc{} && end == text.data() + text.size() && depth >= low && depth <= high;
}

// Returns the exit code 2 itself, so a command can refuse and leave in one statement. Message and
// usage both go to stderr, which keeps them out of results redirected from stdout.
int Refuse(const char* command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", command, message.c_str());
    PrintUsage(stderr);
    return 2;
}

// A run too short for the clock to measure gives 0 seconds; the rate is then 0 instead of a
// division by zero.
double Rate(std::uint64_t nodes, double seconds) {
    return seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
}

}  // namespace

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: velmarik [--blocks | --window] [--resume [FILE] [--game N]] [--printer FILE] [--nps N]\n"
        "       velmarik --uci\n"
        "       velmarik perft DEPTH [FEN]\n"
        "       velmarik bench [DEPTH]\n"
        "       velmarik pgn FILE\n",
        out);
}

int RunPerftCommand(std::span<const std::string_view> args) {
    if (args.empty()) return Refuse("perft", "missing DEPTH");
    int depth = 0;
    if (!ParseDepth(args[0], 1, kMaxPerftDepth, depth)) {
        return Refuse("perft", "bad DEPTH '" + std::string(args[0]) + "', not a whole number from 1 to " +
                                   std::to_string(kMaxPerftDepth));
    }
    // The FEN may come as one argument or, unquoted, as several.
    std::string fen;
    // Joins the arguments after DEPTH with one blank between them: "board", "w", "-" become "board
    // w -". The test i > 1 keeps a blank from the front. With DEPTH alone the loop does not run,
    // and the empty string selects the start position below.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) fen += ' ';
        fen += args[i];
    }
    if (fen.empty()) fen = kStartFen;

    Position pos;
    std::string error;
    // The parser's own message is the whole explanation here; the exit code is the same 2 as for a
    // refused argument, but the usage is not printed.
    if (!SetFromFen(pos, fen, error)) {
        std::fprintf(stderr, "perft: bad FEN: %s\n", error.c_str());
        return 2;
    }

    // The steady clock does not jump when the system time is set, so the difference cannot turn
    // negative. The interval includes printing the lines per root move, which at small depths can
    // weigh on the rate.
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t total = PerftRootMoves(pos, depth, [](const Move& move, std::uint64_t nodes) {
        // The casts are needed because std::uint64_t is unsigned long on some platforms, while
        // %llu expects unsigned long long.
        std::printf("%s: %llu\n", MoveToUci(move).c_str(), static_cast<unsigned long long>(nodes));
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::printf("Time: %.3f s\n", seconds);
    std::printf("Nodes/second: %.0f\n", Rate(total, seconds));
    return 0;
}

int RunBenchCommand(std::span<const std::string_view> args) {
    int depth = kDefaultBenchDepth;
    if (args.size() > 1) return Refuse("bench", "too many arguments");
    // Without an argument ParseDepth is not called and depth keeps its default. The argument count
    // is checked first, so args[0] is read only when it exists.
    if (args.size() == 1 && !ParseDepth(args[0], 1, kMaxSearchPly, depth)) {
        return Refuse("bench", "bad DEPTH '" + std::string(args[0]) + "', not a whole number from 1 to " +
                                   std::to_string(kMaxSearchPly));
    }
    const BenchTotals totals = RunBench(depth, [](const BenchResult& r) {
        if (!r.Error.empty()) {
            std::printf("%2d  bad position: %s\n", r.Number, r.Error.c_str());
            return;
        }
        // A result without a best move has kNone as its piece and prints "-", keeping the columns
        // in line. The temporary strings live until printf returns, so their c_str() pointers stay
        // valid for the call.
        std::printf("%2d  %-6s %7d %12llu  %s\n", r.Number,
                    r.Best.Piece == kNone ? "-" : MoveToUci(r.Best).c_str(), r.Score,
                    static_cast<unsigned long long>(r.Nodes), std::string(r.Fen).c_str());
    });
    // "Nodes searched" counts the moves prepared, most of them pruned before they are made; "Nodes entered"
    // the nodes the search went into, the figure to set beside another engine's node count.
    std::printf("\nNodes searched: %llu\nNodes entered: %llu\nNodes/second: %.0f\n",
                static_cast<unsigned long long>(totals.Nodes),
                static_cast<unsigned long long>(totals.Entered), Rate(totals.Nodes, totals.Seconds));
    return 0;
}

int RunPgnCommand(std::span<const std::string_view> args) {
    if (args.size() != 1) {
        std::fputs("Usage: velmarik pgn FILE   (replays every game of the PGN file)\n", stderr);
        return 2;
    }
    int unsound = 0;
    int games = 0;
    std::string error;
    // Each game reported as soon as it is read.
    const bool read = CheckPgnFile(
        std::string(args[0]),
        [&unsound, &games](PgnGameCheck&& game) {
            // Counted before the game is judged, so the total includes the unsound games: three
            // games with one error end in "3 games, 1 unsound" and exit code 1.
            ++games;
            if (game.Error.empty()) {
                std::printf("game %d: %d plies, %s, %s\n", game.Number, game.Plies, game.Result.c_str(),
                            game.FinalFen.c_str());
            } else {
                ++unsound;
                std::printf("game %d: %s\n", game.Number, game.Error.c_str());
            }
        },
        error);
    // A failed read skips the summary and overrides the count of unsound games with 2, though
    // lines for games reported before the failure have already been printed.
    if (!read) {
        std::fprintf(stderr, "pgn: %s\n", error.c_str());
        return 2;
    }
    std::printf("%d games, %d unsound\n", games, unsound);
    return unsound == 0 ? 0 : 1;
}

}  // namespace velmarik::cli
