// Iterative deepening, the time tests and what the search does with input that arrives while it runs.
#include "search/search.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "rules/rules.h"
#include "search/search_context.h"

namespace velmarik {

void SearchBestMove(Position& pos, EvalTables& eval, SearchResults& results, const SearchInputs& inputs,
                    SearchHooks& hooks, int maxIterations) {
    SearchContext c(pos, eval, results, inputs, hooks);

    results.SearchStopwatch = {};
    StartClock(results.SearchStopwatch, hooks.ReadClock());
    results.NodeCount = 0;
    results.SelectiveDepth = 0;
    results.NodesEntered = 0;
    c.StopSearch = false;
    c.NextNodeCheck = hooks.NodeInterval;

    ClearSearchTables(c);
    c.Root = PreparePosition(eval, pos);
    c.RootRecord.Static = c.RootRecord.Value = static_cast<std::int16_t>(-c.Root.RootScore);

    results.IterationDepth = 0;
    results.BestLine[0] = NullMove;  // without a line move at the root the rest of the line is not read
    results.BestScore = c.Root.RootScore;

    for (;;) {
        // Iteration 1 scales draws with the static root score, every later one with the result of
        // iteration 1.
        if (results.IterationDepth <= 1) c.BaseScore = results.BestScore;
        ++results.IterationDepth;
        SearchIteration(c, -kRootWindow, kRootWindow);
        if (c.StopSearch) return;
        ReportBestLine(hooks, results, true);
        // A stop that came during the first iteration waited for its end.
        if (c.HardStop) return;
        if (IterationTimeUp(c)) return;
        // With one legal move (or none) the program does not think long.
        if (results.RootMovesSearched <= 1 && results.SearchStopwatch.Seconds >= inputs.MoveAllowance / 4)
            return;
        if (results.IterationDepth >= maxIterations || std::abs(results.BestScore) >= kMateLimit) return;
    }
}

std::int16_t SearchIteration(SearchContext& c, std::int16_t alpha, std::int16_t beta) {
    SearchResults& r = c.Results;
    c.RootRecord.OnLine = r.BestLine[0].Piece != 0;  // from iteration 2 on the root follows the last line
    r.RootMovesSearched = 0;
    const std::int16_t score = SearchNode(c, alpha, beta, r.IterationDepth, c.RootRecord, r.BestLine);
    // Otherwise RecordBestLine has kept BestScore up to date; no legal move means mate or stalemate.
    if (r.RootMovesSearched == 0) r.BestScore = score;
    return score;
}

bool IterationTimeUp(SearchContext& c) {
    if (!c.Inputs.Thinking || c.Results.IterationDepth < 3) return false;
    StopClock(c.Results.SearchStopwatch, c.Hooks.ReadClock());
    return c.Results.SearchStopwatch.Seconds >= c.Inputs.MoveAllowance;
}

void SearchControlStep(SearchContext& c) {
    const bool wasThinking = c.Inputs.Thinking;
    SearchHooks& hooks = c.Hooks;

    // The deepest node entered: the move just taken back was made at this ply.
    if (c.Pos.Ply >= c.Results.SelectiveDepth)
        c.Results.SelectiveDepth = static_cast<std::int16_t>(c.Pos.Ply + 1);

    if (hooks.NodeInterval != 0 && c.Results.NodeCount >= c.NextNodeCheck) {
        if (hooks.AtNodeInterval(c.Results.NodeCount)) c.HardStop = true;
        c.NextNodeCheck = c.Results.NodeCount + std::max<std::uint64_t>(hooks.NodeInterval, 1);
    }

    // PollInput empties InputLine and reads an entry only when one is waiting, so it is skipped when
    // neither holds.
    if (c.InputMayBeSet ||
        (hooks.InputWaiting != nullptr && hooks.InputWaiting->load(std::memory_order_relaxed))) {
        const InputPoll poll = hooks.PollInput();
        if (poll.Stop) c.HardStop = true;
        c.InputMayBeSet = false;
        if (!poll.Entry.Empty) HandleInputDuringSearch(c);
    }

    // While thinking the time is tested after each root move, and right after a ponder hit.
    if (!c.StopSearch && c.Inputs.Thinking && (c.Pos.Ply == 0 || !wasThinking)) {
        StopClock(c.Results.SearchStopwatch, hooks.ReadClock());
        c.StopSearch = c.Results.SearchStopwatch.Seconds >= c.Inputs.MoveAllowance;
    }
    // The first three iterations of a timed search are never cut short.
    if (c.Inputs.Thinking && c.Results.IterationDepth <= 3) c.StopSearch = false;

    // A hard stop waits until the first iteration is complete, which takes well under a millisecond: a
    // move from a root not yet searched through can lose a piece.
    if (c.HardStop && c.Results.IterationDepth >= 2) c.StopSearch = true;
}

void HandleInputDuringSearch(SearchContext& c) {
    SearchHooks& hooks = c.Hooks;
    Position& pos = c.Pos;
#ifndef NDEBUG
    // Whatever the game did at its own level, the search carries on from the board it left.
    const auto boardBefore = pos.Board;
    const int plyBefore = pos.Ply;
    const Colour sideBefore = pos.SideToMove;
#endif

    UnwindToRoot(c);
    SearchEntry entry = hooks.RunCommands();
    if (!entry.Empty) {
        if (c.Inputs.Thinking) {
            // Only "Spiel" is obeyed while thinking: the best move so far is played.
            if (entry.PlayBestNow) {
                c.StopSearch = true;
            } else {
                entry = hooks.ReactToEntry(EntryReaction::kDropped);
            }
        } else {
            c.StopSearch = true;
            // The player's move is the ExpectedReply just taken back: the search goes on as the program's
            // own.
            if (c.Inputs.Pondering && !c.Inputs.Multi && entry.IsMove &&
                MovesEqual(entry.PlayerMove, pos.GameHistory[pos.Ply + 1])) {
                c.StopSearch = false;
                entry = hooks.ReactToEntry(EntryReaction::kPonderHit);
                ReportBestLine(hooks, c.Results);
            }
        }
        c.InputMayBeSet = !entry.Empty;
    }

    ReplayFromRoot(c);
    assert(pos.Ply == plyBefore && pos.SideToMove == sideBefore && pos.Board == boardBefore);
}

void UnwindToRoot(SearchContext& c) {
    Position& pos = c.Pos;
    c.SavedPly = pos.Ply;
    while (pos.Ply > 0) {
        --pos.Ply;
        std::swap(pos.SideToMove, pos.Opponent);
        ApplyMove(pos, pos.GameHistory[pos.Ply], 1);
    }
    --pos.Ply;  // the game level
    // While pondering the ExpectedReply is taken back too, so the command runs where the player is to move.
    if (c.Inputs.Pondering) TakeBackMove(pos, pos.GameHistory[pos.Ply]);
}

void ReplayFromRoot(SearchContext& c) {
    Position& pos = c.Pos;
    // After a ponder hit PlayPlayerMove has already made the ExpectedReply as a game move.
    if (c.Inputs.Pondering) MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
    ++pos.Ply;
    while (pos.Ply < c.SavedPly) {
        ApplyMove(pos, pos.GameHistory[pos.Ply], 0);
        std::swap(pos.SideToMove, pos.Opponent);
        ++pos.Ply;
    }
}

}  // namespace velmarik
