#include "tools/book_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_walk.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "rules/san.h"
#include "tests/book/book_fixture.h"

namespace velmarik {
namespace {

namespace fs = std::filesystem;
using test::IndexOf;
using test::MoveOfIndex;

// The book's moves for the game, in the order the file holds them, read with the book's own lookup.
std::vector<std::string> BookMoves(BookState& book, Position& pos) {
    book.BookPlyLimit = kBookPlyLimit;
    FindBookPosition(book, pos);
    std::vector<std::string> out;
    if (book.BookPosition == 0) return out;
    for (;;) {
        const int b = book::ReadBookByte(book, book.BookPosition);
        if (b < 0) break;
        out.push_back(ToSan(pos, MoveOfIndex(pos, b & 0x3F)));
        if (b >= 0x80) break;
        book::SkipBookEntry(book, false);
    }
    return out;
}

class BookBuilderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove(Path, ec);
    }
    void Build(const std::string& table) {
        std::istringstream in(table);
        const auto lines = tools::ReadOpeningTable(in, "fixture.tsv", Warnings);
        const std::vector<std::uint8_t> bytes = tools::BuildBook(lines, Warnings);
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        OpenBook(Book, Path.string());
        ASSERT_TRUE(Book.BookAvailable);
    }

    // One file per process and test: ctest runs the tests of this fixture side by side.
    fs::path Path = fs::path(::testing::TempDir()) /
                    ("velmarik_book_builder_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bok");
    BookState Book;
    std::vector<std::string> Warnings;
};

// The line of row 10 reaches a position of 65 moves; its ninth move Kd1 is the 64th of them.
constexpr const char* kFixture =
    "eco\tname\tpgn\r\n"
    "C60\tRuy Lopez\t1. e4 e5 2. Nf3 Nc6 3. Bb5\r\n"
    "C42\tPetrov\t1. e4 e5 2. Nf3 Nf6\n"
    "B20\tSicilian\t1. e4 c5\n"
    "D00\tQueen's Pawn\t1. d4 d5\n"
    "C44\tKing's Knight\t1.e4 e5 2.Nf3 Nc6\n"
    "A10\tEnglish\t1. c4\n"
    "A45\tIndian\t1. d4 Nf6\n"
    "B00\tBroken\t1. e4 Zz9\n"
    "A00\tLong\t1. e3 Na6 2. Qg4 Nb8 3. Nc3 Na6 4. Bd3 Nb8 5. Nd5 Na6 6. b3 Nb8 7. Bb2 Na6 8. Be5 Nb8 9. Kd1 "
    "Na6\n"
    "D00\tIllegal\t1. d4 d5 2. d5\n"
    "A00\tTwo columns\t1. a3\textra\n";

TEST_F(BookBuilderTest, BuildsTheTreeWithMainLinesFirst) {
    Build(kFixture);
    struct Case {
        std::vector<std::string> Game;
        std::vector<std::string> Moves;
    };
    const Case cases[] = {
        // 4 lines through e4, 2 through d4, one each through e3 and c4 (in the generator's order).
        {{}, {"e4", "d4", "e3", "c4"}},
        {{"e4"}, {"e5", "c5"}},
        {{"e4", "e5"}, {"Nf3"}},
        {{"e4", "e5", "Nf3"}, {"Nc6", "Nf6"}},  // Nc6 twice
        {{"e4", "e5", "Nf3", "Nc6"}, {"Bb5"}},
        {{"e4", "e5", "Nf3", "Nc6", "Bb5"}, {}},
        {{"d4"}, {"d5", "Nf6"}},  // one line each: the generator's order
        {{"d4", "d5"}, {}},       // the illegal continuation is not stored
        {{"e3", "Na6", "Qg4", "Nb8", "Nc3", "Na6", "Bd3", "Nb8", "Nd5", "Na6", "b3", "Nb8", "Bb2", "Na6",
          "Be5"},
         {"Nb8"}},
        {{"e3", "Na6", "Qg4", "Nb8", "Nc3", "Na6", "Bd3", "Nb8", "Nd5", "Na6", "b3", "Nb8", "Bb2", "Na6",
          "Be5", "Nb8"},
         {}},
        {{"a3"}, {}},
        {{"Nf3"}, {}},
    };
    for (const Case& c : cases) {
        std::string game;
        for (const std::string& san : c.Game) game += san + " ";
        SCOPED_TRACE(game);
        Position pos = test::NewGameOf(c.Game);
        EXPECT_EQ(BookMoves(Book, pos), c.Moves);
    }
    // The tie orders above are the generator's.
    Position start = test::NewGameOf({});
    EXPECT_LT(IndexOf(start, "e2e3"), IndexOf(start, "c2c4"));
    Position afterD4 = test::NewGameOf({"d4"});
    EXPECT_LT(IndexOf(afterD4, "d7d5"), IndexOf(afterD4, "g8f6"));
}

