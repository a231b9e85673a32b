#include "book/book.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "book/book_walk.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "tests/book/book_fixture.h"

namespace velmarik {
namespace {

namespace fs = std::filesystem;

using test::IndexOf;

class BookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Path = fs::path(::testing::TempDir()) / (std::string("velmarik_book_") + std::to_string(::getpid()) +
                                                 "_" + info->test_suite_name() + "_" + info->name() + ".bok");
        NewGame();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove(Path, ec);
    }

    void Open(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        OpenBook(Book, Path.string());
        SeedBookRandom(Book, 1);
        Book.BookPlyLimit = Book.BookAvailable ? kBookPlyLimit : 0;
    }

    // A game from the initial position, as the program starts one: the start mark under the first move.
    void NewGame() {
        Pos = test::Initial();
        MarkInitialPosition(Pos.GameHistory[-1]);
        Book.BookPlyLimit = Book.BookAvailable ? kBookPlyLimit : 0;
    }

    // A lookup, checked to leave the position as it found it.
    bool Lookup() {
        const Position before = Pos;
        FindBookPosition(Book, Pos);
        test::ExpectSameBoard(Pos, before);
        EXPECT_TRUE(Pos.GameHistory.Slots == before.GameHistory.Slots);
        EXPECT_EQ(Pos.Ply, before.Ply);
        EXPECT_EQ(Pos.PlyCount, before.PlyCount);
        EXPECT_EQ(Pos.GameSide, before.GameSide);
        return Book.BookPosition > 0;
    }

    // The lookup and the choice for one random value; "" when there is no book move.
    std::string Choose(int r) {
        if (!Lookup()) return "";
        const Move move = book::ChooseBookMoveFor(Book, Pos, r);
        return move.Piece == 0 ? "" : MoveToUci(move);
    }

    std::vector<std::string> ChoicesOverR() {
        std::vector<std::string> out;
        for (int r = 0; r < 16; ++r) out.push_back(Choose(r));
        return out;
    }

    fs::path Path;
    BookState Book;
    Position Pos;
};

TEST_F(BookTest, MoveIndexesFollowTheGenerator) {
    struct Case {
        std::vector<std::string_view> Before;
        const char* Move;
        int Index;
    };
    const Case cases[] = {
        {{}, "e2e4", 1},  {{}, "d2d4", 3},       {{}, "c2c4", 7},
        {{}, "g1f3", 17}, {{"e2e4"}, "e7e5", 3}, {{"e2e4"}, "g8f6", 18},
    };
    for (const Case& c : cases) {
        Position pos = test::Initial();
        test::PlayAll(pos, c.Before);
        EXPECT_EQ(IndexOf(pos, c.Move), c.Index) << c.Move;
    }
}

// FF 41 83 83: the root; 1. e4 with children; its only child e5, last, without children; 1. d4, last.
constexpr std::initializer_list<std::uint8_t> kSmallBook{0xFF, 0x41, 0x83, 0x83};

TEST_F(BookTest, FirstSiblingsAreFavoured) {
    Open(kSmallBook);
    ASSERT_TRUE(Book.BookAvailable);
    const std::vector<std::string> expected{"e2e4", "e2e4", "e2e4", "e2e4", "e2e4", "e2e4", "e2e4", "d2d4",
                                            "d2d4", "d2d4", "e2e4", "e2e4", "d2d4", "e2e4", "d2d4", "e2e4"};
    EXPECT_EQ(ChoicesOverR(), expected);  // e4 11 times in 16
    EXPECT_EQ(Book.BookPlyLimit, kBookPlyLimit);

    // The program's choice draws r from the seeded generator.
    for (int i = 0; i < 16; ++i) {
        BookRandom next = Book.Random;
        const std::string expect = expected[static_cast<std::size_t>(NextBookRandom(next))];
        ASSERT_TRUE(Lookup());
        EXPECT_EQ(MoveToUci(ChooseBookMove(Book, Pos)), expect);
        EXPECT_EQ(Book.Random.State, next.State);
    }

    test::Play(Pos, "e2e4");
    EXPECT_EQ(ChoicesOverR(), std::vector<std::string>(16, "e7e5"));
}

