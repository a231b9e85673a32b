/*
 * Checks the way of a game into PGN text, into a shared file and back out through the reader.
 * StartPgnGame, AddPgnMove, SetPgnResult and TakeBackPgnMove change a record in memory only, and
 * FlushPgnRecord then brings the file into line with it, so the file tests mostly compare the file
 * with PgnText of the same record. The reader tests feed CheckPgn written text and look at the
 * moves, clocks, positions and first fault of each game. The last test joins both halves with
 * random games and has pgn-extract confirm the positions.
 */
#include "files/pgn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "files/pgn_reader.h"
#include "files_fixture.h"
#include "rules/fen.h"
#include "rules/rules.h"
#include "rules/san.h"
#include "tests/support.h"

namespace velmarik {
namespace {

// The first `count` fields of a FEN or EPD line.
std::string FirstFields(const std::string& fen, int count) {
    std::size_t end = 0;
    // Each round moves on to the next blank, so for "a b c" and a count of 2 the end goes to 1,
    // then 3, and "a b" is returned. The test for npos stops the search when there are fewer
    // fields; otherwise npos + 1 would wrap to 0 and the search would start again from the front.
    // The whole line is returned in that case.
    for (int i = 0; i < count && end != std::string::npos; ++i) end = fen.find(' ', end + 1);
    return fen.substr(0, end);
}

// An empty FEN means the usual starting position. The date is fixed, so that the texts can be
// compared exactly.
PgnGameStart Start(std::string fen = "") {
    return {std::move(fen), kPgnPlayer, kPgnProgram, "1/10", "2026.12.22", "?"};
}

TEST(PgnText, TagsMovesAndResult) {
    PgnRecord record;
    StartPgnGame(record, Start());
    for (const char* san : {"e4", "e5", "Nf3", "Nc6", "Bb5"}) AddPgnMove(record, san);
    EXPECT_EQ(PgnText(record),
              "[Event \"Velmarik game\"]\n[Site \"?\"]\n[Date \"2026.12.22\"]\n[Round \"-\"]\n"
              "[White \"Player\"]\n[Black \"Velmarik\"]\n[Result \"*\"]\n[TimeControl \"1/10\"]\n\n"
              "1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n");
    SetPgnResult(record, "1-0");
    EXPECT_NE(PgnText(record).find("[Result \"1-0\"]\n"), std::string::npos);
    EXPECT_EQ(PgnText(record).substr(PgnText(record).size() - 8), "Bb5 1-0\n");
    // Taking back reopens the game.
    TakeBackPgnMove(record);
    // The result set above is gone as well and "*" is back. The number "3." disappears together
    // with the White move that it introduced.
    EXPECT_EQ(PgnText(record).substr(PgnText(record).size() - 17), " e5 2. Nf3 Nc6 *\n");
}

TEST(PgnText, EachMoveCarriesTheMoversClock) {
    PgnRecord record;
    StartPgnGame(record, Start());
    AddPgnMove(record, "e4", 0.0);
    AddPgnMove(record, "e5", 65.9);  // whole seconds, as the clocks count them
    AddPgnMove(record, "Nf3");       // a time that is not known
    // This is 39547 seconds, which comes out as 10:59:07. The hours have no leading zero and may
    // take two digits.
    AddPgnMove(record, "Nc6", 36000 + 59 * 60 + 7);
    EXPECT_EQ(PgnText(record).substr(PgnText(record).find("\n\n") + 2),
              "1. e4 {[%clk 0:00:00]} e5 {[%clk 0:01:05]} 2. Nf3 Nc6 {[%clk 10:59:07]} *\n");
    // The clock is dropped together with its move, and the clock before it stays with e5.
    TakeBackPgnMove(record);
    EXPECT_EQ(PgnText(record).substr(PgnText(record).size() - 29), "e5 {[%clk 0:01:05]} 2. Nf3 *\n");
    EXPECT_EQ(PgnClockText(3599), "0:59:59");
    // A clock that has run below zero is shown as zero, since the notation has no sign.
    EXPECT_EQ(PgnClockText(-3), "0:00:00");
}

TEST(PgnText, FromAPositionWithBlackToMove) {
    PgnRecord record;
    // Numbering goes on from the move number in the FEN. Because Black moves first, the text opens
    // with "30..." and White's reply gets 31.
    StartPgnGame(record, Start("4k3/8/8/8/8/8/4P3/4K3 b - - 0 30"));
    for (const char* san : {"Kd7", "e4", "Ke6"}) AddPgnMove(record, san);
    const std::string text = PgnText(record);
    EXPECT_NE(
        text.find("[TimeControl \"1/10\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n"),
        std::string::npos);
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), "30... Kd7 31. e4 Ke6 *\n");
}

