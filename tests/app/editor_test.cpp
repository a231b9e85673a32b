/*
 * Types lines into the position editor and checks which positions it lets the user leave with, and
 * what state it hands back to the game. Scripts clear the board, choose a colour, place pieces by
 * letter and square, and quit. The tests then compare the board, the side to move, the history and
 * the screen with what is expected. Quit is the gate: an accepted one returns kEntered, while a
 * refused one keeps the editor reading until Ctrl+C ends it with kStopProgram. Some tests go on to
 * run the move generator or the search on the result, since these depend on piece lists that must
 * agree with the board.
 */
#include "app/editor.h"

#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "search/search.h"
#include "tests/support.h"

namespace velmarik {
namespace {

// The pieces on the board as the position file would name them, a1 to h8: "WKE1 SKE8".
std::string Pieces(const Position& pos) {
    std::string text;
    for (const std::string& piece : test::PieceTexts(pos)) text += (text.empty() ? "" : " ") + piece;
    return text;
}

using test::Sq;

// One script and its outcome. For a refused position WantPieces and WantSide are placeholders that
// are not looked at.
struct EditorCase {
    const char* Name;
    std::string Keys;
    bool Accepted;
    const char* WantPieces;  // when accepted
    int WantSide;
};

// Turns a run of squares into editor lines that place pawns: "a2b2" gives "ba2\rbb2\r". The
// squares are read two characters at a time, so the string must have an even length, or the loop
// would step past its end.
std::string Pawns(const char* squares) {
    std::string keys;
    for (const char* s = squares; *s; s += 2) keys += std::string("b") + s[0] + s[1] + "\r";
    return keys;
}

TEST(PositionEditor, LeavesOnlyWithAPossiblePosition) {
    // "w" and "s" choose the colour of the pieces that follow and also the side to move, so the
    // last one typed decides. With a white rook on e2 and the black king on e8, ending on "w" is
    // refused because Black would stand in check out of turn; ending on "s" is accepted. Fifteen
    // pawns and a king make the allowed sixteen pieces, and one pawn more is refused.
    const EditorCase cases[] = {
        {"two kings, Black to move", "c\rw\rke1\rs\rke8\rq\r", true, "WKE1 SKE8", kBlack},
        {"no black king", "c\rw\rke1\rq\r", false, "", 0},
        {"no king at all", "c\rq\r", false, "", 0},
        {"two white kings", "c\rw\rke1\rkd1\rs\rke8\rq\r", false, "", 0},
        {"the side not to move in check", "c\rw\rka1\rte2\rs\rke8\rw\rq\r", false, "", 0},
        {"the side to move in check", "c\rw\rka1\rte2\rs\rke8\rq\r", true, "WKA1 WTE2 SKE8", kBlack},
        {"kings side by side", "c\rw\rke1\rs\rke2\rq\r", false, "", 0},
        {"sixteen white pieces", "c\rw\rke1\r" + Pawns("a2b2c2d2e2f2g2h2a3b3c3d3e3f3g3") + "s\rke8\rq\r",
         true, "WKE1 WBA2 WBB2 WBC2 WBD2 WBE2 WBF2 WBG2 WBH2 WBA3 WBB3 WBC3 WBD3 WBE3 WBF3 WBG3 SKE8",
         kBlack},
        {"seventeen white pieces", "c\rw\rke1\r" + Pawns("a2b2c2d2e2f2g2h2a3b3c3d3e3f3g3h3") + "s\rke8\rq\r",
         false, "", 0},
        {"pawns on the first and last ranks", "c\rw\rke1\rba1\rbh8\rs\rka8\rbb1\rbg8\rq\r", true,
         "WBA1 SBB1 WKE1 SKA8 SBG8 WBH8", kBlack},
        {"a blank or a non-letter empties a square", " e2\rxd2\rq\r", true,
         "WTA1 WSB1 WLC1 WDD1 WKE1 WLF1 WSG1 WTH1 WBA2 WBB2 WBC2 WBF2 WBG2 WBH2 "
         "SBA7 SBB7 SBC7 SBD7 SBE7 SBF7 SBG7 SBH7 STA8 SSB8 SLC8 SDD8 SKE8 SLF8 SSG8 STH8",
         kWhite},
        {"lines that name no square place nothing", "ke9\rk\rke\rkee\rq\r", true,
         "WTA1 WSB1 WLC1 WDD1 WKE1 WLF1 WSG1 WTH1 WBA2 WBB2 WBC2 WBD2 WBE2 WBF2 WBG2 WBH2 "
         "SBA7 SBB7 SBC7 SBD7 SBE7 SBF7 SBG7 SBH7 STA8 SSB8 SLC8 SDD8 SKE8 SLF8 SSG8 STH8",
         kWhite},
        {"a piece replaces what stands there", "c\rw\rke1\rde1\rke2\rs\rke8\rq\r", true, "WDE1 WKE2 SKE8",
         kBlack},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AppRig r;
        r.host.Keys(c.Keys);
        const EntryResult result = PositionEditor(r.prog);
        // Checked for refused cases too: the script must have been read to its end, so a stop
        // halfway can't pass for a refused Quit.
        EXPECT_TRUE(r.host.Exhausted());
        // A refused Quit keeps the editor open: the Ctrl+C after the script is what ends it.
        EXPECT_EQ(result, c.Accepted ? EntryResult::kEntered : EntryResult::kStopProgram);
        if (!c.Accepted) continue;
        const Position& pos = r.prog.Pos;
        EXPECT_EQ(Pieces(pos), c.WantPieces);
        EXPECT_EQ(pos.SideToMove, c.WantSide);
        EXPECT_EQ(pos.GameSide, c.WantSide);
        // The colours are 0 and 1, so the exclusive or with 1 gives the other side.
        EXPECT_EQ(pos.Opponent, c.WantSide ^ 1);
        // The piece lists follow the board, so the move generator and the attack tests can run on it.
        for (const Colour colour : {kWhite, kBlack}) {
            const Square king = KingSquare(pos, colour);
            EXPECT_EQ(pos.Board[king].Kind, kKing);
            EXPECT_EQ(pos.Board[king].Colour, colour);
        }
        // The generator takes the position by a changeable reference and the sides are swapped
        // below, so this works on a copy.
        Position copy = pos;
        MoveBuffer moves;
        // Both sides' generators are run. For the side to move at least one legal move must come
        // out; for the other, running through its lists is enough, and the count is not checked.
        EXPECT_GT(GenerateLegalMoves(copy, moves), 0);
        copy.SideToMove = OtherColour(copy.SideToMove);
        copy.Opponent = OtherColour(copy.Opponent);
        GenerateLegalMoves(copy, moves);
    }
}

TEST(PositionEditor, ARefusedQuitLeavesTheEditorOpenForCorrections) {
    AppRig r;
    // The first Quit fails for want of a black king. The lines after it add one to the board as it
    // stands, so the white king must have survived the refusal.
    r.host.Keys("c\rw\rke1\rq\rs\rke8\rq\r");
    ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
    EXPECT_EQ(Pieces(r.prog.Pos), "WKE1 SKE8");
    EXPECT_TRUE(r.host.Exhausted());
}

TEST(PositionEditor, AChangedPositionStartsANewHistory) {
    AppRig r;
    Position& pos = r.prog.Pos;
    // Marks the history entry as a game from the initial position, so that the test can see the
    // mark go.
    MarkInitialPosition(pos.GameHistory[-1]);
    // e2e4 e7e5 played as the game plays them, then e7e5 taken back, so it waits to be replayed.
    const Move moves[] = {test::MoveOf(kPawn, "e2", "e4"), test::MoveOf(kPawn, "e7", "e5")};
    for (const Move& m : moves) {
        pos.GameHistory[pos.Ply + 1] = m;
        MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
        CommitMove(pos);
    }
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    // The ply is now one below its usual -1, which means that e7e5 still waits at GameHistory[-1].
    ASSERT_EQ(pos.Ply, -2);
    // Leftovers of an earlier search, set to values other than zero so that their reset shows.
    r.prog.Game.ExpectedReply() = moves[1];
    r.prog.Game.AnnouncedScore = 300;
    r.host.Keys("c\rw\rke1\rs\rke8\rq\r");
    ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
    EXPECT_EQ(pos.Ply, -1);                    // nothing to replay
    EXPECT_EQ(pos.GameHistory[-1], NullMove);  // nothing to take back, no mark for the book
    EXPECT_EQ(r.prog.Game.ExpectedReply().Piece, 0);
    EXPECT_EQ(r.prog.Game.AnnouncedScore, 0);
}

// One move has been played in both rounds, yet PlyCount must follow the side whose clock is set: 0
// for White, 1 for Black. The move itself stays in the history because the position was not
// changed.
TEST(PositionEditor, QuitAtOnceKeepsTheGameButCountsMovesFromTheClock) {
    for (int clockSide = 0; clockSide < 2; ++clockSide) {
        SCOPED_TRACE(clockSide);
        AppRig r;
        Position& pos = r.prog.Pos;
        Move e4 = test::MoveOf(kPawn, "e2", "e4");
        pos.GameHistory[pos.Ply + 1] = e4;
        MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
        CommitMove(pos);
        r.prog.Game.Search.ClockSide = ToColour(clockSide);
        // Fills the area right of the board with a character the program would not leave there, so
        // that cleared and untouched rows can be told apart. Screen.At takes the column first,
        // while Text takes the row first.
        for (int row = 3; row <= 18; ++row)
            for (int column = 44; column <= 78; ++column) r.p.Screen.At(column, row).Char = 'X';
        r.host.Keys("q\r");
        ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
        EXPECT_EQ(pos.GameHistory[-1], e4);
        EXPECT_EQ(pos.SideToMove, kBlack);
        EXPECT_EQ(pos.PlyCount, clockSide);
        for (int row = 7; row <= 18; ++row) {
            EXPECT_EQ(r.Text(row, 44, 78), std::string(35, ' ')) << row;
            // Blank text alone would not show a wrong colour, so the background is checked as
            // well.
            EXPECT_EQ(Background(r.p.Screen.At(44, row).Attr), 7);
        }
        EXPECT_EQ(r.Text(6, 44, 78), std::string(35, 'X'));  // the clocks stay
        EXPECT_EQ(r.Text(1, 1, 79), std::string(kMainCommands));
    }
}

TEST(PositionEditor, ShowsItsBarAndThePiecesAsTheyArePlaced) {
    AppRig r;
    r.host.Keys("c\rw\rke1\r");  // the Ctrl+C after the script ends the editor
    EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
    EXPECT_EQ(r.Text(1, 1, 79), std::string(kEditorCommands));
    EXPECT_EQ(r.prog.Display.ShownBoard[Sq("e1")].Kind, kKing);
    // In the initial position d1 and e8 are occupied. Finding them empty here shows that the clear
    // reached the screen, not just the position.
    EXPECT_EQ(r.prog.Display.ShownBoard[Sq("d1")].Kind, 0);
    EXPECT_EQ(r.prog.Display.ShownBoard[Sq("e8")].Kind, 0);
}

TEST(PositionEditor, CtrlCAndCtrlBreakStopTheProgram) {
    {
        AppRig r;
        // Ctrl+C comes in the middle of a line. The Quit behind it must stay unread, or the editor
        // would have gone on.
        r.host.Keys("ke").Key(keys::ScanCodeOf('C'), keys::kCtrlC).Keys("q\r");
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        EXPECT_FALSE(r.host.Exhausted());
    }
    {
        AppRig r;
        // Ctrl+Break comes before a key has been read, so it has to be noticed while the editor
        // waits at an empty prompt.
        r.host.CtrlBreak().Keys("q\r");
        EXPECT_EQ(PositionEditor(r.prog), EntryResult::kStopProgram);
        EXPECT_FALSE(r.host.Exhausted());
    }
}

TEST(PositionEditor, PawnsOnTheFirstAndLastRanksCanBePlayedAndSearched) {
    for (const char* side : {"w", "s"}) {
        SCOPED_TRACE(side);
        AppRig r;
        // Pawns stand where no game could bring them, on a1, h8, b1 and g8, and others on d7 and
        // e2 are one step from the last rank. Both colours get the move in turn.
        r.host.Keys(std::string("c\rw\rke1\rba1\rbh8\rbd7\rs\rka8\rbb1\rbg8\rbe2\r") + side + "\rq\r");
        ASSERT_EQ(PositionEditor(r.prog), EntryResult::kEntered);
        Position& pos = r.prog.Pos;
        // The editor leaves a changed position at ply -1, while the search is started here from
        // ply 0.
        pos.Ply = 0;
        SearchInputs inputs;
        SearchHooks hooks;
        SearchBestMove(pos, r.prog.Eval, r.prog.Results, inputs, hooks, 3);
        EXPECT_NE(r.prog.Results.BestLine[0].Piece, 0);
        // The search makes its moves on this same position, so an unchanged board shows that it
        // has taken them back.
        EXPECT_EQ(Pieces(pos), "WBA1 SBB1 WKE1 SBE2 WBD7 SKA8 SBG8 WBH8");
    }
}

}  // namespace
}  // namespace velmarik
