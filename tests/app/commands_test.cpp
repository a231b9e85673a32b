// The command words at the move prompt: the switches, the immediate commands, a new game, the values
// display, and what the program does with input while it thinks.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game_fixture.h"

namespace velmarik {
namespace {

struct SwitchCase {
    const char* Name;
    std::vector<const char*> Lines;  // each typed and ended with Enter
    std::function<void(const GameRig&)> Check;
};

const SwitchCase kSwitchCases[] = {
    {"M toggles Multi, not Move", {"m"}, [](const GameRig& r) { EXPECT_TRUE(r.program.Game.Search.Multi); }},
    {"M twice", {"m", "m"}, [](const GameRig& r) { EXPECT_FALSE(r.program.Game.Search.Multi); }},
    {"SE sets the selective search and its digit",
     {"se"},
     [](const GameRig& r) {
         EXPECT_TRUE(r.program.Game.Search.Selective);
         EXPECT_TRUE(r.program.Display.Selective);
         EXPECT_EQ(r.Text(3, 71, 71), "1");
     }},
    {"SE twice",
     {"se", "sel"},
     [](const GameRig& r) {
         EXPECT_FALSE(r.program.Game.Search.Selective);
         EXPECT_FALSE(r.program.Display.Selective);
         EXPECT_EQ(r.Text(3, 71, 71), "0");
     }},
    {"T switches the sound off", {"t"}, [](const GameRig& r) { EXPECT_TRUE(r.program.Display.SoundOff); }},
    {"DR switches the printer on",
     {"dr"},
     [](const GameRig& r) { EXPECT_TRUE(r.program.Display.PrinterOn); }},
    {"with the printer on each move played is printed",
     {"dr", "m", "e2e4", "g8f6"},
     [](const GameRig& r) { EXPECT_EQ(ReadWholeFile(r.dir.Path() / "LPT1"), "Be2-e4\r\nSg8-f6\r\n"); }},
    {"DR twice prints nothing",
     {"dr", "dr", "m", "e2e4"},
     [](const GameRig& r) { EXPECT_FALSE(std::filesystem::exists(r.dir.Path() / "LPT1")); }},
    {"I switches the information off and blanks the panel",
     {"i"},
     [](const GameRig& r) {
         EXPECT_TRUE(r.program.Display.InfoOff);
         EXPECT_EQ(r.Text(5, 53, 69), std::string(17, ' '));  // the clocks too
     }},
    {"B turns the board", {"b"}, [](const GameRig& r) { EXPECT_TRUE(r.program.Display.BoardFlipped); }},
    {"BD turns it back", {"b", "bd"}, [](const GameRig& r) { EXPECT_FALSE(r.program.Display.BoardFlipped); }},
    {"Data does nothing",
     {"d"},
     [](const GameRig& r) {
         EXPECT_EQ(r.program.Pos.PlyCount, 0);
         EXPECT_FALSE(r.program.Display.PrinterOn);
         EXPECT_EQ(r.program.Game.Mode, GameMode::kAwaitInput);
     }},
    {"a line that starts with no letter is dropped",
     {"1E2E4"},
     [](const GameRig& r) { EXPECT_EQ(r.program.Pos.PlyCount, 0); }},
    {"a word that is no command is dropped",
     {"xyz"},
     [](const GameRig& r) { EXPECT_EQ(r.program.Pos.PlyCount, 0); }},
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, Command) {
    const SwitchCase& c = GetParam();
    GameRig r;
    r.Start();
    // Four characters end an entry by themselves; shorter ones need Enter.
    for (const char* line : c.Lines)
        ASSERT_TRUE(std::strlen(line) == 4 ? r.Type(line) : r.Enter(line)) << line;
    c.Check(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchTest, ::testing::ValuesIn(kSwitchCases), [](const auto& info) {
    std::string name = info.param.Name;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

TEST(NewGameCommand, KeepsTheSwitchesAndTimesButNotTheBoardOrientation) {
    for (const char* word : {"n", "an"}) {
        GameRig r;
        r.Start();
        for (const char* line : {"m", "t", "se", "b"}) ASSERT_TRUE(r.Enter(line));
        ASSERT_TRUE(r.Type("e2e4"));
        r.program.Game.Control = TimeControl::kTurnier;
        r.program.Game.TimeSetting = 5;
        r.program.Game.SearchLevel = 4;
        ASSERT_TRUE(r.Enter(word));
        EXPECT_EQ(r.program.Pos.PlyCount, 0) << word;
        EXPECT_EQ(r.program.Pos.Board[Sq("e2")].Kind, kPawn) << word;
        EXPECT_FALSE(r.program.Display.BoardFlipped) << word;
        EXPECT_TRUE(r.program.Game.Search.Multi) << word;
        EXPECT_TRUE(r.program.Display.SoundOff) << word;
        EXPECT_TRUE(r.program.Game.Search.Selective) << word;
        EXPECT_EQ(r.program.Game.Control, TimeControl::kTurnier) << word;
        EXPECT_EQ(r.program.Game.TimeSetting, 5) << word;
        EXPECT_EQ(r.program.Game.SearchLevel, 30) << word;
        EXPECT_EQ(r.Text(15, 51, 56), "      ") << word;  // the move list is blanked
        EXPECT_EQ(r.Text(5, 53, 69), "Wei\xE1   :  00 : 00") << word;
        EXPECT_EQ(r.program.Pos.GameHistory[-1].Captured, kKing) << word;  // the book may follow this game
    }
}

TEST(AutoPlayCommand, WithMultiOnSwitchesMultiOffAndThePlayBegins) {
    GameRig r;
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    // The program plays both sides until the player stops it with A while it thinks.
    bool typed = false;
    r.host.OnPump = [&](Platform& p) {
        const GameState& g = r.program.Game;
        if (g.Search.Thinking && r.program.Pos.GameSide == kWhite && r.program.Pos.PlyCount >= 2 && !typed) {
            TypeKeys(p, "A\r");
            typed = true;
        }
        if (g.Search.Pondering) TypeKeys(p, "\x03");
    };
    ASSERT_FALSE(r.Enter("a"));
    EXPECT_FALSE(r.program.Game.Search.Multi);
    EXPECT_FALSE(r.program.Game.AutoPlay);  // A a second time, typed during the third search
    EXPECT_EQ(r.program.Pos.PlyCount, 3);   // that search's move is still played; then it ponders
}

TEST(AutoPlayCommand, SwitchedOffTheProgramStillMovesOnce) {
    GameRig r;
    r.Start();
    r.program.Game.AutoPlay = true;
    r.host.OnPump = [&](Platform& p) {
        if (r.program.Game.Search.Pondering) TypeKeys(p, "\x03");
    };
    ASSERT_FALSE(r.Enter("a"));
    EXPECT_FALSE(r.program.Game.AutoPlay);
    EXPECT_EQ(r.program.Pos.PlyCount, 1);  // one move, then it ponders on the player's time
}

TEST(ThinkingInput, OnlySpielIsObeyedAndPlaysTheBestMoveSoFar) {
    GameRig r;
    r.Start();
    r.program.Game.Control = TimeControl::kAnalyse;  // no time limit: only Spiel ends the search
    bool typedMove = false, typedSpiel = false;
    r.host.OnPump = [&](Platform& p) {
        const GameState& g = r.program.Game;
        if (g.Search.Thinking && !typedMove) {
            TypeKeys(p, "A2A3");  // dropped: the program is thinking about its own move
            typedMove = true;
        } else if (g.Search.Thinking && r.program.Results.IterationDepth >= 4 && !typedSpiel) {
            TypeKeys(p, "S\r");
            typedSpiel = true;
        } else if (g.Search.Pondering) {
            TypeKeys(p, "\x03");
        }
    };
    ASSERT_FALSE(r.Enter("s"));
    EXPECT_TRUE(typedSpiel);
    EXPECT_EQ(r.program.Pos.PlyCount, 1);  // the program's move only
    EXPECT_EQ(r.program.Pos.Board[Sq("a2")].Kind, kPawn);
    const std::string log = r.Log();  // the depth of the move played, in the log
    const std::size_t slash = log.find('/');
    ASSERT_NE(slash, std::string::npos) << log;
    EXPECT_GE(std::stoi(log.substr(slash - 3, 3)), 4) << log;
}

// AutoPlay typed while the program thinks switches AutoPlay on but does not cut the search short, although
// it hands the move to the program in the main loop.
TEST(ThinkingInput, AutoPlayTypedDuringTheSearchLetsItGoOn) {
    GameRig r;
    r.Start();
    r.program.Game.Control = TimeControl::kAnalyse;
    int typedAt = 0, depthSeen = 0;
    r.host.OnPump = [&](Platform& p) {
        const GameState& g = r.program.Game;
        const int depth = r.program.Results.IterationDepth;
        if (r.program.Pos.PlyCount != 0 || g.Search.Pondering) {  // the search was cut short
            TypeKeys(p, "\x03");
        } else if (g.Search.Thinking && typedAt == 0 && depth >= 4) {  // past the first three iterations
            TypeKeys(p, "A\r");
            typedAt = depth;
        } else if (g.Search.Thinking && typedAt != 0 && depth >= typedAt + 2 && depthSeen == 0) {
            depthSeen = depth;
            TypeKeys(p, "\x03");
        }
    };
    ASSERT_FALSE(r.Enter("s"));
    ASSERT_GT(typedAt, 0);
    EXPECT_GE(depthSeen, typedAt + 2);  // the search went on past the entry
    EXPECT_TRUE(r.program.Game.AutoPlay);
}

std::string BoardText(const GameRig& r) {
    std::string s;
    for (int row = 3; row <= 18; ++row) s += r.Text(row, 2, 41);
    return s;
}

TEST(ValuesCommand, ShowsATableInHundredthsOfAPawnAndRestoresTheBoard) {
    GameRig r;
    r.Start();
    const DisplayState& d = r.program.Display;
    const auto at = [&](const char* square) {
        const Square sq = Sq(square);
        return r.Text(SquareRow(d, sq) + 1, SquareColumn(d, sq), SquareColumn(d, sq) + 3);
    };
    r.program.Eval.PieceSquare[kWhite][kPawn][Sq("e4")] = 256;
    r.program.Eval.PieceSquare[kBlack][kKnight][Sq("c6")] = -39;  // -15.2 hundredths
    const std::string board = BoardText(r);
    std::vector<std::string> e4, c6;
    r.host.OnIdle = [&](Platform&) {
        e4.push_back(at("e4"));
        c6.push_back(at("c6"));
        return false;
    };
    r.host.Keys("v").Enter().Keys("wb").Enter().Keys("ss").Enter().Keys("wx").Enter().Keys("q").Enter();
    ASSERT_TRUE(r.RunUntilWaiting());
    EXPECT_NE(std::find(e4.begin(), e4.end(), " 100"), e4.end());
    EXPECT_NE(std::find(c6.begin(), c6.end(), " -15"), c6.end());
    EXPECT_EQ(BoardText(r), board);  // the pieces are back, the numbers gone
    EXPECT_EQ(r.Text(1, 1, 8), "n=neu   ");
    EXPECT_EQ(r.program.Game.Mode, GameMode::kAwaitInput);
    EXPECT_TRUE(r.program.Input.InputLine.empty());
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

TEST(DialogCommands, ZeitSetsTheTimeAndEditReturnsToThePrompt) {
    GameRig r;
    r.Start();
    // The time dialog asks for the control, then the seconds per move.
    r.host.Keys("z").Enter().Keys("n").Enter().Keys("30").Enter();
    ASSERT_TRUE(r.RunUntilWaiting());
    EXPECT_EQ(r.program.Game.Control, TimeControl::kNormal);
    EXPECT_DOUBLE_EQ(r.program.Game.TimeSetting, 30);
    EXPECT_EQ(r.Text(1, 1, 8), "n=neu   ");

    // A knight in place of the pawn on e2 (a 17th piece would be refused), then the editor is left.
    r.host.Keys("e").Enter().Keys("se2").Enter().Keys("q").Enter();
    ASSERT_TRUE(r.RunUntilWaiting());
    EXPECT_EQ(r.program.Game.Mode, GameMode::kAwaitInput);
    EXPECT_EQ(r.program.Pos.Board[Sq("e2")].Kind, kKnight);
    EXPECT_EQ(r.program.Pos.GameHistory[-1].Captured, kNone);  // no book in an edited position
    EXPECT_EQ(r.Text(1, 1, 8), "n=neu   ");
}

TEST(DialogCommands, CtrlCInADialogEndsTheProgram) {
    for (const char* word : {"z", "e", "v"}) {
        GameRig r;
        r.Start();
        r.host.Keys(word).Enter().Key(keys::ScanCodeOf('C'), keys::kCtrlC);
        EXPECT_FALSE(r.RunUntilWaiting()) << word;
        EXPECT_TRUE(r.host.Exhausted()) << word;
    }
}

}  // namespace
}  // namespace velmarik
