// The time dialog, the position editor and the position files in the whole program, from the move prompt.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace velmarik {
namespace {

// Twenty full moves of knights going out and back.
void PlayTwentyMoves(GameRig& r) {
    for (int i = 0; i < 10; ++i) r.PlayMoves({"g1f3", "g8f6", "f3g1", "f6g8"});
    ASSERT_EQ(r.program.Pos.PlyCount, 40);
}

// The allowance the program's next search is given, read at its first poll; once its first three
// iterations (which nothing cuts short) are done, "Spiel" makes it play. Multi is on, so the program does
// not ponder after its move.
double AllowanceOfTheNextSearch(GameRig& r) {
    EXPECT_TRUE(r.Enter("m"));
    double allowance = -1;
    bool typed = false;
    r.host.OnPump = [&](Platform& p) {
        if (!r.program.Game.Search.Thinking) return;
        if (allowance < 0) allowance = r.program.Game.Search.MoveAllowance;
        if (!typed && r.program.Results.IterationDepth > 3) {
            TypeKeys(p, "S\r");
            typed = true;
        }
    };
    EXPECT_TRUE(r.Enter("s"));
    r.host.OnPump = nullptr;
    return allowance;
}

struct TimeScenario {
    const char* Name;
    const char* Control;  // at " Stufe:  "
    const char* Number;
    double WantClocks;
    double WantAllowance;
};

TEST(GameTime, TheDialogSetsTheClocksAndTheAllowanceOfTheProgramsNextMove) {
    const TimeScenario cases[] = {
        // m = 20, both clocks set to 600: (0.95 * 30 * 40 - 600) / 20.
        {"30 seconds per move after 20 moves", "n", "30", 600, 27},
        {"60 minutes per game", "t", "60", 0, 60},
        {"analysis", "a", nullptr, 0, 1000000},
    };
    for (const TimeScenario& c : cases) {
        SCOPED_TRACE(c.Name);
        GameRig r;
        r.Start();
        PlayTwentyMoves(r);
        ASSERT_TRUE(
            r.Type(std::string("z\r") + c.Control + "\r" + (c.Number ? c.Number + std::string("\r") : "")));
        EXPECT_EQ(r.Text(1, 1, 79), std::string(kMainCommands));
        EXPECT_DOUBLE_EQ(r.program.Game.Clocks[0].Seconds, c.WantClocks);
        EXPECT_DOUBLE_EQ(r.program.Game.Clocks[1].Seconds, c.WantClocks);
        EXPECT_DOUBLE_EQ(AllowanceOfTheNextSearch(r), c.WantAllowance);
        EXPECT_EQ(r.program.Pos.PlyCount, 41);  // the program has played
    }
}

// --nps: the search waits on the game's clock (the scripted host moves it on) so that it searches that
// many nodes a second; a time control then plays as on a slower machine.
TEST(GameTime, TheNodeRateHoldsOnTheGamesClock) {
    GameRig r;
    r.options.NodesPerSecond = 20000;
    r.Start();
    r.SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    std::int64_t startMs = -1;
    std::int64_t lastMs = 0;
    std::uint64_t nodes = 0;
    r.host.OnPump = [&](Platform& p) {
        if (!r.program.Game.Search.Thinking) return;
        if (startMs < 0) startMs = TimeOfDayMs(p);
        lastMs = TimeOfDayMs(p);
        nodes = r.program.Results.NodeCount;
    };
    EXPECT_TRUE(r.Enter("m"));  // Multi: no pondering after the move
    EXPECT_TRUE(r.Enter("s"));
    r.host.OnPump = nullptr;
    ASSERT_GT(lastMs - startMs, 200);
    const double rate = static_cast<double>(nodes) * 1000.0 / static_cast<double>(lastMs - startMs);
    EXPECT_NEAR(rate, 20000.0, 2000.0) << nodes << " nodes in " << lastMs - startMs << " ms";
}

TEST(GameTime, QuitInTheDialogChangesNothing) {
    GameRig r;
    r.Start();
    PlayTwentyMoves(r);
    r.program.Game.Clocks[0].Seconds = 100;
    ASSERT_TRUE(r.Type("z\rq\r"));
    EXPECT_EQ(r.program.Game.Control, TimeControl::kNormal);
    EXPECT_EQ(r.program.Game.TimeSetting, 0);
    EXPECT_EQ(r.program.Game.Clocks[0].Seconds, 100);
    EXPECT_EQ(r.Text(1, 1, 79), std::string(kMainCommands));
}

TEST(GameEditor, AnEditedPositionIsPlayedFromWithoutBookOrHistory) {
    GameRig r;
    std::filesystem::copy_file(VELMARIK_SOURCE_DIR "/data/OPENING.BOK", r.dir.Path() / "OPENING.BOK");
    r.Start();
    ASSERT_TRUE(r.program.Book.BookAvailable);
    // Refused without a black king: the editor stays open, so the lines after it still place pieces.
    ASSERT_TRUE(r.Type("e\rc\rw\rke1\rdd1\rq\rs\rke8\rq\r"));
    EXPECT_EQ(r.Text(1, 1, 79), std::string(kMainCommands));
    EXPECT_EQ(r.program.Display.ShownBoard[Sq("d1")].Kind, kQueen);
    EXPECT_EQ(r.program.Display.ShownBoard[Sq("e2")].Kind, kNone);
    EXPECT_EQ(r.program.Pos.SideToMove, kBlack);
    EXPECT_EQ(r.program.Pos.PlyCount, 0);  // no clock has run yet
    EXPECT_EQ(r.program.Book.BookPlyLimit, 0);
    // Nothing to take back; the program plays Black's king from its search, not from the book.
    ASSERT_TRUE(r.Enter("-"));
    EXPECT_EQ(r.program.Pos.SideToMove, kBlack);
    ASSERT_TRUE(r.Enter("m"));  // no pondering after the program's move
    ASSERT_TRUE(r.Enter("s"));
    EXPECT_EQ(r.program.Pos.SideToMove, kWhite);
    EXPECT_EQ(r.program.Pos.GameHistory[-1].Piece, kKing);
    EXPECT_FALSE(r.program.Game.InBook);
}

TEST(GameEditor, SavedAndLoadedPositionsRoundTripAndAHandWrittenFileLoads) {
    GameRig r;
    r.Start();
    r.PlayMoves({"e2e4"});
    ASSERT_TRUE(r.Type("e\ra\rafter.e4\rc\rl\rafter.e4\rq\r"));
    EXPECT_EQ(ReadWholeFile(r.dir.Path() / "AFTER.E4").substr(0, 30), "BLACK to play\r\nBLACK=Program\r\n");
    const Position& pos = r.program.Pos;
    EXPECT_EQ(pos.Board[Sq("e4")].Kind, kPawn);
    EXPECT_EQ(pos.Board[Sq("e2")].Kind, kNone);
    EXPECT_EQ(pos.SideToMove, kBlack);

    std::ofstream(r.dir.Path() / "mate.txt")
        << "white to play\n  white = program\n w k g 6\n\tW d b1 \n s k h8\n\n";
    ASSERT_TRUE(r.Type("e\rl\rMATE.TXT\rq\r"));
    EXPECT_TRUE(r.program.Display.BoardFlipped);
    EXPECT_EQ(pos.Board[Sq("b1")].Kind, kQueen);
    EXPECT_EQ(pos.Board[Sq("h8")].Colour, kBlack);
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Enter("s"));  // the program mates at once
    EXPECT_EQ(r.Message().substr(0, 12), "Schachmatt !");
}

TEST(GameEditor, CtrlCInTheEditorOrTheDialogEndsTheProgramThroughTheWayOut) {
    for (const char* keys : {"e\rk", "e\ra\rpos", "z\rn\r12", "z\r"}) {
        SCOPED_TRACE(keys);
        GameRig r;
        r.Start();
        r.host.Keys(keys);  // the used-up script types Ctrl+C
        r.RunToEnd();
        EXPECT_EQ(r.Log(), "\r\n");  // closed, with its first line
        EXPECT_EQ(r.program.Log.File, nullptr);
    }
}

}  // namespace
}  // namespace velmarik
