// The game on the scripted host: the program answering and pondering, take-back and replay, the command
// words, AutoPlay, and the ways out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "game_fixture.h"

namespace velmarik {
namespace {

// The moves of the move list's last line, row 15: White's and Black's.
std::string ListedWhite(const GameRig& r) {
    return r.Text(15, 51, 56);
}
std::string ListedBlack(const GameRig& r) {
    return r.Text(15, 64, 69);
}

// While the program ponders, the test types what it wants once; PonderStarts counts the ponder searches.
struct PonderScript {
    explicit PonderScript(GameRig& r) : rig(r) {
        r.host.OnPump = [this](Platform& p) {
            const bool pondering = rig.program.Game.Search.Pondering;
            if (pondering && !wasPondering) {
                ++PonderStarts;
                expected.push_back(rig.program.Game.ExpectedReply());
                if (PonderStarts <= static_cast<int>(Entries.size())) {
                    std::string entry =
                        Entries[static_cast<std::size_t>(PonderStarts - 1)](rig.program.Game.ExpectedReply());
                    TypeKeys(p, entry);
                }
            }
            wasPondering = pondering;
        };
    }
    GameRig& rig;
    std::vector<std::function<std::string(const Move&)>> Entries;
    std::vector<Move> expected;
    int PonderStarts = 0;
    bool wasPondering = false;
};

TEST(Pondering, TheExpectedReplyTypedWhilePonderingIsAnsweredFromThatSearch) {
    GameRig r;
    r.Start();
    PonderScript script(r);
    script.Entries = {[](const Move& reply) { return MoveKeys(reply); }, [](const Move&) { return "\x03"; }};
    r.ClickOn("e2");
    r.ClickOn("e4");
    r.RunToEnd();
    ASSERT_EQ(script.PonderStarts, 2);
    const Position& pos = r.program.Pos;
    EXPECT_EQ(pos.PlyCount, 4);
    EXPECT_EQ(pos.GameHistory[-2], script.expected[0]);  // the player's second move was the one foreseen
    EXPECT_EQ(pos.Ply, -1);
    const std::string log = r.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

TEST(TakeBack, MinusKeepsTheMoveListInStepAndPlusReplays) {
    GameRig r;
    r.Start();
    ASSERT_TRUE(r.Enter("m"));  // Multi: the two players enter all moves
    ASSERT_TRUE(r.Type("e2e4"));
    ASSERT_TRUE(r.Type("e7e5"));
    ASSERT_TRUE(r.Type("g1f3"));
    EXPECT_EQ(r.Text(14, 51, 69), "Be2-e4  001  Be7-e5");
    EXPECT_EQ(ListedWhite(r), "Sg1-f3");

    ASSERT_TRUE(r.Enter("-"));  // White's move had opened the last line: the list scrolls back
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
    EXPECT_EQ(ListedWhite(r), "Be2-e4");
    EXPECT_EQ(ListedBlack(r), "Be7-e5");
    EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("g1"))].Kind, kKnight);

    ASSERT_TRUE(r.Enter("-"));  // Black's entry goes from the last line
    EXPECT_EQ(r.program.Pos.PlyCount, 1);
    EXPECT_EQ(ListedWhite(r), "Be2-e4");
    EXPECT_EQ(ListedBlack(r), "      ");

    ASSERT_TRUE(r.Enter("+"));  // the board only: the list and the clocks stay
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
    EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("e5"))].Kind, kPawn);
    EXPECT_EQ(ListedBlack(r), "      ");

    ASSERT_TRUE(r.Enter("zu"));  // the board only
    EXPECT_EQ(r.program.Pos.PlyCount, 1);
    EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("e5"))].Kind, kNone);

    ASSERT_TRUE(r.Type("d7d5"));  // a new move drops the moves taken back
    ASSERT_TRUE(r.Enter("+"));
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
    EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("d5"))].Kind, kPawn);
    EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("g1"))].Kind, kKnight);
    EXPECT_EQ(ListedBlack(r), "Bd7-d5");
}

TEST(TakeBack, NothingToTakeBackOrReplayDoesNothing) {
    GameRig r;
    r.Start();
    const Position before = r.program.Pos;
    for (const char* word : {"-", "zu", "+"}) {
        ASSERT_TRUE(r.Enter(word));
        EXPECT_EQ(r.program.Pos.PlyCount, 0) << word;
        EXPECT_EQ(r.program.Pos.Ply, -1) << word;
        EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("e2"))].Kind, kPawn) << word;
    }
    EXPECT_EQ(r.program.Pos.GameHistory[-1], before.GameHistory[-1]);
}

