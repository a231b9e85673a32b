// The player's entry turned into a move, and the announcements after a move.
#include "app/play_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "game_fixture.h"

namespace velmarik {
namespace {

// Screen fields come back padded with blanks, so texts are compared without their tail. An
// all-blank field becomes the empty string, which is how a row that expects no message can match.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// One row is one test: the position, the typed line and what must come of it. Move stays null when
// no move results, and Piece is then 0 and not looked at.
struct ParseCase {
    const char* Name;
    std::string_view Fen;
    const char* Entry;
    PlayerEntry Result;
    // Four characters, read as two pairs: "e2e4" gives From at offset 0 and To at offset 2.
    const char* Move;  // the squares of PlayerMove when it is a move
    int Piece;         // its Piece
    bool Ambiguous;    // the tone and "? ? ? ?"
};

// kNoMove is for a line that does not have the form of a move, kRejected for one that has it but
// yields no single playable move. An ambiguity is judged before pins: with knights on b1 and f3,
// "SD2" is refused although the bishop on d5 pins the f3 knight to h1 and b1d2 alone is legal.
// "DE8" is refused because both the queen on a4 and the pawn on e7 could answer to it.
const ParseCase kParseCases[] = {
    {"squares", kStartFen, "E2E4", PlayerEntry::kMove, "e2e4", kPawn, false},
    {"pawn to a square", kStartFen, "E4", PlayerEntry::kMove, "e2e4", kPawn, false},
    {"piece letter and square", kStartFen, "SF3", PlayerEntry::kMove, "g1f3", kKnight, false},
    {"no such move", kStartFen, "E2E5", PlayerEntry::kRejected, nullptr, 0, false},
    {"no square at all", kStartFen, "X9", PlayerEntry::kNoMove, nullptr, 0, false},
    {"no piece letter", kStartFen, "XE4", PlayerEntry::kNoMove, nullptr, 0, false},
    {"promotion by squares is a queen", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "E7E8", PlayerEntry::kMove, "e7e8",
     kQueen, false},
    {"promotion by the new piece", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "TE8", PlayerEntry::kMove, "e7e8", kRook,
     false},
    {"the pawn form never promotes", "7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "E8", PlayerEntry::kRejected, nullptr,
     0, false},
    {"queen and promotion to a queen", "7k/4P3/8/8/Q7/8/8/4K3 w - - 0 1", "DE8", PlayerEntry::kRejected,
     nullptr, 0, true},
    {"two knights, one of them pinned", "k7/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "SD2", PlayerEntry::kRejected,
     nullptr, 0, true},
    {"three knights", "k7/8/8/8/8/5N2/8/1N2N2K w - - 0 1", "SD2", PlayerEntry::kRejected, nullptr, 0, true},
    {"the one knight that is free", "k7/8/8/8/8/5N2/8/7K w - - 0 1", "SD2", PlayerEntry::kMove, "f3d2",
     kKnight, false},
    {"a pinned piece may not leave the line", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "E2D3",
     PlayerEntry::kRejected, nullptr, 0, false},
    {"black to move", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", "E8D7", PlayerEntry::kMove, "e8d7", kKing, false},
};

class ParsePlayerMoveTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePlayerMoveTest, Entry) {
    const ParseCase& c = GetParam();
    GameRig r;
    r.Start();
    r.SetPosition(c.Fen);
    // The line is set directly instead of typed, so the parser is tested without the key handling
    // around it.
    r.program.Input.InputLine = c.Entry;
    EXPECT_EQ(ParsePlayerMove(r.program), c.Result);
    EXPECT_EQ(r.program.Input.InputLine, c.Entry);  // the caller decides what becomes of the line
    // Rows without a move must skip this, since c.Move + 2 on a null pointer is undefined.
    if (c.Move != nullptr) {
        EXPECT_EQ(r.program.Game.PlayerMove.From, Sq(c.Move));
        EXPECT_EQ(r.program.Game.PlayerMove.To, Sq(c.Move + 2));
        EXPECT_EQ(r.program.Game.PlayerMove.Piece, c.Piece);
    }
    // Searches all recorded tones for the 60 Hz, 200 ms one, so other sounds do not disturb the
    // result. The comparison with Ambiguous works both ways: a clear entry must not sound it.
    const bool toned = std::any_of(r.host.Tones().begin(), r.host.Tones().end(), [](const auto& t) {
        return t.Hertz == 60 && t.StopMs - t.StartMs == 200;
    });
    EXPECT_EQ(toned, c.Ambiguous);
    // Columns 57 to 63 are exactly the seven characters of the question marks.
    EXPECT_EQ(r.Text(18, 57, 63) == "? ? ? ?", c.Ambiguous);
    EXPECT_EQ(r.program.Pos.Ply, -1);  // the generation's ply is given back
}

INSTANTIATE_TEST_SUITE_P(Cases, ParsePlayerMoveTest, ::testing::ValuesIn(kParseCases), [](const auto& info) {
    std::string name = info.param.Name;
    // GoogleTest takes only letters, digits and underscores in these names, so "no such move"
    // becomes "no_such_move". Names must still differ after the replacement. The cast is needed
    // because isalnum is undefined for negative char values.
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

struct AnnounceCase {
    const char* Name;
    std::string_view Fen;
    std::vector<const char*> Moves;
    std::int16_t AnnouncedScore;
    const char* Message;
};

// A rook gives check and goes home, the king steps aside and back: 26 rounds are 104 reversible plies.
std::vector<const char*> CheckShuffle() {
    std::vector<const char*> moves;
    for (int i = 0; i < 26; ++i)
        for (const char* m : {"a1a8", "e8e7", "a8a1", "e7e8"}) moves.push_back(m);
    // Each round ends with the king out of check, so one more rook move is needed for "Schach!" to
    // join the two draw messages.
    moves.push_back("a1a8");
    return moves;
}

// The mate scores 31360 and 27776 lie 3584 apart, 256 for each of the 14 moves between mate in 2
// and mate in 16; one point less shows nothing. For the repetition the starting position counts as
// the first occurrence, so eight plies of knight moves make three and four plies make two.
const AnnounceCase kAnnounceCases[] = {
    {"mate", kStartFen, {"f2f3", "e7e5", "g2g4", "d8h4"}, 0, "Schachmatt !"},
    {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, 0, "Patt !"},
    {"check", kStartFen, {"e2e4", "f7f6", "d1h5"}, 0, "Schach!"},
    {"mate in two after the program's move", kStartFen, {}, 31360, "Matt in 2 !"},
    {"mate in sixteen is the farthest shown", kStartFen, {}, 27776, "Matt in 16 !"},
    {"a mate farther away is not shown", kStartFen, {}, 27775, ""},
    {"threefold repetition",
     kStartFen,
     {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
     0,
     "Remis 3x"},
    {"twice is not yet a draw", kStartFen, {"g1f3", "g8f6", "f3g1", "f6g8"}, 0, ""},
    {"check, fifty moves and repetition run together", "4k3/8/8/8/8/8/8/R6K w - - 0 1", CheckShuffle(), 0,
     "Schach! Remis 50Remis 3x"},
};

class AnnounceGameStateTest : public ::testing::TestWithParam<AnnounceCase> {};

TEST_P(AnnounceGameStateTest, Message) {
    const AnnounceCase& c = GetParam();
    GameRig r;
    r.Start();
    r.SetPosition(c.Fen);
    for (const char* m : c.Moves) r.PlayMoves({m});
    r.program.Game.AnnouncedScore = c.AnnouncedScore;
    // Old text is put in the field first, so the rows with an empty message prove that the
    // announcement clears the line.
    GoToField(r.p, MessageField);
    WriteText(r.p, "left over from before");
    AnnounceGameState(r.program.Machine, r.program.Pos, r.program.Game);
    // Column 50 stays blank and the message starts at 51, hence the blank put in front. Trimming
    // both sides lets an empty message match a blank field.
    EXPECT_EQ(RightTrimmed(r.Text(18, 50, 78)), RightTrimmed(std::string(" ") + c.Message));
    EXPECT_EQ(r.program.Pos.Ply, -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnnounceGameStateTest, ::testing::ValuesIn(kAnnounceCases),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

// Takes the reason from strerror at run time, so the rows do not depend on the C library's
// wording.
std::string SystemText(const std::string& name, int errnum) {
    return name + ": " + std::strerror(errnum);
}

// The message line holds 28 columns: the common reasons in short German words, whole, with the name.
TEST(FileMessage, CommonReasonsInShortGermanWordsThatFitTheLine) {
    // The widths are chosen around the limit: "partie.pgn: " is 12 and the write-protect text 16,
    // exactly 28, so the name stays whole. With "ABCDEFGH.POS: " it would be 30, so the extension
    // goes. "ABCDEFGH: keine normale Datei" is still 29 without its extension and loses one letter
    // too. \x81 is one byte and fills one column.
    const struct {
        std::string Text, Shown;
    } cases[] = {
        {SystemText("partie.pgn", ENOENT), "partie.pgn: fehlt"},
        {SystemText("partie.pgn", EACCES), "partie.pgn: kein Zugriff"},
        {SystemText("partie.txt", EPERM), "partie.txt: kein Zugriff"},
        {SystemText("partie.pgn", ENOSPC), "partie.pgn: Platte voll"},
        {SystemText("partie.pgn", EROFS), "partie.pgn: schreibgesch\x81tzt"},
        {SystemText("ABCDEFGH.POS", EROFS), "ABCDEFGH: schreibgesch\x81tzt"},
        {SystemText("X.POS", ENOENT).insert(5, ": Lesefehler"), "X.POS: Lesefehler: fehlt"},
        // Too long with the name: the name gives way, first its extension.
        {"partie.pgn: keine normale Datei", "partie: keine normale Datei"},
        {"ABCDEFGH.POS: keine normale Datei", "ABCDEFG: keine normale Datei"},
        {"DIR: keine normale Datei", "DIR: keine normale Datei"},
        // Any other reason keeps the system's text, cut at the line's end.
        {SystemText("partie.txt", EFBIG), SystemText("partie.txt", EFBIG).substr(0, 28)},
        {"OPENING.BOK: unexpected end of the book", "OPENING.BOK: unexpected end "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileMessage(c.Text), c.Shown) << c.Text;
        // Checked apart from the text, so that a row with an overlong expectation fails as well.
        EXPECT_LE(FileMessage(c.Text).size(), 28u) << c.Text;
    }
}

// The announcement of a move stays readable when the game record cannot be written: the failure is
// said over it for a pause, then the announcement is back, and a failure that lasts blanks nothing of
// a later announcement.
TEST(MessageLine, AFailingRecordLeavesTheAnnouncementWhole) {
    GameRig r;
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    r.SetPosition("4k3/8/8/8/8/8/8/R6K w - - 0 1");
    // 25 rounds are 100 reversible plies, so the typed A1A8 gives check with the fifty-move and
    // repetition draws already reached.
    for (int i = 0; i < 25; ++i) r.PlayMoves({"a1a8", "e8e7", "a8a1", "e7e8"});
    // A directory under the record's name makes every attempt to write the file fail.
    std::filesystem::create_directory(r.dir.Path() / kPgnName);
    const std::int64_t before = r.p.Clock.ManualElapsedMs;
    ASSERT_TRUE(r.Type("A1A8"));
    EXPECT_GE(r.p.Clock.ManualElapsedMs - before, 1500) << "the failure's pause";
    EXPECT_EQ(RightTrimmed(r.Text(18, 51, 78)), "Schach! Remis 50Remis 3x");
    // These four moves lead back to the same position, so the same announcement must stand again
    // while the record still cannot be written.
    for (const char* move : {"E8E7", "A8A1", "E7E8", "A1A8"}) ASSERT_TRUE(r.Type(move));
    EXPECT_EQ(RightTrimmed(r.Text(18, 51, 78)), "Schach! Remis 50Remis 3x");
}

// A printer that fails on a mating move: "Drucker nicht bereit" is said, and "Schachmatt !" is what
// the line shows in the end.
TEST(MessageLine, AFailingPrinterLeavesTheMateAnnounced) {
    GameRig r;
    // The directory takes the printer's relative path in the working folder, so opening it for
    // output fails.
    std::filesystem::create_directory(r.dir.Path() / "LPT1");
    r.p.Printer.Path = "LPT1";
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Enter("dr"));
    r.SetPosition("k7/8/1K6/8/8/8/8/3Q4 w - - 0 1");
    // The queen checks along the eighth rank and the king on b6 covers a7 and b7, so this is mate.
    ASSERT_TRUE(r.Type("D1D8"));
    EXPECT_FALSE(r.program.Display.PrinterOn);
    EXPECT_EQ(RightTrimmed(r.Text(18, 51, 78)), "Schachmatt !");
}

}  // namespace
}  // namespace velmarik
