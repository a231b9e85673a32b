/*
 * Checks the game log from the text of a single line up to its life as a file. One test compares
 * formatted lines byte for byte; the others work in a fresh directory and read the file back after
 * each step. CreateGameLog has the effect of opening and starting in one call, while OpenGameLog
 * alone leaves the old content until StartGameLog empties it. Failures come back as false with the
 * path and a reason in Error, and the tests compare that text exactly.
 */
#include "files/game_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "files_fixture.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

constexpr Move kE2E4 = test::MoveOf(kPawn, "e2", "e4");
constexpr Move kE7E5 = test::MoveOf(kPawn, "e7", "e5");
constexpr Move kShortCastling = test::MoveOf(kKing, "e8", "g8", kNone, 1);
constexpr Move kKnightTakes = test::MoveOf(kKnight, "h2", "f4", kPawn);  // Sh2xf4, only the text counts here

TEST(FormatLogLine, FieldsInTheirWidths) {
    struct Case {
        const char* Name;
        LogLine Line;
        const char* Text;
    };
    // The first number counts half-moves: 2 prints as move 1 and 1999 as move 1000. Scores are
    // printed divided by 256, so -38 gives -0.15, and -32, which is exactly -0.125, gives -0.13.
    // With no player move before it, a White move goes into the left column, while a Black one
    // leaves that column blank. Widths are minimums, so a number that is too wide is printed in
    // full and may run into the one before it.
    const Case cases[] = {
        {"program plays Black",
         {2, kE2E4, kE7E5, kBlack, -38, 5, 20, 12.3},
         "  1.   Be2-e4  Be7-e5        -0.15       5/20    12.3 s\r\n"},
        {"program plays White from the start",
         {1, {}, kE2E4, kWhite, 12, 4, 20, 3.0},
         "  1.   Be2-e4                 0.05       4/20     3.0 s\r\n"},
        {"a Black move with no player move before it",
         {4, {}, kShortCastling, kBlack, 300, 7, 31, 0.4},
         "  2.            0-0           1.17       7/31     0.4 s\r\n"},
        {"a book move",
         {3, kKnightTakes, kE2E4, kWhite, 0, 0, 0, 0.0},
         "  2.   Sh2xf4  Be2-e4         0.00       0/ 0     0.0 s\r\n"},
        {"wide numbers push the rest to the right",
         {1999, kE2E4, kE7E5, kWhite, -31872, 1234, 150, 1234567.8},
         "1000.   Be2-e4  Be7-e5      -124.50     1234/1501234567.8 s\r\n"},
        {"a tie rounds away from zero",
         {2, kE2E4, kE7E5, kBlack, -32, 1, 1, 0.0},
         "  1.   Be2-e4  Be7-e5        -0.13       1/ 1     0.0 s\r\n"},
        {"a negative score keeps its sign",
         {2, kE2E4, kE7E5, kBlack, -1, 1, 1, 0.0},
         "  1.   Be2-e4  Be7-e5        -0.00       1/ 1     0.0 s\r\n"},
        {"positive tie",
         {2, kE2E4, kE7E5, kBlack, 96, 1, 1, 0.05},
         "  1.   Be2-e4  Be7-e5         0.38       1/ 1     0.1 s\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLogLine(c.Line), c.Text) << c.Name;
}

class GameLogFile : public test::TempDir {};

TEST_F(GameLogFile, CreatedWithAnEmptyLineAndEachLineWrittenThrough) {
    Put("partie.txt", "an old game\r\n");
    GameLog log;
    ASSERT_TRUE(CreateGameLog(log, PathOf("partie.txt"))) << log.Error;
    EXPECT_EQ(Get("partie.txt"), "\r\n");
    const LogLine line{2, kE2E4, kE7E5, kBlack, -38, 5, 20, 12.3};
    ASSERT_TRUE(WriteLogLine(log, line)) << log.Error;
    // Get opens the file anew, so a line still sitting in a buffer of the log would be missing
    // here.
    EXPECT_EQ(Get("partie.txt"), "\r\n" + FormatLogLine(line)) << "on the disk before the log is closed";
    CloseGameLog(log);
    // A second close has to be harmless: File stays null and Error stays empty. The path outlives
    // the close, because the refused write below still names it.
    CloseGameLog(log);
    EXPECT_EQ(log.File, nullptr);
    EXPECT_EQ(log.Error, "");
    EXPECT_FALSE(WriteLogLine(log, line));
    EXPECT_EQ(log.Error, PathOf("partie.txt") + ": nicht offen");
    EXPECT_EQ(Get("partie.txt"), "\r\n" + FormatLogLine(line));
}

// A second program started in the same folder finds the log held: it is not emptied, and the lines of
// both go into it whole, one after the other; once the first has ended, the next run empties it again.
TEST_F(GameLogFile, ALogHeldByAnotherRunningProgramIsNotEmptied) {
    GameLog first;
    ASSERT_TRUE(CreateGameLog(first, PathOf("partie.txt"))) << first.Error;
    const LogLine a{1, kE2E4, kE7E5, kWhite, 10, 3, 20, 1.5};
    const LogLine b{2, kE2E4, kE7E5, kBlack, -38, 5, 20, 12.3};
    ASSERT_TRUE(WriteLogLine(first, a)) << first.Error;
    GameLog second;
    ASSERT_TRUE(CreateGameLog(second, PathOf("partie.txt"))) << second.Error;
    EXPECT_TRUE(second.Shared);
    EXPECT_FALSE(first.Shared);
    // The writes alternate, so each program must append at the end as it is now. An offset
    // remembered from its own last write would lie before the other's line and overwrite it.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteLogLine(first, a)) << first.Error;
        ASSERT_TRUE(WriteLogLine(second, b)) << second.Error;
    }
    // The second empty line comes from the second program, which sets its lines apart from the
    // first one's instead of emptying the file.
    std::string expected = "\r\n" + FormatLogLine(a) + "\r\n";
    for (int i = 0; i < 3; ++i) expected += FormatLogLine(a) + FormatLogLine(b);
    EXPECT_EQ(Get("partie.txt"), expected);
    CloseGameLog(first);
    CloseGameLog(second);
    GameLog next;
    ASSERT_TRUE(CreateGameLog(next, PathOf("partie.txt"))) << next.Error;
    EXPECT_FALSE(next.Shared);
    EXPECT_EQ(Get("partie.txt"), "\r\n");
    CloseGameLog(next);
}

// A line that does not fit (a full disk; here a file size limit stands in for it) is left out whole; the
// lines before it stay, and the next line that fits follows them.
TEST_F(GameLogFile, ALineIsWrittenWholeOrNotAtAll) {
    GameLog log;
    ASSERT_TRUE(CreateGameLog(log, PathOf("partie.txt"))) << log.Error;
    const LogLine line{2, kE2E4, kE7E5, kBlack, -38, 5, 20, 12.3};
    ASSERT_TRUE(WriteLogLine(log, line)) << log.Error;
    const std::string written = Get("partie.txt");
    bool fitted = true;
    {
        // Twenty bytes are less than one line, so a plain write would put down a fragment before
        // it fails.
        const test::FileSizeLimit full(written.size() + 20);
        ASSERT_TRUE(full.Set);
        fitted = WriteLogLine(log, line);
    }
    EXPECT_FALSE(fitted);
    EXPECT_EQ(log.Error, PathOf("partie.txt") + ": File too large");
    EXPECT_EQ(Get("partie.txt"), written);
    ASSERT_TRUE(WriteLogLine(log, line)) << log.Error;
    EXPECT_EQ(Get("partie.txt"), written + FormatLogLine(line));
    CloseGameLog(log);
}

TEST_F(GameLogFile, ARunWithoutMovesLeavesOneEmptyLine) {
    GameLog log;
    ASSERT_TRUE(CreateGameLog(log, PathOf("partie.txt"))) << log.Error;
    CloseGameLog(log);
    EXPECT_EQ(Get("partie.txt"), "\r\n");
}

TEST_F(GameLogFile, AnOpenedLogThatNeverStartsLeavesTheLastOneAsItWas) {
    Put("partie.txt", "an old game\r\n");
    GameLog log;
    ASSERT_TRUE(OpenGameLog(log, PathOf("partie.txt"))) << log.Error;
    EXPECT_EQ(Get("partie.txt"), "an old game\r\n");
    AbandonGameLog(log);
    EXPECT_EQ(log.File, nullptr);
    EXPECT_EQ(Get("partie.txt"), "an old game\r\n");
    // Where there was none, none is left.
    ASSERT_TRUE(OpenGameLog(log, PathOf("new.txt"))) << log.Error;
    // Opening alone already creates a missing file, so abandoning has to know that and remove it
    // again.
    EXPECT_TRUE(Exists("new.txt"));
    AbandonGameLog(log);
    EXPECT_FALSE(Exists("new.txt"));
    // Started, it is the new game's log; abandoning it then changes nothing.
    ASSERT_TRUE(OpenGameLog(log, PathOf("partie.txt"))) << log.Error;
    ASSERT_TRUE(StartGameLog(log)) << log.Error;
    EXPECT_EQ(Get("partie.txt"), "\r\n");
    // After the start this call leaves the log open, so CloseGameLog is still needed.
    AbandonGameLog(log);
    EXPECT_NE(log.File, nullptr);
    CloseGameLog(log);
    EXPECT_EQ(Get("partie.txt"), "\r\n");
}

TEST_F(GameLogFile, CreationFailuresAreReported) {
    MakeDir("dir/partie.txt");
    MakeFifo("partie.txt");
    struct Case {
        std::string Path;
        const char* Reason;
    };
    // A missing folder is reported in the system's words, a wrong kind of file in the program's
    // own. The FIFO has no reader, so a plain blocking open for writing would hang here.
    const Case cases[] = {
        {PathOf("nodir/partie.txt"), "No such file or directory"},
        {PathOf("dir/partie.txt"), "keine normale Datei"},
        {PathOf("partie.txt"), "keine normale Datei"},
    };
    for (const Case& c : cases) {
        GameLog log;
        EXPECT_FALSE(CreateGameLog(log, c.Path));
        EXPECT_EQ(log.File, nullptr);
        EXPECT_EQ(log.Error, c.Path + ": " + c.Reason);
        CloseGameLog(log);
    }
}

// Writes two lines once the file may grow no more (a full disk); exit code 0 when both fail with the
// reason and the log stays usable for closing.
[[noreturn]] void WriteIntoAFullDisk(const std::string& path) {
    // With the signal ignored, a write over the limit returns EFBIG; the default action would end
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
    GameLog log;
    if (!CreateGameLog(log, path)) std::exit(2);
    // Two bytes are just the empty line that the log begins with, so nothing of a line fits. The
    // hard limit is lowered too, which an ordinary process cannot undo, so this has to run in a
    // child process.
    const rlimit limit{2, 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    const LogLine line{2, kE2E4, kE7E5, kBlack, -38, 5, 20, 12.3};
    const bool failed = !WriteLogLine(log, line) && log.Error == path + ": File too large" &&
                        !WriteLogLine(log, line) && log.File != nullptr;
    CloseGameLog(log);
    std::exit(failed && log.File == nullptr ? 0 : 1);
}

TEST_F(GameLogFile, AWriteErrorFailsThatLineOnly) {
    EXPECT_EXIT(WriteIntoAFullDisk(PathOf("partie.txt")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Get("partie.txt"), "\r\n");
}

}  // namespace
}  // namespace velmarik
