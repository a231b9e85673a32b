#include "base/index.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmarik {
namespace {

enum Side : std::uint8_t { kLeft = 0, kRight = 1 };
enum Other : std::uint8_t { kOne = 1 };

template <typename Table, typename Key>
concept IndexableBy = requires(Table t, Key k) {
    t[k];
};

// The typed table takes its own key only; the int table takes ints, sizes and the one-byte enumerations.
static_assert(IndexableBy<IndexedBy<int, Side, 2>, Side>);
static_assert(!IndexableBy<IndexedBy<int, Side, 2>, int>);
static_assert(!IndexableBy<IndexedBy<int, Side, 2>, std::size_t>);
static_assert(!IndexableBy<IndexedBy<int, Side, 2>, Other>);
static_assert(IndexableBy<Indexed<int, 2>, int>);
static_assert(IndexableBy<Indexed<int, 2>, std::size_t>);
static_assert(IndexableBy<Indexed<int, 2>, Side>);

TEST(Indexed, EveryKindOfIndexReachesTheSameElement) {
    Indexed<int, 3> t{{10, 20, 30}};
    const int i = 1;
    const std::size_t s = 1;
    EXPECT_EQ(&t[i], &t[s]);
    EXPECT_EQ(&t[kRight], &t[s]);
    EXPECT_EQ(t[2], 30);

    IndexedBy<int, Side, 2> bySide{{5, 7}};
    EXPECT_EQ(bySide[kLeft], 5);
    EXPECT_EQ(bySide[kRight], 7);
    EXPECT_EQ(bySide.size(), 2u);
}

TEST(ToSize, KeepsTheValue) {
    EXPECT_EQ(ToSize(0), 0u);
    EXPECT_EQ(ToSize(119), 119u);
    EXPECT_EQ(ToSize(std::ptrdiff_t{1} << 40), std::size_t{1} << 40);
    EXPECT_EQ(ToSize(7u), 7u);
}

#ifndef NDEBUG
// Where the asserts are on (the sanitizer build), an index out of range stops the program at the subscript
// instead of reading a neighbour's memory.
TEST(IndexDeathTest, AnIndexOutOfRangeStopsTheProgram) {
    Indexed<int, 3> t{};
    IndexedBy<int, Side, 1> one{};
    const int minusOne = -1;
    const int three = 3;
    EXPECT_DEATH(static_cast<void>(t[minusOne]), "");
    EXPECT_DEATH(static_cast<void>(t[three]), "");
    EXPECT_DEATH(static_cast<void>(one[kRight]), "");
    EXPECT_DEATH(static_cast<void>(ToSize(minusOne)), "");
}
#endif

}  // namespace
}  // namespace velmarik
