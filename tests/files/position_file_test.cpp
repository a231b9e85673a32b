/*
 * Drives WritePositionFile and ReadPositionFile against real files and compares exact bytes, the
 * board as PieceTexts lists it, the sides, the flipped flag and the error text. Reading has three
 * outcomes: kOk, kRefused for a file that was opened but whose text does not hold up, and
 * kNotOpened, which leaves the board alone. Later tests look at the file system instead: name
 * lookup regardless of case, paths that are no regular file, a write that fails halfway, file mode
 * and hard links. The failing writes run in a child process, and the parent then inspects what is
 * left on disk.
 */
#include "files/position_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::Initial;
using test::PieceTexts;

class PositionFile : public test::TempDir {};

TEST_F(PositionFile, InitialPositionIsWrittenInSquareOrderAndReadBack) {
    const Position initial = Initial();
    std::string error;
    ASSERT_TRUE(WritePositionFile(initial, false, PathOf("start.pos"), error)) << error;
    std::string expected = "WHITE to play\r\nBLACK=Program\r\n";
    // A piece text such as "WTA1" is split after two characters and becomes the file line "WT A1".
    for (const std::string& piece : PieceTexts(initial))
        expected += piece.substr(0, 2) + " " + piece.substr(2) + "\r\n";
    EXPECT_EQ(Get("start.pos"), expected);
    // The literal start and end pin the format down independently of PieceTexts, from which the
    // rest is built. Two header lines of 15 bytes and two piece lines of 7 make 44.
    EXPECT_EQ(expected.substr(0, 44), "WHITE to play\r\nBLACK=Program\r\nWT A1\r\nWS B1\r\n");
    EXPECT_EQ(expected.substr(expected.size() - 14), "SS G8\r\nST H8\r\n");
    EXPECT_EQ(PieceTexts(initial).size(), 32u);

    Position read;
    // The high hex digit is the rank and the low one the file, both from 0, so this is E5. That
    // square is empty in the initial position, so a queen left behind would show up as a 33rd
    // piece.
    PutPiece(read, kQueen, kWhite, ToSquare(0x44));  // cleared by the reader
    read.SideToMove = read.GameSide = read.Opponent = kBlack;
    bool flipped = false;
    EXPECT_EQ(ReadPositionFile(read, flipped, PathOf("start.pos"), error), ReadPositionResult::kOk);
    EXPECT_EQ(PieceTexts(read), PieceTexts(initial));
    EXPECT_EQ(read.SideToMove, kWhite);
    EXPECT_EQ(read.GameSide, kWhite);
    EXPECT_EQ(read.Opponent, kBlack);
    EXPECT_FALSE(flipped);
}

TEST_F(PositionFile, SideToMoveAndFlippedBoardAreWritten) {
    Position pos;
    PutPiece(pos, kKing, kWhite, ToSquare(0x04));
    PutPiece(pos, kKing, kBlack, ToSquare(0x74));
    pos.SideToMove = kBlack;
    std::string error;
    ASSERT_TRUE(WritePositionFile(pos, true, PathOf("b.pos"), error)) << error;
    EXPECT_EQ(Get("b.pos"), "BLACK to play\r\nWHITE=Program\r\nWK E1\r\nSK E8\r\n");
}