TEST(PgnText, LinesStayUnderEightyCharactersAndTagValuesAreQuoted) {
    PgnRecord record;
    PgnGameStart start = Start();
    start.Site = "a \"quoted\" \\ site";
    StartPgnGame(record, start);
    // These moves could not be played; the record takes the notation as given and does not check
    // it. The mixed lengths make the line breaks fall at different places in a move pair.
    for (int i = 0; i < 300; ++i) AddPgnMove(record, i % 3 == 0 ? "Nxe5+" : "exd8=Q#");
    const std::string text = PgnText(record);
    EXPECT_NE(text.find("[Site \"a \\\"quoted\\\" \\\\ site\"]\n"), std::string::npos);
    std::istringstream lines(text.substr(text.find("\n\n") + 2));
    std::string line;
    std::string joined;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.back(), ' ');
        // Joining the lines with one blank must give back the running text, which shows that lines
        // break only between words and that no word is lost.
        joined += (joined.empty() ? "" : " ") + line;
        ++count;
    }
    // Guards against a text that is one short line or none, for which the loop would prove little.
    EXPECT_GT(count, 20);
    EXPECT_EQ(joined.substr(0, 30), "1. Nxe5+ exd8=Q# 2. exd8=Q# Nx");
    // 300 half-moves make 150 full moves, and the last two, i = 298 and 299, both leave a
    // remainder other than 0 by 3.
    EXPECT_EQ(joined.substr(joined.size() - 22), "150. exd8=Q# exd8=Q# *");
}

class PgnFile : public test::TempDir {
  protected:
    PgnRecord Record() {
        PgnRecord record;
        record.Path = PathOf("partie.pgn");
        return record;
    }
};

TEST_F(PgnFile, TheGameIsRewrittenInPlaceAfterWhatWasThere) {
    // With no end of line here, two line feeds are needed before the game: one ends the old line,
    // the other makes the blank line. Further down the text before the new game already ends in a
    // line feed, so one is enough.
    const std::string before = "[Event \"old\"]\n\n1. d4 *";  // no end of line
    Put("partie.pgn", before);
    PgnRecord record = Record();
    StartPgnGame(record, Start());
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), before) << "a game without moves is not written";
    AddPgnMove(record, "e4");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), before + "\n\n" + PgnText(record));
    AddPgnMove(record, "e5");
    AddPgnMove(record, "Qh5");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    // The game is now shorter than what stands in the file, so writing over it is not enough; the
    // rest of the old text has to be cut off.
    TakeBackPgnMove(record);
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), before + "\n\n" + PgnText(record)) << "the longer text is cut back";
    const std::string first = Get("partie.pgn");

    // A new game goes after the last one, parted by one blank line.
    StartPgnGame(record, Start("4k3/8/8/8/8/8/4P3/4K3 b - - 0 30"));
    AddPgnMove(record, "Kd7");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), first + "\n" + PgnText(record));
    // All its moves taken back: the game leaves the file.
    TakeBackPgnMove(record);
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    // The blank line that parted the two games must go too, or the file would grow with each game
    // that is started and taken back.
    EXPECT_EQ(Get("partie.pgn"), first);
    // A result without moves (a position that is already mate) is a game.
    SetPgnResult(record, "1/2-1/2");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), first + "\n" + PgnText(record));
}

TEST_F(PgnFile, AFileCutShortElsewhereGetsTheGameAtItsNewEnd) {
    // The first flush puts the game behind 500 line feeds. After the file is emptied, that place
    // lies far beyond its end, and a write there would leave a gap of zero bytes before the game.
    Put("partie.pgn", std::string(500, '\n'));
    PgnRecord record = Record();
    StartPgnGame(record, Start());
    AddPgnMove(record, "e4");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    Put("partie.pgn", "");
    AddPgnMove(record, "e5");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), PgnText(record));
}