TEST_F(BookTest, LeavingTheBookStopsLookupsForTheGame) {
    Open(kSmallBook);
    test::PlayAll(Pos, {"e2e4", "e7e5"});
    EXPECT_FALSE(Lookup());  // e5 has no children
    EXPECT_EQ(Book.BookPlyLimit, 2);
    test::Play(Pos, "g1f3");
    EXPECT_FALSE(Lookup());
    EXPECT_EQ(Book.BookPlyLimit, 2);  // no walk: a walk would have set 3

    NewGame();
    test::PlayAll(Pos, {"d2d4"});
    EXPECT_FALSE(Lookup());  // d4 is in the book but ends its line
    NewGame();
    test::PlayAll(Pos, {"g1f3"});
    EXPECT_FALSE(Lookup());  // not in the book
    EXPECT_EQ(Book.BookPlyLimit, 1);
    EXPECT_TRUE(Book.BookAvailable);
}

TEST_F(BookTest, OnlyGamesFromTheInitialPositionAndYoungEnough) {
    Open(kSmallBook);
    struct Case {
        int Mark;
        int PlyLimit;
        int PlyCount;
        bool Found;
    };
    const Case cases[] = {
        {1, kBookPlyLimit, 0, true},
        {1, kBookPlyLimit, 199, true},
        {1, kBookPlyLimit, 200, false},
        {1, kBookPlyLimit, 250, false},
        {0, kBookPlyLimit, 0, false},
        {0, 0, 0, false},
        {1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mark " << c.Mark << " limit " << c.PlyLimit << " count " << c.PlyCount);
        Pos = test::Initial();
        Pos.GameHistory[-1].Captured = ToKind(c.Mark);
        Pos.PlyCount = static_cast<std::int16_t>(c.PlyCount);
        Book.BookPlyLimit = static_cast<std::int16_t>(c.PlyLimit);
        EXPECT_EQ(Lookup(), c.Found);
        // A refused walk leaves the limit alone; a walk without a mark ends the book for the game.
        const int limit = c.Found ? kBookPlyLimit : c.PlyCount >= c.PlyLimit ? c.PlyLimit : c.PlyCount;
        EXPECT_EQ(Book.BookPlyLimit, limit);
    }
}

TEST_F(BookTest, SkipsWrapToTheFirstSibling) {
    // Three siblings e4, d4, c4: n skips land on A B C A B C A.
    Open({0xFF, 0x01, 0x03, 0x87});
    const char* bySkips[] = {"e2e4", "d2d4", "c2c4", "e2e4", "d2d4", "c2c4", "e2e4"};
    const int firstR[] = {0, 7, 10, 12, 13, 14, 15};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(Choose(firstR[n]), bySkips[n]) << n << " skips";
}

TEST_F(BookTest, ASiblingOf63IsNeverChosen) {
    // e4, d4, then 0x3F, then the last sibling c4 with the child e5: a skip from d4 lands on 0x3F and
    // starts again at e4, so c4 is never chosen, but a game that played it is followed.
    Position afterC4 = test::Initial();
    test::Play(afterC4, "c2c4");
    const auto e5 = static_cast<std::uint8_t>(0x80 | IndexOf(afterC4, "e7e5"));
    Open({0xFF, 0x01, 0x03, 0x3F, 0xC7, e5});
    const char* bySkips[] = {"e2e4", "d2d4", "e2e4", "d2d4", "e2e4", "d2d4", "e2e4"};
    const int firstR[] = {0, 7, 10, 12, 13, 14, 15};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(Choose(firstR[n]), bySkips[n]) << n << " skips";
    test::Play(Pos, "c2c4");
    EXPECT_EQ(Choose(0), "e7e5");
}

TEST_F(BookTest, DeepLinesAreFollowedThroughSkippedSubtrees) {
    // 1. d4 (with the subtree d5, Nf6) comes first; the game plays 1. e4 e5 2. Nf3 and finds Nc6.
    Position p = test::Initial();
    const int d4 = IndexOf(p, "d2d4");
    test::Play(p, "d2d4");
    const int d5 = IndexOf(p, "d7d5");
    const int nf6 = IndexOf(p, "g8f6");
    p = test::Initial();
    const int e4 = IndexOf(p, "e2e4");
    test::Play(p, "e2e4");
    const int e5 = IndexOf(p, "e7e5");
    test::Play(p, "e7e5");
    const int nf3 = IndexOf(p, "g1f3");
    test::Play(p, "g1f3");
    const int nc6 = IndexOf(p, "b8c6");
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    Open({0xFF, u8(0x40 | d4), u8(d5), u8(0x80 | nf6), u8(0xC0 | e4), u8(0xC0 | e5), u8(0xC0 | nf3),
          u8(0x80 | nc6)});
    test::PlayAll(Pos, {"e2e4", "e7e5", "g1f3"});
    EXPECT_EQ(ChoicesOverR(), std::vector<std::string>(16, "b8c6"));
    EXPECT_EQ(Book.BookPosition, 7);
}

TEST_F(BookTest, UnusableChoicesAreNoMove) {
    // After 1. e4 f6 2. Qh5+ the book offers a7-a6, which leaves the king in check.
    Position p = test::Initial();
    const int e4 = IndexOf(p, "e2e4");
    test::Play(p, "e2e4");
    const int f6 = IndexOf(p, "f7f6");
    test::Play(p, "f7f6");
    const int qh5 = IndexOf(p, "d1h5");
    test::Play(p, "d1h5");
    const int a6 = IndexOf(p, "a7a6");
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    Open({0xFF, u8(0xC0 | e4), u8(0xC0 | f6), u8(0xC0 | qh5), u8(0x80 | a6)});
    test::PlayAll(Pos, {"e2e4", "f7f6", "d1h5"});
    EXPECT_TRUE(Lookup());
    EXPECT_EQ(book::ChooseBookMoveFor(Book, Pos, 0), NullMove);

    // An index beyond the generator's list.
    Open({0xFF, u8(0xC0 | e4), 0xBE});
    NewGame();
    test::Play(Pos, "e2e4");
    EXPECT_EQ(Choose(0), "");
    EXPECT_TRUE(Book.BookAvailable);
}

TEST_F(BookTest, FilesThatAreNoBookAreOffSilently) {
    const std::vector<std::vector<std::uint8_t>> files{{}, {0x00, 0x41, 0x83, 0x83}, {0xFE}};
    for (const auto& bytes : files) {
        Open(bytes);
        EXPECT_FALSE(Book.BookAvailable) << bytes.size() << " bytes";
        EXPECT_EQ(Book.Error, "");
        EXPECT_EQ(Book.BookPlyLimit, 0);
        EXPECT_FALSE(Lookup());
    }
    for (const fs::path& path : {Path / "missing.bok", fs::path(::testing::TempDir())}) {
        OpenBook(Book, path.string());
        EXPECT_FALSE(Book.BookAvailable) << path;
        EXPECT_EQ(Book.Error, "");
    }
}

TEST_F(BookTest, AReadPastTheEndSwitchesTheBookOff) {
    struct Case {
        std::vector<std::uint8_t> Bytes;
        std::vector<std::string_view> Game;
        const char* Error;  // after the path and ": "
    };
    const Case cases[] = {
        // e4 claims children that the file does not hold: the lookup after 1. e4 fails.
        {{0xFF, 0x41}, {"e2e4"}, "unexpected end of file at byte 2"},
        // Skipping d4's subtree runs off the end while looking for e4.
        {{0xFF, 0x43, 0x01}, {"e2e4"}, "unexpected end of file at byte 3"},
        // The root's only child is not marked last: the choice skips past the end.
        {{0xFF, 0x01}, {}, "unexpected end of file at byte 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error);
        Open(c.Bytes);
        ASSERT_TRUE(Book.BookAvailable);
        NewGame();
        test::PlayAll(Pos, c.Game);
        if (Lookup()) {
            const Position before = Pos;
            for (int r = 0; r < 16 && Book.BookAvailable; ++r) {
                FindBookPosition(Book, Pos);
                const Move move = book::ChooseBookMoveFor(Book, Pos, r);
                EXPECT_EQ(move.Piece == 0, !Book.BookAvailable);
            }
            test::ExpectSameBoard(Pos, before);
        }
        EXPECT_FALSE(Book.BookAvailable);
        EXPECT_EQ(Book.Error, Path.string() + ": " + c.Error);
        EXPECT_EQ(Book.BookPosition, 0);
        EXPECT_FALSE(Lookup());  // off for the rest of the run
        NewGame();
        EXPECT_EQ(Book.BookPlyLimit, 0);
    }
}

// A file far larger than any book (here a sparse one beyond 2 GB, past a 32-bit position) is refused at
// once, and says why.
TEST_F(BookTest, AFileFarLargerThanAnyBookIsRefused) {
    for (const std::int64_t size : {std::int64_t{kLargestBook} + 1, std::int64_t{2200} << 20}) {
        { std::ofstream(Path, std::ios::binary).put(static_cast<char>(0xFF)); }
        fs::resize_file(Path, static_cast<std::uintmax_t>(size));
        OpenBook(Book, Path.string());
        EXPECT_FALSE(Book.BookAvailable) << size;
        EXPECT_EQ(Book.Error,
                  Path.string() + ": " + std::to_string(size) + " bytes, far more than any opening book");
        EXPECT_TRUE(Book.Bytes.empty());
    }
    Open(std::vector<std::uint8_t>(static_cast<std::size_t>(kLargestBook), 0xFF));
    EXPECT_TRUE(Book.BookAvailable) << "a book of the largest size is taken";
}

// Damaged books of the largest size: every lookup and choice along random games ends, within the bytes a
// walk may read, and leaves the game as it was; the longest is reported.
TEST_F(BookTest, LookupsInDamagedBooksEndSoon) {
    struct Case {
        const char* Name;
        std::uint8_t (*Byte)(std::size_t);
    };
    const Case cases[] = {
        {"zeros", [](std::size_t) -> std::uint8_t { return 0; }},
        {"siblings never last", [](std::size_t) -> std::uint8_t { return 0x01; }},
        {"children everywhere", [](std::size_t) -> std::uint8_t { return 0x40; }},
        {"last siblings everywhere", [](std::size_t) -> std::uint8_t { return 0xC0; }},
        {"noise",
         [](std::size_t i) -> std::uint8_t { return static_cast<std::uint8_t>((i * 2654435761u) >> 13); }},
    };
    double longest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kLargestBook));
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = c.Byte(i);
        bytes[0] = 0xFF;
        Open(bytes);
        std::uint32_t seed = 7;
        for (int game = 0; game < 3 && Book.BookAvailable; ++game) {
            NewGame();
            for (int ply = 0; ply < 12 && Book.BookAvailable; ++ply) {
                const auto start = std::chrono::steady_clock::now();
                const bool found = Lookup();
                const Move move =
                    found ? book::ChooseBookMoveFor(Book, Pos, static_cast<int>(seed >> 28)) : NullMove;
                longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
                EXPECT_GE(Book.ReadsLeft, 0);
                MoveBuffer legal;
                const int count = GenerateLegalMoves(Pos, legal);
                if (count == 0) break;
                seed = seed * 1664525u + 1013904223u;
                PlayAndCommitMove(
                    Pos, move.Piece != 0 ? move
                                         : legal[static_cast<int>(seed % static_cast<std::uint32_t>(count))]);
            }
        }
    }
    std::printf("longest lookup and choice in a damaged book of %d bytes: %.2f ms\n", kLargestBook, longest);
    RecordProperty("longest_ms", std::to_string(longest));
}

