// The search: iterative deepening over an alpha-beta node whose moves come one at a time from a staged
// generator. It runs on the Position and the EvalTables it is given, reads what the game tells it from
// SearchInputs, leaves what it found in SearchResults, and reaches everything else (input, screen, game
// clocks) only through SearchHooks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "eval/eval.h"
#include "rules/position.h"
#include "search/stopwatch.h"

namespace velmarik {

inline constexpr int kMaxSearchPly = 30;  // a node at this ply tries no move

// Mate scores: the side mated at ply p scores MatedScore(p) = kMatePerPly * p - kMateBase, so a quicker mate
// is worth more. A score at least kMateLimit from zero is a mate score; a finished iteration that reaches
// one ends the deepening.
inline constexpr std::int16_t kMateBase = 32000;
inline constexpr std::int16_t kMatePerPly = 128;
inline constexpr std::int16_t kMateLimit = 28800;
inline constexpr std::int16_t MatedScore(int ply) {
    return static_cast<std::int16_t>(kMatePerPly * ply - kMateBase);
}
// The plies to the mate that a mate score stands for, rounded to the nearest ply; 0 when the mate is on the
// board.
inline constexpr int MatePlies(int score) {
    const int magnitude = score < 0 ? -score : score;
    const int numerator = kMateBase - magnitude + kMatePerPly / 2;
    return numerator > 0 ? numerator / kMatePerPly : 0;
}
// The moves to the mate that a mate score stands for, rounded to the nearest ply: positive when the side of
// the score mates (its next move counted), negative when it is mated, 0 when the mate is on the board.
inline constexpr int MateInMoves(int score) {
    const int plies = MatePlies(score);
    if (plies == 0) return 0;
    if (score > 0) return (plies + 1) / 2;
    return plies < 2 ? -1 : -(plies / 2);
}
using SearchLine = Indexed<Move, kMaxSearchPly + 1>;  // indexed by ply

// What a search leaves behind; it outlives the call (the game and the displays read it).
struct SearchResults {
    SearchLine BestLine{};  // [0] the move to play, [1] the expected reply; ends at its first NullMove
    std::int16_t BestScore = 0;
    std::int16_t IterationDepth = 0;
    std::int16_t RootMovesSearched = 0;
    std::uint64_t NodeCount = 0;      // moves prepared
    std::int16_t SelectiveDepth = 0;  // the deepest ply a move was made at, plus one
    // The nodes searched, the root's included: most prepared moves never get that far.
    std::uint64_t NodesEntered = 0;
    ClockRecord SearchStopwatch{};
};

// The game state the search reads. The game keeps these fields here and its hooks change them when they
// act (AllocateTime, SwitchClock, ImmediateCommand); the search reads them afresh at every use. The side
// to move at the root is the Position's GameSide.
struct SearchInputs {
    Colour ClockSide = kWhite;   // the colour whose clock runs
    double MoveAllowance = 0.0;  // seconds allowed when Thinking
    bool Thinking = false;       // the program's own, timed search
    bool Pondering = false;      // on the opponent's time, the ExpectedReply made as the last game move
    bool Selective = false;      // the SEL switch: deeper futility pruning
    bool Multi = false;
    std::span<const Move> RootMoves{};  // the only moves searched at the root; empty: every move
};

// The entry in the game's InputLine as its command handling has left it.
struct SearchEntry {
    bool Empty = true;         // InputLine is empty
    bool IsMove = false;       // the entry is a legal move, held in PlayerMove
    bool PlayBestNow = false;  // the game's command to play the best move so far (its "Spiel")
    Move PlayerMove{};
};

// What a poll of the input found.
struct InputPoll {
    // End the search at once (UCI "stop", the program closing) once the first iteration is complete, in
    // whatever iteration it is then; the best line so far stands.
    bool Stop = false;
    SearchEntry Entry{};  // what InputLine holds after the poll
};

// What the search did with an entry that the game's commands left in InputLine (the game at its own level,
// the search unwound).
enum class EntryReaction : std::uint8_t {
    kDropped,  // thinking, and not "Spiel": the entry is dropped, InputLine emptied
    // A ponder hit: PlayerMove is the ExpectedReply that the search has just taken back (Ply is at the game
    // level). The game plays it as a game move (GameHistory[Ply + 1] = it, MakeMove), allocates time
    // (Thinking on, Pondering off, a new MoveAllowance) and shows the side whose clock now runs; the search
    // goes on as the program's own.
    kPonderHit,
};

// The nodes and times at the moments the search reports them.
struct NodesAndTimes {
    enum class Moment : std::uint8_t {
        kRootMove,  // a root move made, before its search: Nodes, Seconds, FirstIteration
        kResearch,  // a root move that failed high on the zero window is searched again: Seconds
        kClock,     // every 1000 moves prepared, for the running game clock: ClockSide
    };
    Moment When = Moment::kRootMove;
    std::uint64_t Nodes = 0;      // moves prepared so far
    double Seconds = 0.0;         // the search's time so far
    bool FirstIteration = false;  // the root move is one of the first iteration's
    Colour ClockSide = kWhite;    // the colour whose clock runs
};

// A root move offered while thinking, from depth 2 on: made for its search, or skipped.
struct RootProgress {
    int Depth = 0;
    int Current = 0;  // the root moves searched so far in this iteration
    int Total = 0;    // the root moves the first iteration searched
    Move RootMove{};
};

// The best line: a new one at the root while thinking, or an iteration's result.
struct LineReport {
    const SearchLine& Line;
    std::int16_t Score = 0;
    std::int16_t Depth = 0;     // the iteration
    bool IterationEnd = false;  // the iteration has been searched to its end: Line and Score are its result
};

// The search's one seam to the outside: it reads the input and the clock, and reports what it does as a
// few events. Every function has a harmless default, so a caller overrides only what it shows or needs.
// Nothing virtual is called per node: the input poll is a read of *InputWaiting, the progress and nodes
// are reported per root move (OnProgress only at the root from depth 2 on, where it shows something), the
// clock every 1000 nodes.
class SearchHooks {
  public:
    virtual ~SearchHooks() = default;

