// The game's side of the search: each report lands in its own fields of the screen and leaves the others
// as they were; the search's answer to an entry reaches the game.
#include "app/game_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app_fixture.h"
#include "display/console.h"
#include "display/layout.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::MoveOf;

// The screen fields the search's reports write: the information area's row and the line's two rows, the
// side markers beside the clocks, and the input area after an empty prompt.
struct Span {
    // A stretch of one screen row, with both end columns included.
    int Row, From, To;
};
// The five fields of row 21 join without a gap from column 2 to 78, so a report that writes one
// column too far changes its neighbour's text.
const std::map<std::string, Span> kFields = {
    {"score", {21, 2, 9}},         {"progress", {21, 10, 28}}, {"search time", {21, 29, 35}},
    {"second time", {21, 36, 49}}, {"nodes", {21, 50, 78}},    {"line", {23, 2, 78}},
    {"line 2", {24, 2, 78}},       {"white", {5, 50, 51}},     {"black", {6, 50, 51}},
    {"input", {17, 50, 61}},
};

// Reads the fields' present texts, so that a snapshot before a report can be compared by name with
// one after it.
std::map<std::string, std::string> Fields(const AppRig& r) {
    std::map<std::string, std::string> texts;
    for (const auto& [name, span] : kFields) texts[name] = r.Text(span.Row, span.From, span.To);
    return texts;
}

TEST(GameHooks, EachReportWritesItsOwnFields) {
    // The line starts zeroed and ends at the null move: two moves are shown and the rest of the
    // row is blank.
    SearchLine line{};
    line[0] = MoveOf(kPawn, "e2", "e4");
    line[1] = MoveOf(kPawn, "e7", "e5");
    line[2] = NullMove;
    // One report and the fields it may change. A field not listed under written must read as it
    // did before, which catches a report that spills over.
    struct Case {
        const char* name;
        std::function<void(GameHooks&)> report;
        std::map<std::string, std::string> written;  // the fields that change, as they read then
    };
    // The two moves of the best line take 16 characters, and 61 blanks fill its 77 columns. A
    // score of one and a half pawns reads 1.500. The end of an iteration lists nothing, so even
    // the half-typed input has to stay.
    const Case cases[] = {
        {"a root move of the first iteration",
         [](GameHooks& h) {
             // 65 seconds read as 01:05, and 4321 nodes in 65 seconds are 66.5 a second, shown as
             // 66. The first iteration also writes the second time field.
             h.OnNodesAndTimes({.When = NodesAndTimes::Moment::kRootMove,
                                .Nodes = 4321,
                                .Seconds = 65,
                                .FirstIteration = true});
         },
         {{"search time", " 01:05 "},
          {"second time", " 01:05        "},
          {"nodes", "     4321 Pos      66 Pos/s  "},
          {"input", "            "}}},
        {"a root move of a later iteration",
         [](GameHooks& h) {
             // FirstIteration is left out, so the second time must keep its old text.
             h.OnNodesAndTimes({.When = NodesAndTimes::Moment::kRootMove, .Nodes = 4321, .Seconds = 65});
         },
         {{"search time", " 01:05 "}, {"nodes", "     4321 Pos      66 Pos/s  "}, {"input", "            "}}},
        {"a root move searched again",
         [](GameHooks& h) { h.OnNodesAndTimes({.When = NodesAndTimes::Moment::kResearch, .Seconds = 65}); },
         {{"second time", " 01:05        "}}},
        {"the root move offered",
         [](GameHooks& h) {
             // Depth 3, move 4 of 20 reads "3.04/20": the move number is padded to two digits. The
             // knight appears under its German letter S.
             h.OnProgress({.Depth = 3, .Current = 4, .Total = 20, .RootMove = MoveOf(kKnight, "g1", "f3")});
         },
         {{"progress", " 3.04/20  (Sg1-f3) "}, {"input", "            "}}},
        {"a new best line",
         [&line](GameHooks& h) { h.OnLine({.Line = line, .Score = 3 * kPawnScore / 2}); },
         {{"score", "  1.500 "},
          {"line", "  Be2-e4  Be7-e5" + std::string(61, ' ')},
          {"input", "            "}}},
        {"an iteration's end", [&line](GameHooks& h) { h.OnLine({.Line = line, .IterationEnd = true}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRig r;
        GameHooks hooks(r.prog);
        GoToField(r.p, PromptField);
        // Twelve characters, as many as the input field is wide. Without them a report that clears
        // the input would look the same as one that leaves it alone.
        WriteText(r.p, "a half-typed");
        const auto before = Fields(r);
        c.report(hooks);
        const auto after = Fields(r);
        for (const auto& [name, text] : after) {
            const auto written = c.written.find(name);
            // A field missing from written is held to its earlier text, so the loop tests both
            // what changed and what did not.
            EXPECT_EQ(text, written == c.written.end() ? before.at(name) : written->second) << name;
        }
    }
}

TEST(GameHooks, TheClockReportRunsTheClockOfTheSideItNames) {
    // Both colours are tried, so a report that ignored its ClockSide and kept a fixed side would
    // fail in one round.
    for (const Colour side : {kWhite, kBlack}) {
        AppRig r;
        GameHooks hooks(r.prog);
        hooks.OnNodesAndTimes({.When = NodesAndTimes::Moment::kClock, .Nodes = 1000, .ClockSide = side});
        EXPECT_EQ(r.prog.Game.Search.ClockSide, side);
        EXPECT_TRUE(r.prog.Game.ClockRunning);
    }
}

TEST(GameHooks, AnEntryDroppedLeavesTheLineEmpty) {
    AppRig r;
    GameHooks hooks(r.prog);
    // A half-typed entry stands in the line, so the reaction has something to drop. Both the
    // returned state and the stored line must then be empty.
    r.prog.Input.InputLine = "bo";
    EXPECT_TRUE(hooks.ReactToEntry(EntryReaction::kDropped).Empty);
    EXPECT_TRUE(r.prog.Input.InputLine.empty());
}

// The program pondered on 1. e2-e4 for White, and the player has just typed it.
TEST(GameHooks, APonderHitPlaysTheMoveAndShowsTheProgramToMove) {
    AppRig r;
    GameHooks hooks(r.prog);
    r.prog.Game.PlayerMove = MoveOf(kPawn, "e2", "e4");
    r.prog.Game.Search.Pondering = true;
    // Taken before the reaction, because Black's marker is checked below by its change and not by
    // a fixed text.
    const auto before = Fields(r);
    hooks.ReactToEntry(EntryReaction::kPonderHit);
    EXPECT_EQ(r.prog.Pos.GameSide, kBlack);
    // The move stands at index 0, not at -1 where the editor tests find a move after CommitMove.
    EXPECT_EQ(r.prog.Pos.GameHistory[0], MoveOf(kPawn, "e2", "e4"));
    // The hit turns pondering into thinking: one flag goes on, the other goes off, and the clock
    // side passes to Black, for whom the program now plays.
    EXPECT_TRUE(r.prog.Game.Search.Thinking);
    EXPECT_FALSE(r.prog.Game.Search.Pondering);
    EXPECT_EQ(r.prog.Game.Search.ClockSide, kBlack);
    const auto after = Fields(r);
    EXPECT_NE(after.at("black"), before.at("black")) << "the marker is beside Black's clock";
    // White's marker must be blank, or both sides would seem to be on the move.
    EXPECT_EQ(after.at("white"), "  ");
}

}  // namespace
}  // namespace velmarik