TEST_F(PositionFile, ReaderIsLenientAndStopsAtLinesThatNameNoPiece) {
    struct Case {
        const char* Name;
        std::string Content;
        bool FlippedBefore;
        ReadPositionResult Result;
        std::uint8_t Side;  // 2: the side is left as it was
        bool FlippedAfter;
        // Listed in square order, not in file order: H7 comes before E8 even when the file names
        // E8 first. After a refusal these are the pieces read before the bad line, which stay on
        // the board.
        std::vector<std::string> Pieces;
        // The leading F stands for the file's path, which is known only at run time; an empty text
        // means that no error is reported.
        const char* Error;
    };
    using R = ReadPositionResult;
    // With "WK E1" in front the line has 200 characters. The reader keeps 80 of them, the piece
    // and 75 Z, and ignores what follows the square; were the other 120 taken for a line of their
    // own, they would name no piece and the read would be refused.
    const std::string longTail(195, 'Z');
    const Case cases[] = {
        {"odd blanks and case",
         "white to play\nblack=program\n w k e1\n  s  b   a 7  \n",
         false,
         R::kOk,
         kWhite,
         false,
         {"WKE1", "SBA7"},
         ""},
        {"CR LF and a final Ctrl-Z",
         "BLACK to play\r\nBLACK=Program\r\nWK E1\r\nSK E8\r\n\x1a",
         false,
         R::kOk,
         kBlack,
         false,
         {"WKE1", "SKE8"},
         ""},
        {"Ctrl-Z ends the text",
         "W\r\nB\r\nWK E1\r\n\x1aWD I9\r\n",
         false,
         R::kOk,
         kWhite,
         false,
         {"WKE1"},
         ""},
        {"tabs count as blanks", "W\t\n\tB\nw\tk\te1\n", false, R::kOk, kWhite, false, {"WKE1"}, ""},
        {"lines of blanks are skipped",
         "W\nB\n\n   \n\t\r\nWK E1\n \n",
         false,
         R::kOk,
         kWhite,
         false,
         {"WKE1"},
         ""},
        {"no end of line at the end", "W\nB\nWK E1", false, R::kOk, kWhite, false, {"WKE1"}, ""},
        {"any colour but W is black",
         "W\nB\nBK E8\nxB h7\n",
         false,
         R::kOk,
         kWhite,
         false,
         {"SBH7", "SKE8"},
         ""},
        {"WHITE=Program flips", "W\nWHITE=Program\nWK E1\n", false, R::kOk, kWhite, true, {"WKE1"}, ""},
        {"BLACK=Program leaves flipped",
         "W\nBLACK=Program\nWK E1\n",
         true,
         R::kOk,
         kWhite,
         true,
         {"WKE1"},
         ""},
        {"an empty line 2 changes nothing", "W\n\nWK E1\n", true, R::kOk, kWhite, true, {"WKE1"}, ""},
        {"only the first line", "BLACK to play\r\n", true, R::kRefused, kBlack, true, {}, "F: keine Figuren"},
        {"only the first line, flipped stays off",
         "WHITE",
         false,
         R::kRefused,
         kWhite,
         false,
         {},
         "F: keine Figuren"},
        {"empty file", "", false, R::kRefused, 2, false, {}, "F: leer"},
        {"line 1 names no side",
         " \t\nWHITE=Program\nWK E1\n",
         false,
         R::kRefused,
         2,
         false,
         {},
         "F: Zeile 1 nennt keine Seite"},
        {"I9 stops the reading",
         "W\nB\nWK E1\nWD I9\nSK E8\n",
         false,
         R::kRefused,
         kWhite,
         false,
         {"WKE1"},
         "F: Zeile 4 unlesbar"},
        {"no piece letter",
         "W\nB\nWK E1\nWX E2\nSK E8\n",
         false,
         R::kRefused,
         kWhite,
         false,
         {"WKE1"},
         "F: Zeile 4 unlesbar"},
        {"no square", "W\nB\nWK E\nSK E8\n", false, R::kRefused, kWhite, false, {}, "F: Zeile 3 unlesbar"},
        {"a colour alone", "W\nB\nS\n", false, R::kRefused, kWhite, false, {}, "F: Zeile 3 unlesbar"},
        // Only 80 characters of a line count, and the rest of a long line is not taken for the next line.
        {"long lines",
         std::string(200, 'W') + "\nB\nWK E1" + longTail + "\nSK E8\n",
         false,
         R::kOk,
         kWhite,
         false,
         {"WKE1", "SKE8"},
         ""},
        {"a piece beyond column 80",
         "W\nB\n" + std::string(76, ' ') + "WK E1\n",
         false,
         R::kRefused,
         kWhite,
         false,
         {},
         "F: Zeile 3 unlesbar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Put("case.pos", c.Content);
        Position pos;
        PutPiece(pos, kQueen, kBlack, ToSquare(0x33));  // cleared by every read that opens the file
        // The value 2 is neither colour, so a side the reader did not set can be told from one it
        // set.
        pos.SideToMove = pos.GameSide = ToColour(2);
        pos.Opponent = ToColour(2);
        bool flipped = c.FlippedBefore;
        std::string error;
        EXPECT_EQ(ReadPositionFile(pos, flipped, PathOf("case.pos"), error), c.Result);
        EXPECT_EQ(pos.SideToMove, c.Side);
        EXPECT_EQ(pos.GameSide, c.Side);
        // The xor swaps colours 0 and 1, but would turn the untouched 2 into 3, hence the separate
        // case.
        EXPECT_EQ(pos.Opponent, c.Side == 2 ? 2 : c.Side ^ 1);
        EXPECT_EQ(flipped, c.FlippedAfter);
        EXPECT_EQ(PieceTexts(pos), c.Pieces);
        const std::string path = PathOf("case.pos");
        // The empty text is tested first because substr(1) throws on an empty string. "F: leer"
        // becomes the path followed by ": leer".
        EXPECT_EQ(error, c.Error[0] == '\0' ? "" : path + std::string(c.Error).substr(1));
    }
}

TEST_F(PositionFile, TypedUpperCaseNamesFindHandWrittenFiles) {
    Put("Stellungen/pos.txt", "w\nb\nwk e1\nsk e8\n");
    Position pos;
    bool flipped = false;
    std::string error;
    // Both the folder and the file name differ in case from what is on disk, so each part of the
    // path has to be matched. This needs a file system that tells case apart.
    EXPECT_EQ(ReadPositionFile(pos, flipped, PathOf("STELLUNGEN/POS.TXT"), error), ReadPositionResult::kOk);
    EXPECT_EQ(PieceTexts(pos), (std::vector<std::string>{"WKE1", "SKE8"}));
    // A new file gets the typed name, in the existing folder.
    ASSERT_TRUE(WritePositionFile(pos, false, PathOf("STELLUNGEN/NEU.POS"), error)) << error;
    EXPECT_TRUE(Exists("Stellungen/NEU.POS"));
    // An existing one is replaced under its own name.
    ASSERT_TRUE(WritePositionFile(pos, true, PathOf("STELLUNGEN/POS.TXT"), error)) << error;
    EXPECT_EQ(Get("Stellungen/pos.txt"), "WHITE to play\r\nWHITE=Program\r\nWK E1\r\nSK E8\r\n");
    EXPECT_FALSE(Exists("Stellungen/POS.TXT"));
}

TEST_F(PositionFile, NamesThatAreNoRegularFileAreNotOpened) {
    MakeDir("dir");
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // before checking the file type could hang here.
    MakeFifo("fifo");
    const Position initial = Initial();
    for (const std::string& name :
         {PathOf("missing"), PathOf("dir"), PathOf("fifo"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        Position pos = initial;
        bool flipped = false;
        std::string error;
        EXPECT_EQ(ReadPositionFile(pos, flipped, name, error), ReadPositionResult::kNotOpened);
        EXPECT_EQ(PieceTexts(pos), PieceTexts(initial)) << "the board is not touched";
        // rfind from position 0 is a prefix test: the message must start with the name, while its
        // wording is left open.
        EXPECT_EQ(error.rfind(name + ": ", 0), 0u) << error;
        error.clear();
        // The missing name is left out because writing to it would simply create the file.
        if (name != PathOf("missing")) {
            EXPECT_FALSE(WritePositionFile(initial, false, name, error));
            EXPECT_EQ(error, name + ": keine normale Datei");
        }
    }
    std::string error;
    EXPECT_FALSE(WritePositionFile(initial, false, PathOf("nodir/X.POS"), error));
    EXPECT_EQ(error, PathOf("nodir/X.POS") + ": No such file or directory");
}

// Writes the initial position under a file size limit that stands in for a full disk; exit code 0 when the
// write reports the failure.
[[noreturn]] void WriteBeyondTheLimit(const std::string& path) {
    // By default SIGXFSZ kills the process; once ignored, the write beyond the limit fails with
    // EFBIG, whose text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    // The whole file would take 30 + 32 * 7 = 254 bytes, so 40 lets the header and the first piece
    // line through and stops within the second.
    const rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = WritePositionFile(Initial(), false, path, error);
    std::exit(!written && error == path + ": File too large" ? 0 : 1);
}

TEST_F(PositionFile, FailedWriteLeavesNoFileBehind) {
    // In a child process, so that the limit stays out of the other tests.
    EXPECT_EXIT(WriteBeyondTheLimit(PathOf("full.pos")), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(Exists("full.pos"));
}

TEST_F(PositionFile, FailedWriteOverAFileLeavesItAsItWas) {
    const std::string old = "WHITE to play\nBLACK=Program\nWK E1\nSK E8\n";
    Put("old.pos", old);
    // An unusual mode, so that a replacement created with common default permissions would be
    // noticed below.
    chmod(PathOf("old.pos").c_str(), 0640);
    EXPECT_EXIT(WriteBeyondTheLimit(PathOf("old.pos")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Get("old.pos"), old);
    // Exactly one entry may remain; a temporary file left by the failed write would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no stray file";
    // A write that succeeds replaces it and keeps its mode.
    std::string error;
    ASSERT_TRUE(WritePositionFile(Initial(), false, PathOf("old.pos"), error)) << error;
    EXPECT_NE(Get("old.pos"), old);
    struct stat info {};
    ASSERT_EQ(stat(PathOf("old.pos").c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(PositionFile, AFileWithASecondLinkIsWrittenInPlaceForBoth) {
    Put("old.pos", "WHITE to play\nBLACK=Program\nWK E1\nSK E8\n");
    // Both names now share one inode. Putting a new file in place of old.pos would cut that tie
    // and leave other.pos with the old text.
    ASSERT_EQ(link(PathOf("old.pos").c_str(), PathOf("other.pos").c_str()), 0);
    std::string error;
    ASSERT_TRUE(WritePositionFile(Initial(), false, PathOf("old.pos"), error)) << error;
    EXPECT_EQ(Get("other.pos"), Get("old.pos"));
    struct stat info {};
    ASSERT_EQ(stat(PathOf("old.pos").c_str(), &info), 0);
    // A count of 2 shows that old.pos still names the shared inode; a freshly made replacement
    // would have 1.
    EXPECT_EQ(info.st_nlink, 2u);
}

}  // namespace
}  // namespace velmarik