// Both records live in this one process and share nothing but the file, so each has to find its
// own game there again after the other has changed it.
TEST_F(PgnFile, TwoProgramsRecordingIntoOneFileKeepOneCopyOfEachGame) {
    PgnRecord mine = Record();
    StartPgnGame(mine, Start());
    PgnRecord other = Record();
    StartPgnGame(other, Start());
    // The two play in turn, each writing its game after every move.
    const char* moves[] = {"e4", "d4", "e5", "d5", "Nf3", "c4", "Nc6", "e6"};
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        PgnRecord& record = i % 2 == 0 ? mine : other;
        AddPgnMove(record, moves[i]);
        ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
        if (i == 0) continue;  // the other has no move yet
        const std::string text = Get("partie.pgn");
        // The order of the two games is left open, since a game that grows may change places with
        // the other. The size check then rules out a stale copy or extra blank lines.
        EXPECT_NE(text.find(PgnText(mine)), std::string::npos) << text;
        EXPECT_NE(text.find(PgnText(other)), std::string::npos) << text;
        EXPECT_EQ(text.size(), PgnText(mine).size() + PgnText(other).size() + 1) << text;  // one blank line
    }
    // A game changed by hand stays as it is; the game goes on at the end.
    std::string text = Get("partie.pgn");
    // The program's own game no longer reads as it was last written, so it cannot be recognised.
    // Replacing it would destroy the user's edit, and the record therefore writes the whole game
    // again at the end.
    text.replace(text.find("1. e4"), 5, "1. c4");
    Put("partie.pgn", text);
    AddPgnMove(mine, "Nc3");
    ASSERT_TRUE(FlushPgnRecord(mine)) << mine.Error;
    EXPECT_EQ(Get("partie.pgn").substr(0, text.size()), text);
    EXPECT_EQ(Get("partie.pgn").substr(text.size()), "\n" + PgnText(mine));
}