TEST(MoveWord, TypedByHandIsPlayedOnlyWhenItsMoveIsLegalNow) {
    GameRig r;
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Type("e2e4"));
    ASSERT_TRUE(r.Enter("mo"));  // PlayerMove is still e2-e4, which Black cannot play
    EXPECT_EQ(r.program.Pos.PlyCount, 1);
    ASSERT_TRUE(r.Enter("-"));
    ASSERT_TRUE(r.Enter("mov"));  // back where e2-e4 was parsed: legal again
    EXPECT_EQ(r.program.Pos.PlyCount, 1);
    EXPECT_EQ(r.program.Pos.Board[static_cast<std::size_t>(Sq("e4"))].Kind, kPawn);
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

std::string AnotherMove(const Move& reply) {
    return reply.From == Sq("a7") ? "H7H6" : "A7A6";
}

TEST(Pondering, AnotherMoveTypedWhilePonderingIsPlayedWhereThePlayerIs) {
    GameRig r;
    r.Start();
    r.program.Game.Search.Multi = false;
    PonderScript script(r);
    script.Entries = {[](const Move& reply) { return AnotherMove(reply); },
                      [](const Move&) { return "\x03"; }};
    // The program plays White, so the player answers as Black.
    ASSERT_FALSE(r.Enter("s"));
    ASSERT_EQ(script.PonderStarts, 2);
    const Position& pos = r.program.Pos;
    EXPECT_EQ(pos.PlyCount, 3);  // the second guess was taken back when the program stopped
    EXPECT_EQ(pos.GameHistory[-2].From, Sq(AnotherMove(script.expected[0]) == "A7A6" ? "a7" : "h7"));
    EXPECT_NE(pos.GameHistory[-2], script.expected[0]);
    // The log's second line holds the player's move, then the program's answer.
    const std::string log = r.Log();
    const std::size_t second = log.find("  2.   B");
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_EQ(log.substr(second + 8, 5), AnotherMove(script.expected[0]) == "A7A6" ? "a7-a6" : "h7-h6");
}

TEST(Pondering, PlusTypedWhilePonderingCannotReplayTheGuess) {
    GameRig r;
    r.Start();
    PonderScript script(r);
    script.Entries = {[](const Move&) { return "+\r"; }};
    ASSERT_TRUE(r.Type("e2e4"));
    ASSERT_EQ(script.PonderStarts, 1);
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
    EXPECT_EQ(r.program.Pos.Ply, -1);
    EXPECT_EQ(r.program.Pos.SideToMove, kWhite);
    const Move& guess = script.expected[0];
    EXPECT_EQ(r.program.Pos.Board[guess.To].Kind, kNone);
    EXPECT_EQ(r.program.Game.Mode, GameMode::kAwaitInput);
}

TEST(Pondering, AScriptThatEndsWhileTheProgramPondersStillEndsTheProgram) {
    GameRig r;
    r.Start();
    PonderScript script(r);
    r.host.MaxPumpsAfterEnd = 2000;
    r.host.Keys("e2e4");
    r.RunToEnd();  // the pondering search has no limit of its own: the host's Ctrl+C ends it
    EXPECT_EQ(script.PonderStarts, 1);
    EXPECT_EQ(r.program.Log.File, nullptr);
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
}

