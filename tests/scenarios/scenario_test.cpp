// The whole program as RunGame runs it on the scripted host, in a fresh working directory: the start
// screen, the ways out, the game log, and the book's answers.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace velmarik {
namespace {

// RunGame on the scripted host; the player's keys end with the script (Ctrl-C). The program answers
// with Multi on and "Spiel", so that it does not ponder on a script that has ended.
struct ProgramRun {
    int Go() { return RunGame(p, host, options); }
    std::string Text(int row, int from = 1, int to = kScreenColumns) const {
        return ScreenText(p, row, from, to);
    }
    std::string Log() const { return ReadWholeFile(dir.Path() / kGameLogName); }
    void WriteBook(std::string_view bytes) {
        std::ofstream(dir.Path() / "OPENING.BOK", std::ios::binary) << bytes;
    }

    ScratchDirectory dir;
    Platform p;
    GameHost host;
    GameOptions options{.ExecutablePath = {}, .BookSeed = 1, .BookPath = "OPENING.BOK"};
};

TEST(Scenario, TheStartScreen) {
    ProgramRun r;
    EXPECT_EQ(r.Go(), 0);  // the script's end types Ctrl-C at the first prompt
    EXPECT_EQ(r.Text(1), "n=neu   z=zeit   e=edit   s=spiel   t=ton   i=info   a=auto   m=multi   q=ende  ");
    EXPECT_EQ(r.Text(3, 51, 71), " Velmarik 5.01/Sel. 0");
    EXPECT_EQ(r.Text(5, 53, 69), "Wei\xE1   :  00 : 00");
    EXPECT_EQ(r.Text(6, 53, 69), "Schwarz:  00 : 00");
    EXPECT_EQ(r.Text(17, 50, 54), " Zug:");
    EXPECT_EQ(r.Text(18, 50, 70), std::string(21, ' '));
    EXPECT_EQ(r.Text(15, 51, 69), std::string(19, ' '));  // no move listed
    EXPECT_EQ(r.Log(), "\r\n");                           // the log holds its empty first line
    EXPECT_EQ(r.p.Screen.CursorColumn, 1);
    EXPECT_EQ(r.p.Screen.CursorRow, 25);
}

TEST(Scenario, QuitRestoresTheScreenAndClosesTheLog) {
    struct Case {
        const char* Word;
        bool WhileThinking;
    };
    for (const Case c : {Case{"q", false}, Case{"quit", false}, Case{"QU", true}}) {
        ProgramRun r;
        r.host.Keys("m").Enter().Keys("e2e4").Keys("m").Enter();  // Multi on and off: no answer yet
        const std::string word = c.Word;
        if (c.WhileThinking) r.host.Keys("s").Enter();
        // Typed while the program thinks, the first key arrives during its search and stops it.
        r.host.Keys(word.substr(0, 1));
        if (c.WhileThinking) r.host.WhileBusy();
        r.host.Keys(word.substr(1));
        if (word.size() < 4) r.host.Enter();  // four characters end an entry by themselves
        EXPECT_EQ(r.Go(), 0) << c.Word;
        for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(r.Text(row), std::string(80, ' ')) << c.Word;
        EXPECT_EQ(r.p.Screen.CursorColumn, 1);
        EXPECT_EQ(r.p.Screen.CursorRow, 25);
        EXPECT_EQ(r.Log(), "\r\n") << c.Word;
        EXPECT_TRUE(r.host.Exhausted()) << c.Word;
    }
}

TEST(Scenario, CtrlBreakEndsTheProgram) {
    ProgramRun r;
    r.host.Keys("e2").CtrlBreak();
    EXPECT_EQ(r.Go(), 0);
    EXPECT_TRUE(r.host.Exhausted());
    EXPECT_EQ(r.Log(), "\r\n");
}

TEST(Scenario, ALogThatCannotBeCreatedEndsTheProgramBeforeTheScreenIsUsed) {
    ProgramRun r;
    std::filesystem::create_directory(r.dir.Path() / kGameLogName);
    const TextScreen untouched = r.p.Screen;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(r.Go(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(kGameLogName), std::string::npos) << said;
    EXPECT_EQ(r.p.Screen.Cells, untouched.Cells);
    EXPECT_EQ(r.host.IdleCalls(), 0);
}

TEST(Scenario, ALogCreatedBeforeTheHostStartedIsTakenOverAndClosed) {
    ProgramRun r;
    GameLog log;
    std::string error;
    ASSERT_TRUE(CreateGameLogForRun(log, error)) << error;
    r.options.Log = &log;
    r.WriteBook("\xFF\x41\x83\x83");
    r.host.Keys("e2e4");
    EXPECT_EQ(r.Go(), 0);
    EXPECT_EQ(log.File, nullptr);  // the program owned it and closed it
    EXPECT_EQ(r.Log(), "\r\n  1.   Be2-e4  Be7-e5         0.00       0/ 0     0.0 s\r\n");
}

TEST(Scenario, TheBookAnswersAndTheLogSaysSo) {
    ProgramRun r;
    r.WriteBook("\xFF\x41\x83\x83");  // 1. e4 e5 and 1. d4
    r.host.Keys("e2e4");
    EXPECT_EQ(r.Go(), 0);
    EXPECT_EQ(r.Text(15, 51, 69), "Be2-e4  001  Be7-e5");
    EXPECT_EQ(r.Text(21, 3, 13), "opening.bok");
    EXPECT_EQ(r.Log(), "\r\n  1.   Be2-e4  Be7-e5         0.00       0/ 0     0.0 s\r\n");
}

TEST(Scenario, TheProgramPlayingWhiteFromTheBookLogsItsMoveAlone) {
    ProgramRun r;
    r.WriteBook("\xFF\x41\x83\x83");
    r.options.BookSeed = 0;
    r.host.Keys("s").Enter();
    EXPECT_EQ(r.Go(), 0);
    const std::string log = r.Log();
    EXPECT_EQ(log, "\r\n  1.   Be2-e4                 0.00       0/ 0     0.0 s\r\n");
}

TEST(Scenario, ABookMoveThatIsNoMoveHereMakesTheProgramSearch) {
    ProgramRun r;
    r.WriteBook("\xFF\xBE");  // White's only first move has index 62: the position has 20 moves
    r.host.Keys("m").Enter().Keys("s").Enter();
    EXPECT_EQ(r.Go(), 0);
    const std::string log = r.Log();
    EXPECT_NE(log.find("  1.   "), std::string::npos) << log;
    EXPECT_EQ(log.find(" 0/ 0"), std::string::npos) << log;  // searched
    EXPECT_NE(r.Text(21, 3, 13), "opening.bok");
}

TEST(Scenario, ABookThatTurnsOutUnreadableIsShownAndTheProgramSearches) {
    ProgramRun r;
    r.WriteBook("\xFF\x41");  // 1. e4 with replies that the file does not hold
    r.host.Keys("m").Enter().Keys("e2e4").Keys("s").Enter();
    EXPECT_EQ(r.Go(), 0);
    EXPECT_EQ(r.Text(18, 51, 62), "OPENING.BOK:") << r.Text(18);
    EXPECT_EQ(r.Text(18, 79, 79), r.Text(17, 79, 79));  // the frame is kept
    const std::string log = r.Log();
    EXPECT_EQ(log.find(" 0/ 0"), std::string::npos) << log;  // the answer came from a search
    EXPECT_NE(log.find("  1.   Be2-e4"), std::string::npos) << log << r.Text(18);
}

}  // namespace
}  // namespace velmarik
