// Helpers that the tests of several subsystems share: squares and moves by name, positions from FEN,
// game-level play, and board comparison.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/position.h"
#include "rules/rules.h"

namespace velmarik {

// Failing expectations name moves in coordinates.
inline void PrintTo(const Move& m, std::ostream* os) {
    *os << (m.Piece == kNone ? std::string("-") : MoveToUci(m));
}

namespace test {

// Squares by name: Sq("e4") == 0x34.
constexpr Square Sq(std::string_view name) {
    return MakeSquare(name[1] - '1', name[0] - 'a');
}

// A move record by its fields, the squares by name.
constexpr Move MoveOf(PieceKind piece, std::string_view from, std::string_view to, PieceKind captured = kNone,
                      int special = 0) {
    return Move{Sq(to), Sq(from), static_cast<std::uint8_t>(special), piece, captured};
}

inline Position FromFen(std::string_view fen) {
    Position pos;
    std::string error;
    EXPECT_TRUE(SetFromFen(pos, fen, error)) << fen << ": " << error;
    return pos;
}

inline Position Initial() {
    Position pos;
    SetUpInitialPosition(pos);
    ResetHistory(pos);
    return pos;
}

// The legal move `uci` names at the game level; fails the test when there is none.
inline Move Legal(Position& pos, std::string_view uci) {
    const std::optional<Move> move = ParseUciMove(pos, uci);
    EXPECT_TRUE(move.has_value()) << uci << " is not legal in " << ToFen(pos);
    return move.value_or(NullMove);
}

inline void Play(Position& pos, std::string_view uci) {
    const Move move = Legal(pos, uci);
    if (move.Piece != kNone) PlayAndCommitMove(pos, move);
}

inline void PlayAll(Position& pos, const std::vector<std::string_view>& moves) {
    for (const std::string_view uci : moves) Play(pos, uci);
}

// The pseudo-legal moves of the position at the game level, in the generator's order.
inline std::vector<Move> Generated(const Position& pos) {
    MoveBuffer moves;
    const int n = GenerateMoves(pos, pos.Ply, moves);
    return {moves.begin(), moves.begin() + n};
}

inline std::vector<std::string> UciList(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (const Move& m : moves) out.push_back(MoveToUci(m));
    return out;
}

// The pieces on the board as the position file names them, a1 to h8: "WKE1", "SKE8".
inline std::vector<std::string> PieceTexts(const Position& pos) {
    std::vector<std::string> pieces;
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind == kNone) continue;
        pieces.push_back({cell.Colour == kWhite ? 'W' : 'S', PieceLetters[cell.Kind],
                          static_cast<char>('A' + FileOf(square)), static_cast<char>('1' + RankOf(square))});
    }
    return pieces;
}

using Board = std::array<BoardCell, 120>;

// Cell by cell, the remains of captured pieces in empty cells included.
inline bool SameBoard(const Board& a, const Board& b) {
    return a == b;
}

// Board cells, lists and sides: what make and take back must restore.
inline void ExpectSameBoard(const Position& a, const Position& b) {
    for (int s = 0; s < 120; ++s) {
        ASSERT_EQ(a.Board[static_cast<std::size_t>(s)], b.Board[static_cast<std::size_t>(s)]) << "cell " << s;
    }
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < 16; ++i) {
            ASSERT_EQ(a.PieceList[c][i].Kind, b.PieceList[c][i].Kind) << "colour " << c << " entry " << i;
            ASSERT_EQ(a.PieceList[c][i].Square, b.PieceList[c][i].Square) << "colour " << c << " entry " << i;
        }
        ASSERT_EQ(a.LastPiece[c], b.LastPiece[c]);
    }
    ASSERT_EQ(a.SideToMove, b.SideToMove);
    ASSERT_EQ(a.Opponent, b.Opponent);
}

}  // namespace test
}  // namespace velmarik
