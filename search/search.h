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
// The moves to the mate that a mate score stands for, rounded to the nearest ply: positive when the side of
// the score mates (its next move counted), negative when it is mated, 0 when the mate is on the board.
inline constexpr int MateInMoves(int score) {
    const int magnitude = score < 0 ? -score : score;
    const int numerator = kMateBase - magnitude + kMatePerPly / 2;
    const int plies = numerator > 0 ? numerator / kMatePerPly : 0;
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

// The entry that the last PollInput read, as the game's command handling has left it.
struct SearchEntry {
    bool Empty = true;         // InputLine is empty
    bool IsMove = false;       // the entry is a legal move, held in PlayerMove
    bool PlayBestNow = false;  // the game's command to play the best move so far (its "Spiel")
    Move PlayerMove{};
};

// The search's one seam to the outside. Every function has a harmless default, so a caller overrides
// only what it shows or needs. Nothing virtual is called per node: the input poll is a read of
// *InputWaiting, and the displays are called per root move (ShowProgress only at the root from depth 2
// on, where it shows something), SwitchClock every 1000 nodes.
class SearchHooks {
  public:
    virtual ~SearchHooks() = default;

    // Input. The search reads *InputWaiting after every move it takes back and calls PollInput when it
    // is set, and also whenever InputLine may still hold an entry (at the first poll of a search and
    // after an entry was left in it), so that skipping the other calls changes nothing. nullptr: no input.
    const std::atomic<bool>* InputWaiting = nullptr;
    // InputLine emptied, then an entry read if one is waiting. True: end the search at once (UCI "stop")
    // once the first iteration is complete, in whatever iteration it is then; the best line so far stands.
    virtual bool PollInput() { return false; }
    virtual SearchEntry Entry() { return {}; }
    virtual void ClearInputLine() {}
    virtual void MatchMainCommand() {}
    virtual void ImmediateCommand() {}
    // A ponder hit: PlayerMove is the ExpectedReply that the search has just taken back (Ply is at the game
    // level); play it as a game move (GameHistory[Ply + 1] = it, MakeMove), then AllocateTime.
    virtual void PlayPlayerMove() {}
    virtual void AllocateTime() {}  // Thinking on, Pondering off, a new MoveAllowance
    virtual void ShowSideToMove(Colour /*side*/) {}

    // Every NodeInterval moves prepared (0: never), after a move has been taken back: a host refills its
    // key queue here, a UCI search checks its hard deadline. True: end the search at once, as PollInput.
    // The hook may change NodeInterval; the next call comes that many moves after this one.
    std::uint64_t NodeInterval = 0;
    virtual bool AtNodeInterval(std::uint64_t /*nodeCount*/) { return false; }

    // The time of day, read at the root and between iterations only.
    virtual ClockTime ReadClock() { return {}; }

    // Displays and the game clock.
    virtual void ShowNodes(std::uint64_t /*nodes*/, double /*seconds*/) {}
    virtual void ShowSearchTime(double /*seconds*/) {}
    virtual void ShowSecondTime(double /*seconds*/) {}
    virtual void ShowProgress(int /*depth*/, int /*current*/, int /*total*/, const Move& /*rootMove*/) {}
    virtual void ShowLine(const SearchLine& /*line*/, int /*score*/) {}
    // An iteration has been searched to its end: BestLine, BestScore and IterationDepth are its result.
    virtual void IterationFinished() {}
    virtual void ClearInputArea() {}
    virtual void SwitchClock(Colour /*side*/) {}
};

// Finds the best move for the side to move with at most maxIterations iterations. Expects Ply = 0 and
// the root on the board (the game's moves below); leaves the position, the sides and Ply as it found
// them, except that a ponder hit turns the ExpectedReply into a played game move.
void SearchBestMove(Position& pos, EvalTables& eval, SearchResults& results, const SearchInputs& inputs,
                    SearchHooks& hooks, int maxIterations);

}  // namespace velmarik
