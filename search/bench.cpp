// velmarik bench: openings, middlegames with tactics, endgames, a mated and a stalemated side, each
// searched with the same iteration limit and no time limit. A change of the total node count is a
// change of the search.
#include "search/bench.h"

#include <array>
#include <chrono>

#include "eval/eval.h"
#include "rules/fen.h"
#include "search/search.h"

namespace velmarik {

namespace {

// Each position is set up from its FEN, searched to the same depth and reported, while its nodes
// and search time are added to the totals. RunBench gives each search a new Position, evaluation
// tables, results and inputs, so none of these carries over from one entry to the next; only the
// hooks are shared. The totals are sums over this list, so adding, removing or editing an entry
// shifts the node count just as a changed search would, and counts compare only at equal depth.
constexpr std::array<std::string_view, 30> kPositions{
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 8",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 13",
    "r2q1rk1/ppp2ppp/2n1bn2/2bpp3/4P3/2PP1NP1/PP1N1PBP/R1BQ1RK1 w - - 0 8",
    "rnbq1rk1/ppp1bppp/4pn2/3p2B1/2PP4/2N2N2/PP2PPPP/R2QKB1R w KQ - 4 6",
    // Tactics.
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
    "5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1",
    "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1",
    "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    // Endgames.
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/5pk1/6p1/7p/8/1r4PP/5PK1/R7 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "8/8/8/4k3/8/8/8/4K2R w K - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/8/1p1k4/5ppp/PPK1p3/6P1/5PP1/8 b - - 0 1",
    "7k/p7/1R5K/6r1/6p1/6P1/8/8 w - - 0 1",
    // Mated and stalemated: no move, the search ends at once.
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run of
// the program.
std::span<const std::string_view> BenchPositions() {
    return kPositions;
}

BenchTotals RunBench(int depth, const std::function<void(const BenchResult&)>& onPosition) {
    BenchTotals totals;
    SearchHooks hooks;  // nothing shown, no input, no clock
    int number = 0;
    for (const std::string_view fen : kPositions) {
        BenchResult result;
        // The number is taken before the FEN is read, so a position that fails still uses one up
        // and later entries keep theirs.
        result.Number = ++number;
        result.Fen = fen;
        Position pos;
        // A FEN that is refused is reported with its Error text and adds nothing to the totals;
        // the run goes on with the next one.
        if (!SetFromFen(pos, fen, result.Error)) {
            if (onPosition) onPosition(result);
            continue;
        }
        // The search works from its root, where Ply is 0, the slot of the move to be found, and
        // the last move played lies just below it.
        pos.Ply = 0;
        EvalTables eval;
        SearchResults results;
        SearchInputs inputs;
        inputs.ClockSide = pos.GameSide;

        // The clock starts after the FEN is read and the tables are constructed, so that only the
        // search is timed; a steady clock is unaffected by changes of the system time.
        const auto start = std::chrono::steady_clock::now();
        SearchBestMove(pos, eval, results, inputs, hooks, depth);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        // The results object is new for each position, so these counts belong to this search alone
        // and can simply be added.
        totals.Nodes += results.NodeCount;
        totals.Entered += results.NodesEntered;
        totals.Seconds += elapsed.count();
        result.Best = results.BestLine[0];
        result.Score = results.BestScore;
        result.Nodes = results.NodeCount;
        result.Entered = results.NodesEntered;
        // The callback runs after the elapsed time is taken, so slow output does not count towards
        // Seconds.
        if (onPosition) onPosition(result);
    }
    return totals;
}

}  // namespace velmarik