TEST_F(PgnFile, AGameHeldByAnotherProgramIsWrittenOnceItIsFree) {
    PgnRecord record = Record();
    StartPgnGame(record, Start());
    AddPgnMove(record, "e4");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    // A lock taken with flock belongs to the open file, not to the process, so this second open
    // stands in for another program although it is made by the test itself.
    const int held = open(PathOf("partie.pgn").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    AddPgnMove(record, "e5");
    EXPECT_FALSE(FlushPgnRecord(record));
    EXPECT_EQ(record.Error, PathOf("partie.pgn") + ": in Gebrauch");
    // Closing the only descriptor of this open file releases the lock. The move that could not be
    // written has stayed in the record, so the next flush brings e5 and Nf3 together.
    close(held);
    AddPgnMove(record, "Nf3");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    EXPECT_EQ(Get("partie.pgn"), PgnText(record));
}

// A write cut short by a file size limit leaves the file as it was; another program's game written behind
// the game meanwhile stays when the limit is lifted and the game goes on.
TEST_F(PgnFile, AWriteCutShortLeavesNothingThatCostsAnotherGame) {
    PgnRecord mine = Record();
    StartPgnGame(mine, Start());
    for (const char* san : {"e4", "e5", "Nf3", "Nc6"}) AddPgnMove(mine, san);
    ASSERT_TRUE(FlushPgnRecord(mine)) << mine.Error;
    const std::string written = Get("partie.pgn");

    bool flushed = true;
    {
        // The added move takes more than the three bytes that are left, so the new text cannot be
        // completed in place.
        const test::FileSizeLimit full(written.size() + 3);
        ASSERT_TRUE(full.Set);
        AddPgnMove(mine, "Bb5");
        // The result is kept in a variable, so that it is checked after the block has lifted the
        // limit, which holds for the whole process. It starts as true, so a flush that was not
        // reached cannot look like the expected failure.
        flushed = FlushPgnRecord(mine);
    }
    EXPECT_FALSE(flushed);
    EXPECT_EQ(mine.Error, PathOf("partie.pgn") + ": File too large");
    EXPECT_EQ(Get("partie.pgn"), written) << "the part that fitted is taken back";

    PgnRecord other = Record();
    StartPgnGame(other, Start());
    for (const char* san : {"d4", "d5", "c4"}) AddPgnMove(other, san);
    // The other game now stands directly behind the shorter text of the first one. Had a fragment
    // been left there, or had the first record believed its failed text to be in the file, its
    // next write could hit this game.
    ASSERT_TRUE(FlushPgnRecord(other)) << other.Error;
    AddPgnMove(mine, "a6");
    ASSERT_TRUE(FlushPgnRecord(mine)) << mine.Error;
    // The first game goes on behind the other and holds both Bb5, whose write failed, and a6.
    EXPECT_EQ(Get("partie.pgn"), PgnText(other) + "\n" + PgnText(mine));
}

// The file is replaced whole when a change does not fit in place, so a link of the user's to the file
// stays a link, and the file keeps its mode.
TEST_F(PgnFile, AReplacedFileKeepsItsLinkAndMode) {
    Put("games.pgn", "");
    // The unusual mode is there to be noticed: a replacement made with common default rights would
    // be readable by others.
    ASSERT_EQ(chmod(PathOf("games.pgn").c_str(), 0600), 0);
    ASSERT_EQ(symlink(PathOf("games.pgn").c_str(), PathOf("partie.pgn").c_str()), 0);
    PgnRecord mine = Record();
    StartPgnGame(mine, Start());
    PgnRecord other = Record();
    // Both records name the link, not the file behind it, so a replacement has to happen at the
    // target. Renaming a new file over the link's own name would turn the link into a regular
    // file.
    StartPgnGame(other, Start());
    AddPgnMove(mine, "e4");
    ASSERT_TRUE(FlushPgnRecord(mine)) << mine.Error;
    AddPgnMove(other, "d4");
    ASSERT_TRUE(FlushPgnRecord(other)) << other.Error;
    // Moving the other game up into this one's place is more than one page can take.
    for (int i = 0; i < 40; ++i) AddPgnMove(other, i % 2 == 0 ? "Nf3" : "Ng1");
    ASSERT_TRUE(FlushPgnRecord(other)) << other.Error;
    AddPgnMove(mine, "e5");
    ASSERT_TRUE(FlushPgnRecord(mine)) << mine.Error;
    EXPECT_EQ(Get("games.pgn"), PgnText(other) + "\n" + PgnText(mine));
    struct stat info {};
    // lstat looks at the link itself, while stat below looks at the file with the games.
    ASSERT_EQ(lstat(PathOf("partie.pgn").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(PathOf("games.pgn").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Two entries are expected, games.pgn and the link to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()),
              2)
        << "no new file is left behind";
}

TEST_F(PgnFile, AFileThatCannotBeWrittenIsReportedAndTheRecordKept) {
    MakeDir("partie.pgn");
    PgnRecord record = Record();
    StartPgnGame(record, Start());
    AddPgnMove(record, "e4");
    EXPECT_FALSE(FlushPgnRecord(record));
    EXPECT_EQ(record.Error, PathOf("partie.pgn") + ": keine normale Datei");
    // Only the path changes; the record with its move is used again, which shows that a failed
    // flush does not spoil it.
    record.Path = PathOf("nodir/partie.pgn");
    EXPECT_FALSE(FlushPgnRecord(record));
    EXPECT_EQ(record.Error, PathOf("nodir/partie.pgn") + ": No such file or directory");
    // Once the file can be written again the whole game is there.
    record.Path = PathOf("again.pgn");
    AddPgnMove(record, "e5");
    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
    // A successful flush clears the reason left by the failures before it.
    EXPECT_EQ(record.Error, "");
    EXPECT_EQ(Get("again.pgn"), PgnText(record));
}

TEST(PgnTags, TimeControlValues) {
    // The average is multiplied by the number of moves in each period: 10 seconds give 400 for 40
    // moves and 200 for 20. A value of 0 means that there is nothing to state, so the tag gets
    // "?".
    EXPECT_EQ(PgnAveragePerMove(10), "40/400:20/200");
    EXPECT_EQ(PgnAveragePerMove(2.5), "40/100:20/50");
    EXPECT_EQ(PgnAveragePerMove(0), "?");
    EXPECT_EQ(PgnWholeGame(1800), "1800");
    EXPECT_EQ(PgnWholeGame(-1), "?");
    // Only the length is checked, ten characters as in "2026.12.22".
    EXPECT_EQ(PgnDate(0).size(), 10u);
}

TEST(PgnTags, ResultOfThePositionAfterAMove) {
    struct Case {
        const char* Fen;
        std::vector<const char*> Moves;
        const char* Result;
    };
    // The first two games end in mate and the third in stalemate. In the knight games the starting
    // position stands on the board at plies 0, 4 and 8, so eight moves make the third occurrence
    // and a draw. One move less leaves each position at two occurrences at most, and the game goes
    // on.
    const Case cases[] = {
        {"", {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1"},
        {"k7/8/1K6/8/8/8/8/3Q4 w - - 0 1", {"d1d8"}, "1-0"},
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", {"c1c7"}, "1/2-1/2"},  // stalemate
        {"", {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, "1/2-1/2"},
        {"", {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}, "*"},
        {"k7/8/1K6/8/8/8/8/3Q4 w - - 0 1", {"d1d2"}, "*"},
    };
    for (const Case& c : cases) {
        Position pos = test::FromFen(c.Fen[0] != '\0' ? std::string_view(c.Fen) : kStartFen);
        for (const char* move : c.Moves) test::Play(pos, move);
        const std::string fen = ToFen(pos);
        EXPECT_EQ(PgnResultOf(pos), c.Result) << c.Fen << " " << c.Moves.back();
        // Finding the result must leave the position as it was, since the game may go on from it.
        EXPECT_EQ(ToFen(pos), fen);
    }
}

// Replaying text: the position after each move, and the first fault of each game.
TEST(CheckPgn, UnderstandsTheNotationAroundTheMoves) {
    const std::vector<PgnGameCheck> games = CheckPgn(
        "% an escaped line with 1. Qh4\n"
        "[Event \"a\"]\n[Result \"1-0\"]\n\n"
        "1. e4 {a comment with ) and 2. Qh4} e5 $1 2.Nf3 (2. f4 exf4 (2... d5) {x}) 2... Nc6 ; a rest { of "
        "line\n"
        "3. Bb5!? a6 4. Ba4 Nf6 5. O-O 1-0\n"
        "\n[Event \"b\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n30... Kd7 31. e4 *\n"
        "1. d4 d5 1/2-1/2\n");
    // The third game has no tags; only the result of the second one tells the reader that a new
    // game begins.
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].Error, "");
    // Nine half-moves belong to the game itself. The moves in comments, in the nested variations
    // and on the escaped line must not be counted or played.
    EXPECT_EQ(games[0].Plies, 9);
    EXPECT_EQ(games[0].Result, "1-0");
    // The two move counters at the end of the FEN are left out of this comparison.
    EXPECT_EQ(FirstFields(games[0].FinalFen, 4),
              "r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -");
    EXPECT_EQ(games[1].Error, "");
    EXPECT_EQ(games[1].FinalFen, "8/3k4/8/8/4P3/8/8/4K3 b - e3 0 31");
    // There is one position for each move played, and the starting position is not among them.
    EXPECT_EQ(games[1].Fens.size(), 2u);
    EXPECT_EQ(games[2].Number, 3);
    EXPECT_EQ(games[2].Error, "");
    EXPECT_EQ(games[2].Result, "1/2-1/2");
}

TEST(CheckPgn, ReportsTheFirstFaultOfEachGame) {
    struct Case {
        const char* Text;
        const char* Error;
        int Plies;
    };
    // Plies counts the moves that could be played before the fault. After four full moves a fault
    // in White's fifth is "move 5" with 8 plies, while a fault in Black's reply is marked with
    // dots, as in "move 1..." after one ply.
    const Case cases[] = {
        {"1. e4 e5 2. Qh4 Qh4 *", "move 2: 'Qh4' names no legal move", 2},
        {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 5. Qxf7 *", "move 5: 'Qxf7' names no legal move", 8},
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. O-O-O *", "move 4: 'O-O-O' is no legal castling here", 6},
        {"1. e4 zz9 *", "move 1...: 'zz9' is unreadable", 1},
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *", "bad FEN tag: ", 0},
        {"1. e4 e5", "no result at the end of the game", 2},
        {"[Result \"1-0\"]\n1. e4 e5 0-1", "the game ends in 0-1 but its Result tag says 1-0", 2},
        {"1. e4 { unended", "a comment without its '}'", 1},
        {"1. e4 (1. d4 *", "a variation without its ')'", 1},
        {"1. e4 ) e5 *", "a ')' without its '('", 1},
        {"[Event \"x\"\n1. e4 *", "unreadable tag: [Event \"x\"", 0},
        // What the file holds is shown as text fit for a terminal line: no control bytes, no endless line.
        {"[Ev\x1b[2Jent \"x\"]\n1. e4 *", "unreadable tag: [Ev?[2Jent \"x\"]", 0},
        {"1. e4 e\x07 *", "move 1...: 'e?' is unreadable", 1},
    };
    for (const Case& c : cases) {
        const std::vector<PgnGameCheck> games = CheckPgn(c.Text);
        ASSERT_EQ(games.size(), 1u) << c.Text;
        // Only the beginning is compared, because a message may go on with details, as the one
        // about the FEN tag does.
        EXPECT_EQ(games[0].Error.substr(0, std::string(c.Error).size()), c.Error) << c.Text;
        EXPECT_EQ(games[0].Plies, c.Plies) << c.Text;
    }
    // A fault ends the check of its game only.
    const std::vector<PgnGameCheck> games = CheckPgn("1. e4 e4 2. d4 *\n\n1. d4 d5 *\n[Event \"x\"]\n1. c4");
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].Error, "move 1...: 'e4' names no legal move");
    EXPECT_EQ(games[1].Error, "");
    EXPECT_EQ(games[2].Error, "no result at the end of the game");
    EXPECT_TRUE(CheckPgn("").empty());
    EXPECT_TRUE(CheckPgn(" \n% only an escape\n").empty());
    // The broken tag is 301 characters long, so the message has to shorten what it quotes.
    EXPECT_LE(CheckPgn("[" + std::string(300, 'x') + "\n1. e4 *")[0].Error.size(), 123u);
}

TEST(CheckPgn, KeepsTheMovesClocksTagsAndPlaceOfEachGame) {
    const std::string first =
        "[Event \"a\"]\n[White \"X\"]\n\n1. e4 {[%clk 0:01:02]} e5 {a remark} {[%clk 1:00:00.5]}";
    const std::string second =
        "{before} 1. d4 $1 {[%clk 0:00:09]} (1. c4 {[%clk 0:09:09]}) d5 {[%clk 0:0:1]} *";
    const std::string text = "; a line\n" + first + " 2. Nf3 *\n\n" + second + "\n";
    const std::vector<PgnGameCheck> games = CheckPgn(text);
    ASSERT_EQ(games.size(), 2u);
    using Clocks = std::vector<std::optional<double>>;
    // 0:01:02 is 62 seconds, and 1:00:00.5 keeps its fraction. The second clock is found although
    // a remark stands between it and the move. Nf3 has none and still gets an entry, so clocks and
    // moves can be matched by index.
    EXPECT_EQ(games[0].Clocks, (Clocks{62.0, 3600.5, std::nullopt}));
    // A clock inside a variation is the variation's; a malformed one is a remark like any other.
    EXPECT_EQ(games[1].Clocks, (Clocks{9.0, std::nullopt}));
    ASSERT_EQ(games[0].Moves.size(), 3u);
    EXPECT_EQ(games[0].Moves[0].From, test::Sq("e2"));
    EXPECT_EQ(PgnTagValue(games[0], "White"), "X");
    EXPECT_EQ(PgnTagValue(games[0], "Black"), "");
    // Begin and End enclose just the game: the line comment before it and the blank line after it
    // stay outside. The second game starts at the comment before its first move.
    EXPECT_EQ(text.substr(games[0].Begin, games[0].End - games[0].Begin), first + " 2. Nf3 *");
    EXPECT_EQ(text.substr(games[1].Begin, games[1].End - games[1].Begin), second);
    // A game without a result ends where the next one's tags begin.
    const std::string open = "1. e4 e5 {[%clk 0:00:03]}\n\n";
    const std::vector<PgnGameCheck> two = CheckPgn(open + "[Event \"b\"]\n1. d4 *");
    ASSERT_EQ(two.size(), 2u);
    // The two line feeds behind the last comment do not belong to the open game.
    EXPECT_EQ(two[0].End, open.size() - 2);
    EXPECT_EQ(two[1].Begin, open.size());
    EXPECT_EQ(PgnClockOfComment("{[%clk  12:34:56 ]}"), 12 * 3600 + 34 * 60 + 56.0);
    // Refused are 60 minutes, a minute of one digit, a missing hour, a missing bracket and a
    // comment without the clock mark.
    for (const char* bad :
         {"{[%clk 1:60:00]}", "{[%clk 1:2:03]}", "{[%clk :00:00]}", "{[%clk 1:00:00}", "{clk}"})
        EXPECT_EQ(PgnClockOfComment(bad), std::nullopt) << bad;
}

TEST(CheckPgn, GamesCanBeTakenOneAtATimeWithoutTheirPositions) {
    int seen = 0;
    // The second argument, false, asks for no positions, so Fens stays empty even for moves that
    // were replayed. The games arrive in the order of the text, and the faulty second one is
    // handed over like the first.
    CheckPgnGames("1. e4 e5 *\n\n1. d4 zz *", false, [&seen](PgnGameCheck&& game) {
        ++seen;
        EXPECT_EQ(game.Number, seen);
        EXPECT_TRUE(game.Fens.empty());
        EXPECT_EQ(game.Error.empty(), seen == 1);
    });
    EXPECT_EQ(seen, 2);
}

// Games of random legal moves, recorded as the game does: SAN before each move, the file brought up to
// date after each change, take-backs, new games from FEN. Then read back by our own reader, by
// `velmarik pgn` and by pgn-extract.
class PgnRoundTrip : public test::TempDir {};

struct PlayedGame {
    std::string StartFen;
    std::vector<std::string> Fens;              // after each move that stayed in the game
    std::vector<std::optional<double>> Clocks;  // whole seconds, as the record keeps them
};

TEST_F(PgnRoundTrip, RecordedGamesReplayToTheSamePositions) {
    PgnRecord record;
    record.Path = PathOf("partie.pgn");
    std::vector<PlayedGame> played;
    std::uint32_t seed = 12345;
    const auto random = [&seed](int n) {
        // A small generator with a fixed start gives the same games on each run. Its low bits
        // repeat after short periods, so the number is taken from the upper half. Overflow of the
        // unsigned seed simply wraps.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    const char* starts[] = {
        "",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2P5/8/8/8/k7/8/K6R b - - 0 40",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "",
    };
    for (const char* fen : starts) {
        Position pos;
        std::string error;
        ASSERT_TRUE(SetFromFen(pos, fen[0] != '\0' ? std::string_view(fen) : kStartFen, error)) << error;
        StartPgnGame(record, Start(fen));
        PlayedGame game{fen, {}, {}};
        MoveBuffer moves;
        // At most 260 rounds are played, so a game may stop unfinished and then keeps the result
        // "*". Rounds with a take-back count as well, so ply is not the number of moves in the
        // game.
        for (int ply = 0; ply < 260; ++ply) {
            const int count = GenerateLegalMoves(pos, moves);
            if (count == 0) {
                // No legal move and no check is stalemate. Otherwise the side to move is mated and
                // the other side wins.
                SetPgnResult(record, !InCheck(pos) ? "1/2-1/2" : pos.SideToMove == kWhite ? "0-1" : "1-0");
                ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
                break;
            }
            // Now and then a take-back of one to three moves, as the player may ask for.
            if (ply % 37 == 36) {
                // Position, record, Fens and Clocks each lose one entry per step, since they are
                // compared by index later. The loop stops early when the game has no moves left,
                // and the flush in each step makes the file follow every shorter text.
                for (int k = random(3) + 1; k > 0 && !game.Fens.empty(); --k) {
                    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
                    TakeBackPgnMove(record);
                    game.Fens.pop_back();
                    game.Clocks.pop_back();
                    ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
                }
                continue;
            }
            const Move move = moves[random(count)];
            // Clocks past the hour, and now and then a move without one.
            const std::optional<double> clock =
                ply % 11 == 5 ? std::nullopt : std::optional<double>(ply * 61.75);
            // The notation depends on the position before the move, on which pieces could also
            // reach the square for instance, so it is made before the move is played.
            AddPgnMove(record, ToSan(pos, move), clock);
            PlayAndCommitMove(pos, move);
            game.Fens.push_back(ToFen(pos));
            // The text holds whole seconds, so 61.75 is read back as 61.
            game.Clocks.push_back(clock ? std::optional<double>(std::floor(*clock)) : std::nullopt);
            ASSERT_TRUE(FlushPgnRecord(record)) << record.Error;
        }
        played.push_back(game);
    }

    const std::string text = Get("partie.pgn");
    const std::vector<PgnGameCheck> games = CheckPgn(text);
    ASSERT_EQ(games.size(), played.size());
    for (std::size_t g = 0; g < games.size(); ++g) {
        SCOPED_TRACE("game " + std::to_string(g + 1));
        EXPECT_EQ(games[g].Error, "");
        // Whole FENs are compared here, with castling rights, en passant square and both counters.
        EXPECT_EQ(games[g].Fens, played[g].Fens);
        EXPECT_EQ(games[g].Clocks, played[g].Clocks);
    }

    const std::string pgn = PathOf("partie.pgn");
    EXPECT_EQ(
        std::system((std::string(VELMARIK_BINARY) + " pgn " + pgn + " >" + PathOf("check.txt")).c_str()), 0)
        << Get("check.txt");

    // pgn-extract reads the file without a word and reaches the same positions.
    const std::string log = PathOf("extract.log");
    const std::string epd = PathOf("positions.epd");
    ASSERT_EQ(std::system((std::string(PGN_EXTRACT) + " -s -r -l" + log + " " + pgn).c_str()), 0);
    EXPECT_EQ(Get("extract.log"), "");
    // Its own copy of the games keeps every clock comment, which our reader finds again.
    const std::string copy = PathOf("copy.pgn");
    ASSERT_EQ(std::system((std::string(PGN_EXTRACT) + " -s -l" + log + " -o" + copy + " " + pgn).c_str()), 0);
    const std::vector<PgnGameCheck> copied = CheckPgn(Get("copy.pgn"));
    ASSERT_EQ(copied.size(), played.size());
    for (std::size_t g = 0; g < copied.size(); ++g) EXPECT_EQ(copied[g].Clocks, played[g].Clocks) << g + 1;
    ASSERT_EQ(
        std::system((std::string(PGN_EXTRACT) + " -s -Wepd -l" + log + " -o" + epd + " " + pgn).c_str()), 0);
    std::istringstream lines(Get("positions.epd"));
    std::string line;
    std::vector<std::string> expected;
    for (const PlayedGame& game : played) {
        Position pos;
        std::string error;
        SetFromFen(pos, game.StartFen.empty() ? kStartFen : std::string_view(game.StartFen), error);
        // pgn-extract writes the starting position of a game too, so it goes before the positions
        // after the moves. Three fields are compared: pieces, side to move and castling rights.
        // The en passant field is left out because programs differ on when to fill it; ToFen names
        // the square even when no pawn can capture there.
        expected.push_back(FirstFields(ToFen(pos), 3));
        for (const std::string& fen : game.Fens) expected.push_back(FirstFields(fen, 3));
    }
    std::size_t n = 0;
    while (std::getline(lines, line)) {
        // Blank lines hold no position and must not use up an expected one.
        if (line.empty()) continue;
        // Stops the test before expected is read beyond its end if there are more positions than
        // were played; the comparison after the loop catches too few.
        ASSERT_LT(n, expected.size());
        EXPECT_EQ(FirstFields(line, 3), expected[n]) << "position " << n;
        ++n;
    }
    EXPECT_EQ(n, expected.size());
}

}  // namespace
}  // namespace velmarik
