/*
 * Drives the position editor with scripted keys and checks the files it saves and loads. A test
 * queues its keys on the rig's host, runs PositionEditor to its end, then reads the result from
 * the position, the screen and the working directory. A script that ends in an accepted Quit
 * returns kEntered. One that simply runs out is ended by Ctrl+C and returns kStopProgram, which
 * leaves the editor's last message on the screen to be read. File names are typed relative to the
 * working directory, so the fixture must have changed into its own directory before the editor
 * runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../files/files_fixture.h"
#include "app/editor.h"
#include "app_fixture.h"
#include "tests/support.h"

namespace velmarik {
namespace {

// What a save of the initial position must give, byte for byte: the side to move, the program's
// colour, then one line per piece from a1 to h8. Empty squares have no line, and lines end in CR
// LF.
const char* const kInitialFile =
    "WHITE to play\r\nBLACK=Program\r\n"
    "WT A1\r\nWS B1\r\nWL C1\r\nWD D1\r\nWK E1\r\nWL F1\r\nWS G1\r\nWT H1\r\n"
    "WB A2\r\nWB B2\r\nWB C2\r\nWB D2\r\nWB E2\r\nWB F2\r\nWB G2\r\nWB H2\r\n"
    "SB A7\r\nSB B7\r\nSB C7\r\nSB D7\r\nSB E7\r\nSB F7\r\nSB G7\r\nSB H7\r\n"
    "ST A8\r\nSS B8\r\nSL C8\r\nSD D8\r\nSK E8\r\nSL F8\r\nSS G8\r\nST H8\r\n";

// The editor's files go to a fresh working directory.
class EditorFiles : public test::TempDir {
  protected:
    // The old working directory is read before chdir because TearDown has to return to it. The
    // base SetUp comes first, since Dir is used here.
    void SetUp() override {
        TempDir::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        Saved = buffer;
        ASSERT_EQ(chdir(Dir.c_str()), 0);
    }
    // Leaves the directory before the base class finishes with it. EXPECT rather than ASSERT lets
    // the base TearDown run even when the way back fails.
    void TearDown() override {
        EXPECT_EQ(chdir(Saved.c_str()), 0);
        TempDir::TearDown();
    }
    std::string Saved;
};

// Plays e2-e4 as a game move: the entry after the current ply is filled first, because MakeMove
// works on that entry and not on a local copy. Once committed, the move is found at
// GameHistory[-1], which is where the tests look to see whether the history survived. The returned
// move also gives them the pawn's square.
Move PlayE4(Position& pos) {
    const Move e4 = test::MoveOf(kPawn, "e2", "e4");
    pos.GameHistory[pos.Ply + 1] = e4;
    MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
    CommitMove(pos);
    return e4;
}

// The text of the board area, 16 rows of 40 columns: a square takes 2 rows and 5 columns, so 8 by
// 8 squares fill it. Clocks and messages lie outside it and can't disturb a comparison.
std::string BoardCells(const Platform& p) {
    std::string text;
    for (int row = 3; row <= 18; ++row) text += ScreenText(p, row, 2, 41);
    return text;
}

TEST_F(EditorFiles, SaveAndLoadRoundTrip) {
    AppRig r;
    const auto initial = r.prog.Pos.Board;
    // Save, clear, load, quit. The clear in between makes sure that the pieces compared below come
    // from the file and not from the untouched board.
    r.host.Keys("a\rpos.txt\rc\rl\rpos.txt\rq\r");
    ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
    EXPECT_TRUE(r.host.Exhausted());
    EXPECT_EQ(Get("POS.TXT"), kInitialFile);  // a new file gets the name as typed
    // A rank takes 16 indices, so h8 is 0x77 = 119 and 120 entries reach just to it. The entries
    // between the ranks are compared too.
    for (std::size_t square = 0; square < 120; ++square) {
        EXPECT_EQ(r.prog.Pos.Board[square].Kind, initial[square].Kind) << square;
        EXPECT_EQ(r.prog.Pos.Board[square].Colour, initial[square].Colour) << square;
    }
    EXPECT_EQ(r.prog.Pos.SideToMove, kWhite);
    EXPECT_FALSE(r.prog.Display.BoardFlipped);
}

TEST_F(EditorFiles, AFileThatSaysTheProgramPlaysWhiteFlipsTheBoardAndRedrawsIt) {
    AppRig r;
    // The flipped board is what makes the save name White as the program's colour.
    r.prog.Display.BoardFlipped = true;
    r.host.Keys("a\rflip.pos\r");
    EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
    // The two header lines are 13 characters and CR LF each, so 30 characters cover both.
    EXPECT_EQ(Get("FLIP.POS").substr(0, 30), "WHITE to play\r\nWHITE=Program\r\n");

    AppRig loaded;
    loaded.host.Keys("l\rflip.pos\rq\r");
    ASSERT_EQ(PositionEditor(loaded.prog), EntryResult::kEntered);
    EXPECT_TRUE(loaded.prog.Display.BoardFlipped);
    // A third rig draws the same position flipped from the start and serves as the pattern for the
    // loaded screen.
    AppRig flipped;
    flipped.prog.Display.BoardFlipped = true;
    bool full = false;
    DrawBoard(flipped.p, flipped.prog.Display, full);
    UpdateBoard(flipped.p, flipped.prog.Display, flipped.prog.Pos);
    EXPECT_EQ(BoardCells(loaded.p), BoardCells(flipped.p));  // drawn from Black's side
}

TEST_F(EditorFiles, AHandWrittenFileWithOddBlanksAndCaseLoads) {
    // Mixes CR LF with bare LF, blanks inside a square's name, a tab, an empty line and both
    // cases. "s  b a 7" must still read as a black pawn on a7.
    Put("pos.txt", "  white to play\r\n black = program \n w k e1\n\n  s  b a 7 \n\tS K  E8\n");
    AppRig r;
    r.host.Keys("l\rpos.txt\rq\r");
    ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
    const Position& pos = r.prog.Pos;
    // Squares are rank times 16 plus file, both from 0: e1 is 0x04, a7 is 0x60, e8 is 0x74.
    EXPECT_EQ(pos.Board[0x04].Kind, kKing);
    EXPECT_EQ(pos.Board[0x04].Colour, kWhite);
    EXPECT_EQ(pos.Board[0x60].Kind, kPawn);
    EXPECT_EQ(pos.Board[0x60].Colour, kBlack);
    EXPECT_EQ(pos.Board[0x74].Kind, kKing);
    EXPECT_EQ(pos.Board[0x74].Colour, kBlack);
    // 0x14 is e2, where the initial position has a pawn.
    EXPECT_EQ(pos.Board[0x14].Kind, 0);  // the rest of the board was cleared
    EXPECT_EQ(pos.SideToMove, kWhite);
    // A blank message line means that the load reported no error.
    EXPECT_EQ(r.Text(18, 50, 78), std::string(29, ' '));
}

// One failing script, with the file it needs and what the user then sees.
struct FailureCase {
    const char* Name;
    const char* FileName;  // put into the directory first, "" for none
    const char* Content;
    const char* Keys;
    const char* Message;  // the start of the message line (from column 51)
    bool Waited;          // a failed save waits 1.5 s
};

TEST_F(EditorFiles, AFailedSaveOrLoadSaysSoOnTheMessageLine) {
    // "DIR/X" and "OUT/X" are put there just to make DIR and OUT directories. In BAD.POS the
    // square I9 stands on the fourth line, headers counted, hence "Zeile 4". Messages show the
    // last part of the typed name in capitals.
    const FailureCase cases[] = {
        {"load of a missing file", "", "", "l\rnope.txt\r", "NOPE.TXT: ", false},
        {"load of a directory", "DIR/X", "", "l\rdir\r", "DIR: ", false},
        {"load stopped at I9", "BAD.POS", "WHITE to play\r\nBLACK=Program\r\nWK E1\r\nSK I9\r\nSK E8\r\n",
         "l\rbad.pos\r", "BAD.POS: Zeile 4", false},
        {"save into a missing folder", "", "", "a\rnodir/pos.txt\r", "POS.TXT: ", true},
        {"save over a directory", "OUT/X", "", "a\rout\r", "OUT: ", true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (*c.FileName) Put(c.FileName, c.Content);
        AppRig r;
        r.host.Keys(c.Keys);
        const std::int64_t before = TimeOfDayMs(r.p);
        // The script ends on the editor's prompt: the screen is seen as the user sees it.
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        // The message starts at column 51, so a text of n characters ends at column 50 + n: "DIR:
        // " takes 51 to 55.
        EXPECT_EQ(r.Text(18, 51, 50 + static_cast<int>(std::string(c.Message).size())), c.Message);
        // Checked both ways: a failed save must take at least 1500 ms, and a failed load must stay
        // below that.
        EXPECT_EQ(TimeOfDayMs(r.p) - before >= 1500, c.Waited);
        EXPECT_EQ(r.Text(17, 50, 70), std::string(21, ' '));  // prompt and name gone
        EXPECT_EQ(r.Text(1, 1, 79), std::string(kEditorCommands));
    }
    // A shorter message after one as long as the line leaves nothing of the first.
    AppRig r;
    // DIR is still there from the loop above, as the whole test shares one directory. The second
    // message has 24 characters, so the last 4 of the 28 columns must have been blanked.
    r.host.Keys("l\rnope.txt\rl\rdir\r");
    EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
    EXPECT_EQ(r.Text(18, 51, 78), "DIR: keine normale Datei    ");
}

TEST_F(EditorFiles, AFailedLoadLeavesTheEditorUnchangedAndALoadThatOpenedChangesIt) {
    // The file opens but fails at its fourth line, after the side to move and the white king have
    // been read.
    Put("ONLY.POS", "BLACK to play\r\nBLACK=Program\r\nWK E1\r\nSK I9\r\n");
    {
        AppRig r;
        const Move e4 = PlayE4(r.prog.Pos);
        r.host.Keys("l\rnope.txt\rq\r");
        ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
        EXPECT_EQ(r.prog.Pos.GameHistory[-1], e4);  // unchanged: left without a new history
    }
    {
        AppRig r;
        r.host.Keys("l\ronly.pos\rq\r");  // one king only: Quit is refused
        // From the initial position Quit would have been accepted. The refusal shows that the
        // failed load had already cleared the black king.
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        EXPECT_EQ(r.prog.Pos.Board[0x04].Kind, kKing);
        EXPECT_EQ(r.prog.Pos.SideToMove, kBlack);
        EXPECT_TRUE(r.host.Exhausted());
    }
}

TEST_F(EditorFiles, TheGameLogTheBookAndTheGameRecordAreNoPositionFiles) {
    struct Case {
        const char* Name;
        const char* Keys;
        const char* Message;
        bool Waited;
        bool RecordWritten = true;  // partie.pgn is there already
    };
    // The literals with \x94 are split because the following "f" is a hex digit and would
    // otherwise become part of the escape.
    const Case cases[] = {
        {"save over the log", "a\rpartie.txt\r", "PARTIE.TXT: Partieprotokoll", true},
        {"load the log", "l\rPartie.txt\r", "PARTIE.TXT: Partieprotokoll", false},
        {"save over the book by another path", "a\r./opening.bok\r",
         "OPENING.BOK: Er\x94"
         "ffnungsbuch",
         true},
        {"load the book", "l\ropening.bok\r",
         "OPENING.BOK: Er\x94"
         "ffnungsbuch",
         false},
        {"save over the game record", "a\rpartie.pgn\r", "PARTIE.PGN: Partien (PGN)", true},
        {"load the game record", "l\rPARTIE.PGN\r", "PARTIE.PGN: Partien (PGN)", false},
        {"save as the game record, not yet written", "a\rpartie.pgn\r", "PARTIE.PGN: Partien (PGN)", true,
         false},
        {"save over the printer, not yet written", "a\rlpt1\r", "LPT1: Drucker", true},
        {"load the printer", "l\rLPT1\r", "LPT1: Drucker", false},
    };
    const std::string record = "[Event \"Velmarik game\"]\n\n1. e4 *\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Put("OPENING.BOK", std::string("\xFF\x41\x83\x83", 4));
        // An earlier case may have left the record behind, so it is removed before a case that
        // wants it absent.
        std::filesystem::remove(PathOf("partie.pgn"));
        if (c.RecordWritten) Put("partie.pgn", record);
        AppRig r;
        ASSERT_TRUE(CreateGameLog(r.prog.Log, kGameLogName));
        // The book is known by its full path while the keys name it relative to the directory, so
        // the refusal can't rest on comparing the two spellings.
        r.prog.Book.Path = PathOf("OPENING.BOK");
        const Move e4 = PlayE4(r.prog.Pos);
        r.host.Keys(c.Keys);  // the script ends on the editor's prompt, with the message shown
        const std::int64_t before = TimeOfDayMs(r.p);
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        // The log is closed before its content is read back below.
        CloseGameLog(r.prog.Log);
        EXPECT_EQ(r.Text(18, 51, 50 + static_cast<int>(std::string(c.Message).size())), c.Message);
        EXPECT_EQ(TimeOfDayMs(r.p) - before >= 1500, c.Waited);
        EXPECT_EQ(r.prog.Pos.Board[e4.To].Kind, kPawn);  // the board was not cleared
        EXPECT_EQ(Get("partie.txt"), "\r\n");
        EXPECT_EQ(Get("OPENING.BOK"), std::string("\xFF\x41\x83\x83", 4));
        EXPECT_EQ(Get("partie.pgn"), c.RecordWritten ? record : "");
        EXPECT_FALSE(Exists("LPT1"));
        // Saves write the name in capitals, so a save let through would appear as a second file
        // beside partie.pgn.
        EXPECT_FALSE(Exists("PARTIE.PGN"));
    }
}

// A position saved as OPENING.BOK in the working directory would switch the book off for later runs there:
// the name is refused whatever its case, also while the book in use is another one or there is none.
TEST_F(EditorFiles, NoPositionIsSavedUnderTheBooksName) {
    for (const char* typed : {"opening.bok", "Opening.BOK"}) {
        SCOPED_TRACE(typed);
        AppRig r;
        ASSERT_TRUE(CreateGameLog(r.prog.Log, kGameLogName));
        // With no book path set, the refusal has to come from the name alone.
        r.prog.Book.Path.clear();
        const Move e4 = PlayE4(r.prog.Pos);
        r.host.Keys(std::string("a\r") + typed + "\r");
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        CloseGameLog(r.prog.Log);
        EXPECT_EQ(r.Text(18, 51, 77),
                  "OPENING.BOK: Er\x94"
                  "ffnungsbuch");
        EXPECT_EQ(r.prog.Pos.Board[e4.To].Kind, kPawn);
        // OPENING.BOK has 11 characters and partie.txt has 10, so the length alone finds a saved
        // file in any mix of case.
        for (const auto& entry : std::filesystem::directory_iterator(Dir))
            EXPECT_NE(entry.path().filename().string().size(), 11u) << entry.path();
    }
}

TEST_F(EditorFiles, AnEmptyNameDoesNothing) {
    AppRig r;
    const Move e4 = PlayE4(r.prog.Pos);
    const std::int64_t before = TimeOfDayMs(r.p);
    // An empty name is given first to the save, then to the load. The Quit must still keep the old
    // history.
    r.host.Keys("a\r\rl\r\rq\r");
    ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
    EXPECT_GE(TimeOfDayMs(r.p) - before, 1500);  // the save waits
    EXPECT_EQ(r.prog.Pos.GameHistory[-1], e4);
    EXPECT_TRUE(std::filesystem::is_empty(Dir));
}

TEST_F(EditorFiles, CtrlCAtTheFileNameStopsTheProgram) {
    for (const char* keys : {"a\rpos", "l\rpos"}) {
        SCOPED_TRACE(keys);
        AppRig r;
        // The keys after Ctrl+C would complete the name and quit. They must stay unread, and no
        // file may appear.
        r.host.Keys(keys).Key(keys::ScanCodeOf('C'), keys::kCtrlC).Keys("\rq\r");
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        EXPECT_FALSE(r.host.Exhausted());
        EXPECT_TRUE(std::filesystem::is_empty(Dir));
    }
}

}  // namespace
}  // namespace velmarik
