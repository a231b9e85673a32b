// The constant tables of the evaluation, one value per 0x88 square. Every table is the same on the queen side
// and the king side, so the sources list files a to d only; most are also the same on ranks r and 9 - r.
#pragma once

#include <array>
#include <cstdint>

#include "rules/position.h"

namespace velmarik {

using SquareTable = Indexed<std::int16_t, 120>;
using QuarterRows = std::array<std::array<std::int16_t, 4>, 4>;  // ranks 1..4, files a..d
using HalfRows = std::array<std::array<std::int16_t, 4>, 8>;     // ranks 1..8, files a..d

namespace eval_detail {

// A byte sum, cut to eight bits as the byte tables hold it.
constexpr std::uint8_t Byte(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
// The square of a file letter and a rank 1..8.
constexpr Square Sq(char file, int rank) {
    return MakeSquare(rank - 1, file - 'a');
}

constexpr int MirrorFile(int file) {
    return file < 4 ? file : 7 - file;
}
constexpr int MirrorRank(int rank) {
    return rank < 4 ? rank : 7 - rank;
}

constexpr SquareTable FromHalf(const HalfRows& rows) {
    SquareTable t{};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            t[rank * 16 + file] = rows[ToSize(rank)][ToSize(MirrorFile(file))];
    return t;
}

constexpr SquareTable FromQuarter(const QuarterRows& rows) {
    HalfRows half{};
    for (int rank = 0; rank < 8; ++rank) half[ToSize(rank)] = rows[ToSize(MirrorRank(rank))];
    return FromHalf(half);
}

// The table black uses for a table given from white's side.
constexpr SquareTable FlipRanks(const SquareTable& t) {
    SquareTable flipped{};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) flipped[rank * 16 + file] = t[(7 - rank) * 16 + file];
    return flipped;
}

constexpr SquareTable FromRanks(const std::array<std::int16_t, 8>& perRank) {
    HalfRows half{};
    for (std::size_t rank = 0; rank < 8; ++rank)
        half[rank] = {perRank[rank], perRank[rank], perRank[rank], perRank[rank]};
    return FromHalf(half);
}

constexpr SquareTable FromFiles(const std::array<std::int16_t, 4>& perFile) {
    HalfRows half{};
    for (auto& row : half) row = perFile;
    return FromHalf(half);
}

inline constexpr SquareTable PawnTableWhite = FromHalf({{{0, 0, 0, 0},
                                                         {26, 26, 26, 26},
                                                         {31, 36, 41, 41},
                                                         {36, 41, 51, 56},
                                                         {41, 46, 61, 67},
                                                         {46, 51, 72, 77},
                                                         {0, 0, 0, 0},
                                                         {0, 0, 0, 0}}});
inline constexpr SquareTable PawnEndgameTableWhite = FromRanks({0, 26, 36, 47, 56, 67, 0, 0});

}  // namespace eval_detail

inline constexpr SquareTable KnightTable =
    eval_detail::FromQuarter({{{26, 30, 36, 41}, {30, 41, 56, 62}, {36, 56, 67, 72}, {41, 62, 72, 81}}});
inline constexpr SquareTable BishopTable =
    eval_detail::FromQuarter({{{26, 26, 26, 26}, {26, 26, 31, 31}, {26, 31, 36, 36}, {26, 31, 36, 36}}});
inline constexpr SquareTable QueenTable = BishopTable;
inline constexpr SquareTable RookFileTable = eval_detail::FromFiles({26, 26, 31, 36});

inline constexpr std::array<SquareTable, 2> PawnTable{eval_detail::PawnTableWhite,
                                                      eval_detail::FlipRanks(eval_detail::PawnTableWhite)};
inline constexpr std::array<SquareTable, 2> PawnEndgameTable{
    eval_detail::PawnEndgameTableWhite, eval_detail::FlipRanks(eval_detail::PawnEndgameTableWhite)};

inline constexpr SquareTable KingEndgameTable =
    eval_detail::FromQuarter({{{0, 16, 31, 46}, {16, 31, 46, 62}, {31, 46, 62, 77}, {46, 62, 77, 92}}});
inline constexpr SquareTable WeakKingTable =
    eval_detail::FromQuarter({{{0, 16, 31, 46}, {16, 41, 51, 62}, {31, 51, 71, 81}, {46, 62, 81, 92}}});
inline constexpr SquareTable KingSafetyTable = eval_detail::FromQuarter(
    {{{0, 10, -10, -16}, {-10, -4, -26, -37}, {-26, -40, -56, -64}, {-40, -56, -96, -128}}});
inline constexpr SquareTable KingQueenlessTable =
    eval_detail::FromQuarter({{{25, 46, 50, 53}, {46, 53, 56, 59}, {50, 56, 61, 64}, {53, 59, 64, 66}}});

inline constexpr SquareTable SquareWeight =
    eval_detail::FromQuarter({{{2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 3, 3}, {2, 2, 3, 4}}});

// Indexed by the pawn's rank counted from its own side.
inline constexpr Indexed<std::int16_t, 8> PassedPawnValue{0, 25, 61, 82, 123, 164, 246, 0};
inline constexpr Indexed<std::uint8_t, 8> FileBit{1, 2, 4, 8, 16, 32, 64, 128};

}  // namespace velmarik