TEST_F(BookBuilderTest, WarnsAboutEveryLineItCannotStore) {
    Build(kFixture);
    const std::vector<std::string> expected{
        "fixture.tsv:12: not three tab-separated columns, left out",
        "fixture.tsv:9: 'Zz9' is unreadable, line left out",
        "fixture.tsv:10: Kd1 has the index 63, which the book cannot hold; left out with the rest of the "
        "line",
        "fixture.tsv:11: 'd5' names no legal move, line left out",
    };
    EXPECT_EQ(Warnings, expected);
}

// The book that ships: every byte is reached by walking the tree, each names a legal move, and the
// lookup of the game that leads to a node finds exactly that node's siblings.
TEST(CommittedBook, EveryEntryIsALegalMove) {
    BookState book;
    OpenBook(book, VELMARIK_SOURCE_DIR "/data/OPENING.BOK");
    ASSERT_TRUE(book.BookAvailable);
    std::int32_t entries = 0;
    std::int32_t end = 1;
    Position pos = test::NewGameOf({});

    // Walks the siblings that begin at `first` (the game in `pos` leads to them), depth first.
    const auto walk = [&](const auto& self, std::int32_t first) -> void {
        book.BookPlyLimit = kBookPlyLimit;
        FindBookPosition(book, pos);
        ASSERT_EQ(book.BookPosition, first) << ToFen(pos);
        std::int32_t at = first;
        for (;;) {
            const int b = book::ReadBookByte(book, at);
            ASSERT_GE(b, 0) << book.Error;
            ++entries;
            end = at + 1;
            const Move move = MoveOfIndex(pos, b & 0x3F);
            ASSERT_NE(move.Piece, 0) << "byte " << at << " in " << ToFen(pos);
            ASSERT_FALSE(LeavesKingInCheck(pos, move)) << "byte " << at << " in " << ToFen(pos);
            ASSERT_NE(b & 0x3F, 0x3F);
            if ((b & 0x40) != 0) {  // the children follow; the next sibling after them
                const Position before = pos;
                PlayAndCommitMove(pos, move);
                self(self, at + 1);
                pos = before;
            }
            if (b >= 0x80) return;
            at = end;
        }
    };
    walk(walk, 1);
    EXPECT_EQ(end, static_cast<std::int32_t>(fs::file_size(VELMARIK_SOURCE_DIR "/data/OPENING.BOK")));
    EXPECT_EQ(entries + 1, end);
}

// Known lines of the source tables, looked up in the book that ships. An entry names a move only through
// the generator's order, so a change of that order shows here even where the moves stay legal.
TEST(CommittedBook, HoldsTheMainLinesMostPlayedFirst) {
    BookState book;
    OpenBook(book, VELMARIK_SOURCE_DIR "/data/OPENING.BOK");
    ASSERT_TRUE(book.BookAvailable);
    struct Case {
        std::vector<std::string> Game;
        std::vector<std::string> First;  // the first book moves, in order
    };
    const Case cases[] = {
        {{}, {"e4", "d4", "c4", "Nf3"}},
        {{"e4"}, {"e5", "c5", "e6", "c6"}},
        {{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3", "d6", "c3",
          "O-O"},
         {}},
        {{"d4", "d5", "c4", "e6", "Nc3", "Nf6", "Bg5"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Game.size());
        Position pos = test::NewGameOf(c.Game);
        const std::vector<std::string> moves = BookMoves(book, pos);
        ASSERT_GE(moves.size(), std::max<std::size_t>(c.First.size(), 1));
        EXPECT_EQ(std::vector<std::string>(moves.begin(),
                                           moves.begin() + static_cast<std::ptrdiff_t>(c.First.size())),
                  c.First);
    }
}

}  // namespace
}  // namespace velmarik
