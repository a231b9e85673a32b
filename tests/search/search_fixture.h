// Shared set-up of the search tests: a position from a FEN with its game moves, and a fake of the game
// behind the hooks that drives the clock and the input and records what the search showed.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "eval/eval.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "search/search.h"
#include "search/search_context.h"
#include "tests/support.h"

namespace velmarik::search_test {

using test::Board;
using test::MoveOf;
using test::SameBoard;
using test::Sq;

inline std::string Uci(const Move& m) {
    return m.Piece == kNone ? "-" : MoveToUci(m);
}

// The game behind the hooks, as far as the search sees it.
class FakeGame : public SearchHooks {
  public:
    FakeGame(Position& pos, SearchInputs& inputs, SearchResults& results)
        : GamePosition(pos), GameInputs(inputs), GameResults(results) {
        InputWaiting = &Waiting;
    }

    std::atomic<bool> Waiting{false};
    SearchEntry Pending;  // what the next poll reads when Waiting is set
    SearchEntry Line;     // the InputLine as it stands

    int Clock = 10 * 3600;  // seconds since midnight
    int ClockStep = 0;      // added at every read
    double AllowanceOnHit = 0.0;

    // Called for every root move the search makes (from its nodes and times), before RootMovesSearched
    // counts it.
    std::function<void(FakeGame&)> OnRootMove;

    std::vector<Move> RootMoves;
    std::vector<int> RootMoveIterations;    // the iteration of each root move
    std::vector<int> SecondTimeIterations;  // the iteration of each time shown in the second time field
    int Polls = 0, Clears = 0, PlayerMovesPlayed = 0, TimeAllocations = 0, LinesShown = 0, ClockSwitches = 0;
    std::vector<int> SidesShown;
    int PlyAtCommand = 99;
    Board BoardAtCommand{};
    bool CommandEmptiesLine = false;  // ImmediateCommand handles the entry itself (an illegal move, MZMove)
    std::uint64_t NodesAtHit = 0;
    struct Switch {
        std::uint64_t Nodes;
        int Side;
    };
    std::vector<Switch> Switches;
    struct Progress {
        int Ply, Depth, Current, Total;
    };
    std::vector<Progress> ProgressShown;

    const SearchResults& Results() const { return GameResults; }

    // Hands an entry to the next poll.
    void Type(const SearchEntry& entry) {
        Pending = entry;
        Waiting = true;
    }

    SearchEntry Entry() const { return Line; }

    InputPoll PollInput() override {
        ++Polls;
        Line = {};
        if (Waiting.exchange(false)) Line = Pending;
        return {.Entry = Line};
    }
    SearchEntry RunCommands() override {
        PlyAtCommand = GamePosition.Ply;
        BoardAtCommand = GamePosition.Board;
        if (CommandEmptiesLine) Line = {};
        return Line;
    }
    SearchEntry ReactToEntry(EntryReaction reaction) override {
        switch (reaction) {
            case EntryReaction::kDropped:
                ++Clears;
                Line = {};
                break;
            case EntryReaction::kPonderHit:
                ++PlayerMovesPlayed;
                NodesAtHit = GameResults.NodeCount;
                GamePosition.GameHistory[GamePosition.Ply + 1] = Line.PlayerMove;
                MakeMove(GamePosition, GamePosition.GameHistory[GamePosition.Ply + 1]);
                GameInputs.ClockSide = GamePosition.GameSide;
                ++TimeAllocations;
                GameInputs.Thinking = true;
                GameInputs.Pondering = false;
                GameInputs.MoveAllowance = AllowanceOnHit;
                SidesShown.push_back(GameInputs.ClockSide);
                break;
        }
        return Line;
    }
    ClockTime ReadClock() override {
        Clock += ClockStep;
        const int t = Clock % (24 * 3600);
        return {static_cast<std::int16_t>(t / 3600), static_cast<std::int16_t>(t / 60 % 60),
                static_cast<std::int16_t>(t % 60)};
    }
    void OnNodesAndTimes(const NodesAndTimes& report) override {
        switch (report.When) {
            case NodesAndTimes::Moment::kRootMove:
                RootMoves.push_back(GamePosition.GameHistory[0]);
                RootMoveIterations.push_back(GameResults.IterationDepth);
                if (OnRootMove) OnRootMove(*this);
                if (report.FirstIteration) SecondTimeIterations.push_back(GameResults.IterationDepth);
                break;
            case NodesAndTimes::Moment::kResearch:
                SecondTimeIterations.push_back(GameResults.IterationDepth);
                break;
            case NodesAndTimes::Moment::kClock:
                ++ClockSwitches;
                Switches.push_back({GameResults.NodeCount, report.ClockSide});
                GameInputs.ClockSide = report.ClockSide;
                break;
        }
    }
    void OnLine(const LineReport& report) override {
        if (!report.IterationEnd) ++LinesShown;
    }
    void OnProgress(const RootProgress& report) override {
        ProgressShown.push_back({GamePosition.Ply, report.Depth, report.Current, report.Total});
    }

    std::vector<std::string> RootMoveTexts() const {
        std::vector<std::string> texts;
        for (const Move& m : RootMoves) texts.push_back(Uci(m));
        return texts;
    }

  private:
    Position& GamePosition;
    SearchInputs& GameInputs;
    SearchResults& GameResults;
};

// A position ready for SearchBestMove: Ply 0, the game's moves below.
struct SearchSetup {
    Position Pos;
    EvalTables Eval;
    SearchResults Results;
    SearchInputs Inputs;
    FakeGame Game{Pos, Inputs, Results};

    explicit SearchSetup(std::string_view fen, const std::vector<std::string_view>& gameMoves = {}) {
        std::string error;
        EXPECT_TRUE(SetFromFen(Pos, fen, error)) << fen << ": " << error;
        Play(gameMoves);
        Inputs.ClockSide = Pos.GameSide;
    }

    // Plays moves at the game level, as the game would, and leaves Ply at 0 for the search.
    void Play(const std::vector<std::string_view>& moves) {
        Pos.Ply = -1;
        for (const std::string_view text : moves) {
            const std::optional<Move> m = ParseUciMove(Pos, text);
            ASSERT_TRUE(m.has_value()) << text;
            Pos.GameHistory[Pos.Ply + 1] = *m;
            MakeMove(Pos, Pos.GameHistory[Pos.Ply + 1]);
            CommitMove(Pos);
        }
        Pos.Ply = 0;
    }

    void Search(int maxIterations) { SearchBestMove(Pos, Eval, Results, Inputs, Game, maxIterations); }
};

// The same with a search context of its own, for calling the node procedures directly.
struct NodeSetup : SearchSetup {
    SearchContext Context{Pos, Eval, Results, Inputs, Game};

    explicit NodeSetup(std::string_view fen, const std::vector<std::string_view>& gameMoves = {})
        : SearchSetup(fen, gameMoves) {
        ClearSearchTables(Context);
        Context.Root = PreparePosition(Eval, Pos);
        Context.Tables.SeventhRankPawn.fill(-1);
        ClearSearchTables(Context);
    }

    // Makes moves as the search does, one ply each, from the current ply.
    void MakeSearchMoves(std::span<const Move> moves) {
        for (const Move& m : moves) {
            Pos.GameHistory[Pos.Ply] = m;
            ApplyMove(Pos, m, 0);
            std::swap(Pos.SideToMove, Pos.Opponent);
            ++Pos.Ply;
        }
    }
};

}  // namespace velmarik::search_test