TEST(BookRandom, SeededSequencesRepeatAndSpreadEvenly) {
    BookState a;
    BookState b;
    SeedBookRandom(a, 42);
    SeedBookRandom(b, 42);
    std::array<int, 16> counts{};
    for (int i = 0; i < 1600; ++i) {
        const int r = NextBookRandom(a.Random);
        ASSERT_EQ(r, NextBookRandom(b.Random));
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 16);
        ++counts[static_cast<std::size_t>(r)];
    }
    for (const int count : counts) {
        EXPECT_GT(count, 60);
        EXPECT_LT(count, 140);
    }
    SeedBookRandom(b, 43);
    int same = 0;
    for (int i = 0; i < 16; ++i) same += NextBookRandom(a.Random) == NextBookRandom(b.Random) ? 1 : 0;
    EXPECT_LT(same, 16);
}

TEST(FindBookFile, WorkingDirectoryThenBesideTheProgramThenTheDataFolder) {
    const fs::path root =
        fs::path(::testing::TempDir()) / ("velmarik_find_book_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    for (const char* dir : {"work", "prefix/bin", "prefix/share/velmarik", "configured"}) {
        fs::create_directories(root / dir);
    }
    const auto put = [&](const char* dir) { std::ofstream(root / dir / "OPENING.BOK") << '\xFF'; };
    const auto at = [&](const char* dir) { return (root / dir / "OPENING.BOK").string(); };
    const fs::path cwd = fs::current_path();
    fs::current_path(root / "work");
    const std::string exe = (root / "prefix" / "bin" / "velmarik").string();
    const std::string configured = (root / "configured").string();
    const auto find = [&] { return book::FindBookFileIn(exe, configured, "../share/velmarik"); };

    EXPECT_EQ(find(), "");
    put("configured");
    EXPECT_EQ(find(), at("configured"));
    put("prefix/share/velmarik");  // installed with another prefix than the configured one
    EXPECT_EQ(find(), at("prefix/share/velmarik"));
    put("prefix/bin");
    EXPECT_EQ(find(), at("prefix/bin"));
    fs::create_directory(root / "work" / "OPENING.BOK");  // a folder of that name is no book
    EXPECT_EQ(find(), at("prefix/bin"));
    fs::remove(root / "work" / "OPENING.BOK");
    put("work");
    EXPECT_EQ(find(), "OPENING.BOK");

    fs::current_path(cwd);
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace velmarik
