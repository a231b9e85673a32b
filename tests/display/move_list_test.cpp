#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display_fixture.h"

namespace velmarik {
namespace {

class MoveListTest : public DisplayTest {
  protected:
    void SetUp() override { DrawPanels(p, d); }
    std::string Row(int row) const { return Text(row, 50, 78); }
};

const Move kE4 = MakeMove(Sq("e2"), Sq("e4"), kPawn);
const Move kE5 = MakeMove(Sq("e7"), Sq("e5"), kPawn);

TEST_F(MoveListTest, APairFillsRowFifteen) {
    ListAndPrintMove(p, d, 0, kE4);
    EXPECT_EQ(Row(15), " Be2-e4  001                 ");
    EXPECT_EQ(Attr(59, 15), 0x7E);
    EXPECT_EQ(Attr(51, 15), 0x70);
    ListAndPrintMove(p, d, 1, kE5);
    EXPECT_EQ(Row(15), " Be2-e4  001  Be7-e5         ");
    EXPECT_EQ(Row(14), std::string(29, ' '));
    EXPECT_EQ(Attr(64, 15), 0x70);
    EXPECT_TRUE(CursorParked());
}

TEST_F(MoveListTest, MoveNumbersHaveThreeDigits) {
    struct Case {
        int Ply;
        const char* Number;
    };
    const Case cases[] = {{0, "001"}, {17, "009"}, {18, "010"}, {197, "099"}, {198, "100"}, {1999, "1000"}};
    for (const Case& c : cases) {
        ListAndPrintMove(p, d, c.Ply, kE4);
        EXPECT_EQ(Text(15, 59, 58 + static_cast<int>(std::strlen(c.Number))), c.Number) << c.Ply;
    }
}

TEST_F(MoveListTest, NewPairsScrollTheListUp) {
    for (int ply = 0; ply < 18; ++ply) ListAndPrintMove(p, d, ply, ply % 2 == 0 ? kE4 : kE5);
    for (int row = 8; row <= 15; ++row) {
        const std::string number = "00" + std::to_string(row - 8 + 2);  // pairs 2-9; pair 1 is gone
        EXPECT_EQ(Row(row), " Be2-e4  " + number + "  Be7-e5         ") << row;
    }
    EXPECT_EQ(Row(16), std::string(29, ' '));
    EXPECT_EQ(Attr(60, 16), 0x70);
    EXPECT_EQ(Char(79, 12), 152);  // the frame does not move
    EXPECT_EQ(Text(17, 50, 52), "   ");
}

// Taking the last move off the list shows the panel as it was before that move was listed (the same
// characters on the same backgrounds), while the list has not yet scrolled a pair off its top.
TEST_F(MoveListTest, UnlistingTheLastMoveRestoresThePanel) {
    for (const int listed : {1, 2, 3, 4, 15, 16}) {
        p.Screen = TextScreen{};
        DrawPanels(p, d);
        TextScreen before;
        for (int ply = 0; ply < listed; ++ply) {
            if (ply == listed - 1) before = p.Screen;
            ListAndPrintMove(p, d, ply, ply % 2 == 0 ? kE4 : kE5);
        }
        UnlistMove(p, listed - 1, listed % 2 == 1 ? kWhite : kBlack);
        for (int row = 3; row <= 18; ++row) {
            for (int column = 44; column <= 79; ++column) {
                // The take back blanks the column before Black's entry in black on grey, where the listing
                // left the number's yellow: a difference that does not show.
                const Cell& now = p.Screen.At(column, row);
                const Cell& was = before.At(column, row);
                EXPECT_EQ(now.Char, was.Char) << listed << " listed, at " << column << "," << row;
                EXPECT_EQ(now.Attr & 0xF0, was.Attr & 0xF0)
                    << listed << " listed, at " << column << "," << row;
            }
        }
    }
}

// After a position from the editor the clock side, which numbers the plies, and the side to move can differ:
// the ply alone decides whether Black's entry is blanked, the mover alone whether the list scrolls back.
TEST_F(MoveListTest, UnlistingFollowsThePlyForTheEntryAndTheMoverForTheScroll) {
    struct Case {
        int Listed;
        Colour Mover;
        const char* Newest;  // row 15 after the take back
        const char* Above;   // row 14
    };
    const std::string blank(29, ' ');
    const char* const pair1 = " Be2-e4  001  Be7-e5         ";
    const char* const white2 = " Be2-e4  002                 ";
    const Case cases[] = {
        {4, kBlack, white2, pair1},  // Black's move at an odd ply: its entry goes
        {4, kWhite, pair1, ""},      // odd ply, yet White moved: blanked and scrolled back
        {3, kWhite, pair1, ""},      // White's move at an even ply: the list scrolls back
        {3, kBlack, white2, pair1},  // even ply, yet Black moved: nothing changes
    };
    for (const Case& c : cases) {
        p.Screen = TextScreen{};
        DrawPanels(p, d);
        for (int ply = 0; ply < c.Listed; ++ply) ListAndPrintMove(p, d, ply, ply % 2 == 0 ? kE4 : kE5);
        UnlistMove(p, c.Listed - 1, c.Mover);
        const std::string above = *c.Above != 0 ? c.Above : blank;
        EXPECT_EQ(Row(15), c.Newest) << c.Listed << " listed, mover " << int{c.Mover};
        EXPECT_EQ(Row(14), above) << c.Listed << " listed, mover " << int{c.Mover};
    }
}

class PrinterListTest : public MoveListTest {
  protected:
    void SetUp() override {
        MoveListTest::SetUp();
        Dir = std::filesystem::temp_directory_path() /
              ("velmarik_list_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Dir);
        p.Printer.Path = (Dir / "LPT1").string();
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string Printed() const {
        std::ifstream in(Dir / "LPT1", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path Dir;
};

TEST_F(PrinterListTest, PrintsOneLinePerMoveWhilePrinterIsOn) {
    const Move castle = MakeMove(Sq("e1"), Sq("g1"), kKing, kNone, 1);
    EXPECT_TRUE(ListAndPrintMove(p, d, 0, kE4));
    EXPECT_FALSE(std::filesystem::exists(Dir / "LPT1"));
    d.PrinterOn = true;
    EXPECT_TRUE(ListAndPrintMove(p, d, 1, kE5));
    EXPECT_TRUE(ListAndPrintMove(p, d, 2, castle));
    EXPECT_EQ(Printed(), "Be7-e5\r\nKe1-g1\r\n");
    EXPECT_EQ(Text(15, 51, 56), " 0-0  ");
}

TEST_F(PrinterListTest, APrinterThatFailsIsSwitchedOffWithAMessage) {
    p.Printer.Path = Dir.string();
    d.PrinterOn = true;
    EXPECT_FALSE(ListAndPrintMove(p, d, 0, kE4));
    EXPECT_FALSE(d.PrinterOn);
    EXPECT_EQ(Text(18, 51, 70), kPrinterFailedMessage);
    EXPECT_EQ(Text(15, 51, 56), "Be2-e4");  // the move is listed all the same
    EXPECT_TRUE(ListAndPrintMove(p, d, 1, kE5));
}

}  // namespace
}  // namespace velmarik