    // Input. The search reads *InputWaiting after every move it takes back and calls PollInput when it
    // is set, and also whenever InputLine may still hold an entry (at the first poll of a search and
    // after an entry was left in it), so that skipping the other calls changes nothing. nullptr: no input.
    const std::atomic<bool>* InputWaiting = nullptr;
    // InputLine emptied, then an entry read if one is waiting.
    virtual InputPoll PollInput() { return {}; }
    // An entry is there: the game's main commands run on it (MatchMainCommand, ImmediateCommand), the
    // search unwound to the game level. Returns the entry as they left it.
    virtual SearchEntry RunCommands() { return {}; }
    // The search's answer to the entry that RunCommands returned, when it is not simply to stop. Returns
    // the entry as the game then holds it.
    virtual SearchEntry ReactToEntry(EntryReaction /*reaction*/) { return {}; }

    // Every NodeInterval moves prepared (0: never), after a move has been taken back: a host refills its
    // key queue here, a UCI search checks its hard deadline. True: end the search at once, as PollInput's
    // Stop. The hook may change NodeInterval; the next call comes that many moves after this one.
    std::uint64_t NodeInterval = 0;
    virtual bool AtNodeInterval(std::uint64_t /*nodeCount*/) { return false; }

    // The time of day, read at the root and between iterations only.
    virtual ClockTime ReadClock() { return {}; }

    // The reports.
    virtual void OnNodesAndTimes(const NodesAndTimes& /*report*/) {}
    virtual void OnProgress(const RootProgress& /*report*/) {}
    virtual void OnLine(const LineReport& /*report*/) {}
};

// Finds the best move for the side to move with at most maxIterations iterations. Expects Ply = 0 and
// the root on the board (the game's moves below); leaves the position, the sides and Ply as it found
// them, except that a ponder hit turns the ExpectedReply into a played game move.
void SearchBestMove(Position& pos, EvalTables& eval, SearchResults& results, const SearchInputs& inputs,
                    SearchHooks& hooks, int maxIterations);

}  // namespace velmarik