TEST(Pondering, QuitTypedWhilePonderingEndsTheProgramAndRestoresTheScreen) {
    GameRig r;
    r.Start();
    PonderScript script(r);
    script.Entries = {[](const Move&) { return "q\r"; }};
    r.host.Keys("e2e4");
    r.RunToEnd();
    EXPECT_TRUE(r.program.Game.QuitRequested);
    EXPECT_EQ(r.Text(3), std::string(80, ' '));  // the screen is given back cleared
    EXPECT_EQ(r.p.Screen.CursorColumn, 1);
    EXPECT_EQ(r.p.Screen.CursorRow, 25);
    EXPECT_EQ(r.program.Log.File, nullptr);  // closed
    EXPECT_EQ(r.program.Pos.PlyCount, 2);    // the guess was taken back
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

// True when the side to move has a move that mates.
bool HasMateInOne(Position& pos) {
    MoveBuffer moves;
    const int n = GenerateLegalMoves(pos, moves);
    for (int i = 0; i < n; ++i) {
        Position after = pos;
        PlayAndCommitMove(after, moves[i]);
        MoveBuffer replies;
        if (GenerateLegalMoves(after, replies) == 0 && InCheck(after)) return true;
    }
    return false;
}

// The player walks into a mate: a move after which the program can mate at once when there is one, else
// the first of a few weakening moves that is legal.
std::string HelpingMove(Position& pos) {
    MoveBuffer moves;
    const int n = GenerateLegalMoves(pos, moves);
    for (int i = 0; i < n; ++i) {
        Position after = pos;
        PlayAndCommitMove(after, moves[i]);
        if (HasMateInOne(after)) return MoveKeys(moves[i]);
    }
    for (const char* m : {"g2g4", "f2f3", "a2a3", "h2h3", "b2b3", "c2c3"})
        for (int i = 0; i < n; ++i)
            if (moves[i].From == Sq(m) && moves[i].To == Sq(m + 2)) return MoveKeys(moves[i]);
    return n > 0 ? MoveKeys(moves[0]) : "";
}

TEST(WholeGame, FromTheStartScreenToMateWithTheProgramAnsweringFromTheBookThenFromItsSearch) {
    GameRig r;
    std::filesystem::copy_file(VELMARIK_SOURCE_DIR "/data/OPENING.BOK", r.dir.Path() / "OPENING.BOK");
    r.Start();
    ASSERT_TRUE(r.program.Book.BookAvailable);
    int movesTyped = 0;
    r.host.OnIdle = [&](Platform& p) {
        if (r.program.Game.Mode != GameMode::kAwaitInput || movesTyped >= 10) return false;
        const std::string move = HelpingMove(r.program.Pos);
        if (move.empty()) return false;  // mated: the script's end stops the program
        TypeKeys(p, move);
        ++movesTyped;
        return true;
    };
    // While the program ponders the player types "Data", which does nothing but end the pondering.
    bool wasPondering = false;
    r.host.OnPump = [&](Platform& p) {
        const bool pondering = r.program.Game.Search.Pondering;
        if (pondering && !wasPondering) TypeKeys(p, "D\r");
        wasPondering = pondering;
    };
    r.RunToEnd();

    EXPECT_EQ(r.Message().substr(0, 12), "Schachmatt !");
    EXPECT_EQ(r.program.Pos.SideToMove, kWhite);  // the player is mated
    const std::string log = r.Log();
    EXPECT_NE(log.find(" 0/ 0"), std::string::npos) << log;       // a book answer
    EXPECT_TRUE(log.find("124.50") != std::string::npos) << log;  // the mating move found by the search
    EXPECT_LT(movesTyped, 10);
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

// AutoPlay from the position on the board: true when the program starts a new game within a few moves
// (stopped at the new game's first search), false when the game goes on.
bool AutoPlayStartsANewGame(GameRig& r) {
    r.program.Game.AutoPlay = true;
    r.program.Game.Mode = GameMode::kProgramTurn;
    bool restarted = false;
    r.host.OnPump = [&](Platform& p) {
        if (r.program.Pos.PlyCount == 0 && r.program.Pos.Board[Sq("e2")].Kind == kPawn) {
            restarted = true;
            TypeKeys(p, "\x03");
        } else if (r.program.Pos.PlyCount >= 12) {
            TypeKeys(p, "\x03");  // the same game goes on: stop
        }
    };
    r.RunToEnd();
    return restarted;
}

// White's king has one move, Kh1-h2, and the position after it has stood on the board twice before.
TEST(AutoPlay, ARepetitionStartsANewGame) {
    GameRig r;
    r.Start();
    r.SetPosition("8/8/8/8/8/8/5k2/7K w - - 0 1");
    r.PlayMoves({"h1h2", "f2e2", "h2h1", "e2f2", "h1h2", "f2e2", "h2h1", "e2f2"});
    EXPECT_TRUE(AutoPlayStartsANewGame(r));
    const std::string log = r.Log();
    EXPECT_NE(log.find("Kh1-h2"), std::string::npos) << log;  // the repeating move was played and logged
}

TEST(AutoPlay, FarBehindTheSideThatMovedStartsANewGame) {
    GameRig r;
    r.Start();
    r.SetPosition("3qqk2/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(AutoPlayStartsANewGame(r));
    const std::string log = r.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;  // one move of White, then the new game
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

TEST(Clocks, EachMoveSwitchesTheClockAndMidnightIsNoJump) {
    GameRig r;
    SetTimeOfDay(r.p, 23, 59, 50);
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    r.host.ClockStep(5000);  // the first move's time is not counted: no clock runs yet
    ASSERT_TRUE(r.Type("e2e4"));
    r.host.ClockStep(20000);  // Black's clock, across midnight
    ASSERT_TRUE(r.Type("e7e5"));
    r.host.ClockStep(7000);
    ASSERT_TRUE(r.Type("g1f3"));
    const GameState& g = r.program.Game;
    EXPECT_DOUBLE_EQ(g.Clocks[kWhite].Seconds, 7);
    EXPECT_DOUBLE_EQ(g.Clocks[kBlack].Seconds, 20);
    EXPECT_EQ(r.Text(6, 53, 69), "Schwarz:  00 : 20");
    EXPECT_EQ(r.Text(5, 53, 69), "Wei\xE1   :  00 : 07");
    EXPECT_EQ(g.Search.ClockSide, kBlack);
    // A take-back leaves the clocks alone: Black's goes on running.
    r.host.ClockStep(3000);
    ASSERT_TRUE(r.Enter("-"));
    EXPECT_EQ(g.Search.ClockSide, kBlack);
    EXPECT_TRUE(g.ClockRunning);
    r.host.ClockStep(4000);
    ASSERT_TRUE(r.Type("d2d4"));  // White's move again, on Black's running clock: 3 + 4 more seconds
    EXPECT_DOUBLE_EQ(g.Clocks[kBlack].Seconds, 27);
    EXPECT_DOUBLE_EQ(g.Clocks[kWhite].Seconds, 7);
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

// The main loop's transitions: the lines typed at the prompts, and the mode after each pass.
struct TransitionCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<GameMode> Modes;
    std::function<void(GameRig&)> Setup = nullptr;
    GameMode From = GameMode::kAwaitInput;
};

const GameMode kAwait = GameMode::kAwaitInput;
const GameMode kExecute = GameMode::kExecuteCommand;
const GameMode kProgram = GameMode::kProgramTurn;

void AutoPlayOn(GameRig& r) {
    r.program.Game.AutoPlay = true;
}

const TransitionCase kTransitions[] = {
    {"a legal move is carried out, then the program answers", {"e2e4"}, {kExecute, kProgram}},
    {"an illegal move is dropped at the prompt", {"e2e5"}, {kAwait}},
    {"a line that starts with no letter is dropped at the prompt", {"1e2e4"}, {kAwait}},
    {"Data does nothing", {"d"}, {kExecute, kAwait}},
    {"under Multi the move is not answered", {"m", "e2e4"}, {kAwait, kExecute, kAwait}},
    {"Spiel gives the move to the program, which under Multi then waits",
     {"m", "s"},
     {kAwait, kExecute, kProgram, kAwait}},
    {"AutoPlay gives the move to the program", {"autoplay"}, {kExecute, kProgram}},
    {"N starts a game with the player to move", {"n"}, {kExecute, kAwait}},
    {"An starts a game with the player to move", {"an"}, {kExecute, kAwait}},
    {"under AutoPlay N starts a game with the program to move", {"n"}, {kExecute, kProgram}, AutoPlayOn},
    {"under AutoPlay An starts a game with the program to move", {"an"}, {kExecute, kProgram}, AutoPlayOn},
    {"a line typed while the program ponders is carried out next",
     {"e2e4"},
     {kExecute, kProgram, kExecute, kAwait},
     [](GameRig& r) {
         r.host.OnPump = [&r, typed = false](Platform& p) mutable {
             if (r.program.Game.Search.Pondering && !typed) TypeKeys(p, "D\r");
             typed = typed || r.program.Game.Search.Pondering;
         };
     }},
    {"with no legal move the program hands the move back",
     {},
     {kAwait},
     [](GameRig& r) {
         r.PlayMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
     },
     kProgram},
};

TEST(MainLoop, EachPassLeadsToTheModeThatComesNext) {
    for (const TransitionCase& c : kTransitions) {
        SCOPED_TRACE(c.Name);
        GameRig r;
        r.Start();
        if (c.Setup) c.Setup(r);
        r.program.Game.Mode = c.From;
        for (const std::string& line : c.Lines) r.host.Keys(line).Enter();
        std::vector<GameMode> modes;
        while (modes.size() < c.Modes.size() && RunGameMode(r.program) == EntryResult::kEntered)
            modes.push_back(r.program.Game.Mode);
        EXPECT_EQ(modes, c.Modes);
    }
}

// White is mated (1. f3 e5 2. g4 Qh4#): the program, asked to move for White, finds nothing to play.
TEST(NoLegalMove, SpielPlaysNothingAndReturnsToThePrompt) {
    GameRig r;
    r.Start();
    r.PlayMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    ASSERT_TRUE(r.Enter("s"));
    EXPECT_EQ(r.program.Pos.PlyCount, 4);
    EXPECT_EQ(r.Log(), "\r\n");
    EXPECT_EQ(r.program.Game.ExpectedReply().Piece, kNone);
}

TEST(NoLegalMove, AutoPlayStartsANewGame) {
    GameRig r;
    r.Start();
    r.PlayMoves({"f2f3", "e7e5", "g2g4", "d8h4"});
    r.program.Game.AutoPlay = true;
    bool restarted = false;
    r.host.OnPump = [&](Platform& p) {
        if (r.program.Game.Search.Thinking && r.program.Pos.PlyCount == 0 && !restarted) {
            restarted = true;
            TypeKeys(p, "\x03");  // the new game's first search: enough
        }
    };
    r.host.Keys("s").Enter();
    r.RunToEnd();
    EXPECT_TRUE(restarted);
    EXPECT_EQ(r.program.Pos.Board[Sq("f2")].Kind, kPawn);
    EXPECT_EQ(r.Log(), "\r\n");
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

TEST(GameLogFailure, ALineThatCannotBeWrittenIsShownAndPlayGoesOn) {
    GameRig r;
    r.Start();
    r.program.Log.File = File(std::fopen("/dev/full", "w"));  // every write fails: no space left
    ASSERT_NE(r.program.Log.File, nullptr);
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Type("e2e4"));
    ASSERT_TRUE(r.Enter("s"));
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
    EXPECT_EQ(r.Message().substr(0, 11), "partie.txt:") << r.Message();
    ASSERT_TRUE(r.Type("d2d4"));  // the game goes on; the move's announcement clears the line
    EXPECT_EQ(r.program.Pos.PlyCount, 3);
    EXPECT_EQ(r.Message().find("partie.txt"), std::string::npos);
}

// A printer that cannot be written is said on the message line after the move that found it out, which the
// move's own announcement must not wipe; printing is off from then on and the game goes on.
TEST(PrinterFailure, IsShownAfterTheMoveAndPrintingStops) {
    for (const char* path : {"LPT1", "/dev/full"}) {
        SCOPED_TRACE(path);
        GameRig r;
        if (std::string_view(path) == "LPT1") std::filesystem::create_directory(r.dir.Path() / "LPT1");
        r.p.Printer.Path = path;
        r.Start();
        ASSERT_TRUE(r.Enter("m"));
        ASSERT_TRUE(r.Enter("dr"));
        ASSERT_TRUE(r.program.Display.PrinterOn);
        ASSERT_TRUE(r.Type("e2e4"));
        EXPECT_EQ(r.Message().substr(0, 20), "Drucker nicht bereit") << r.Message();
        EXPECT_FALSE(r.program.Display.PrinterOn);
        ASSERT_TRUE(r.Type("e7e5"));
        EXPECT_EQ(r.program.Pos.PlyCount, 2);
        EXPECT_EQ(r.Message().find("Drucker"), std::string::npos) << "said once";
    }
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

// Whether the program has just played White is the colour of its move, not the parity of the ply count,
// which an edited position sets from the clock side.
TEST(GameLogLine, TheProgramsBlackMoveStandsInTheSecondColumnWhateverThePlyCount) {
    GameRig r;
    r.Start();
    r.SetPosition("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    r.program.Pos.PlyCount = 0;  // as the editor leaves it when White's clock ran last
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Enter("s"));
    const std::string log = r.Log();
    ASSERT_GE(log.size(), 2u + 7 + 14);
    const std::string moves = log.substr(2 + 7, 14);
    EXPECT_EQ(moves.substr(0, 8), "        ") << log;  // no player's move, and the program's is Black's
    EXPECT_EQ(moves[8], 'K') << log;
}

}  // namespace
}  // namespace velmarik
