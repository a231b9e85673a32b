// The position as every part of the program sees it: a 0x88 board of 120 cells, two piece lists kept in
// step with it, the sides, and the game history with its ply index.
#pragma once

#include <array>
#include <cstdint>

#include "base/index.h"

namespace velmarik {

// Squares, colours and piece kinds have types of their own, so that a colour cannot be passed where a square
// is wanted, nor a kind where a colour is. All three are unscoped enumerations of one byte:
// - They index a table directly, without a cast: PawnStep[colour], ev.PieceSquare[colour][kind][square];
//   the board is read through CellOf(pos, square) and the piece lists through PieceListOf(pos, colour).
// - In arithmetic they act as ints (square + 16, square & 7). A computed value becomes a Square again only
//   through ToSquare (or MakeSquare from rank and file), after OnBoard has accepted it where it may be off
//   the board; likewise ToKind and ToColour for a number read from a file or a table.
enum Colour : std::uint8_t { kWhite = 0, kBlack = 1 };

enum PieceKind : std::uint8_t {
    kNone = 0,
    kKing = 1,
    kQueen = 2,
    kRook = 3,
    kBishop = 4,
    kKnight = 5,
    kPawn = 6
};

// The 0x88 index rank * 16 + file: a1 = 0, h1 = 7, a8 = 112, h8 = 119; on the board when (square & 0x88) is
// 0.
enum Square : std::uint8_t {};

inline constexpr bool OnBoard(int square) {
    return (square & 0x88) == 0;
}
inline constexpr Square ToSquare(int index) {
    return static_cast<Square>(index);
}
inline constexpr Square MakeSquare(int rank, int file) {  // rank and file 0..7
    return ToSquare(rank * 16 + file);
}
inline constexpr int RankOf(Square square) {
    return square >> 4;
}
inline constexpr int FileOf(Square square) {
    return square & 7;
}
inline constexpr PieceKind ToKind(int kind) {
    return static_cast<PieceKind>(kind);
}
inline constexpr Colour ToColour(int colour) {
    return static_cast<Colour>(colour);
}
inline constexpr Colour OtherColour(Colour colour) {
    return static_cast<Colour>(colour ^ 1);
}

// A table with one entry per colour, read only with a Colour.
template <typename T>
using ByColour = IndexedBy<T, Colour, 2>;

// The 64 squares of the board in index order, a1, b1, ..., h8: `for (const Square square : AllSquares)`.
inline constexpr std::array<Square, 64> AllSquares = [] {
    std::array<Square, 64> squares{};
    for (std::size_t i = 0; i < squares.size(); ++i)
        squares[i] = MakeSquare(static_cast<int>(i / 8), static_cast<int>(i % 8));
    return squares;
}();

// One square of the board. An empty cell keeps Colour and ListIndex of the piece last taken from it, so
// that a take back finds the victim's list entry again.
struct BoardCell {
    PieceKind Kind = kNone;
    velmarik::Colour Colour = kWhite;
    std::int8_t ListIndex = 0;
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

struct PieceListEntry {
    velmarik::Square Square{};
    PieceKind Kind = kNone;  // kNone = captured
};

// Five bytes, in this order. Special is 1 for castling (Piece king), en passant (Piece pawn) and promotion
// (Piece = the new kind).
struct Move {
    Square To{};
    Square From{};
    std::uint8_t Special = 0;
    PieceKind Piece = kNone;
    PieceKind Captured = kNone;
    friend bool operator==(const Move&, const Move&) = default;
};
static_assert(sizeof(Move) == 5);

inline constexpr Move NullMove{ToSquare(8), ToSquare(8), 0, kNone, kNone};

inline constexpr int kHistoryLow = -200;
inline constexpr int kHistoryHigh = 30;
inline constexpr int kMaxMoves = 200;

// GameHistory indexed -200..30: the game below 0 (newest at -1), the searched line from 0 up.
struct HistoryArray {
    Indexed<Move, kHistoryHigh - kHistoryLow + 1> Slots{};
    Move& operator[](int ply) { return Slots[ply - kHistoryLow]; }
    const Move& operator[](int ply) const { return Slots[ply - kHistoryLow]; }
};

struct Position {
    Indexed<BoardCell, 120> Board{};
    std::array<Indexed<PieceListEntry, 16>, 2> PieceList{};
    std::array<std::int8_t, 2> LastOfficer{};
    std::array<std::int8_t, 2> LastPiece{};
    Colour SideToMove = kWhite;
    Colour Opponent = kWhite;

    HistoryArray GameHistory{};
    std::int16_t Ply = 0;
    Colour GameSide = kWhite;
    std::int16_t PlyCount = 0;

    // Castling rights that the history no longer shows lost, per colour; bits as CastlingRights: those a FEN
    // denied while king and rook stand at home, and those a move took that has since left the history.
    std::array<std::uint8_t, 2> CastlingDenied{};
    // Reversible plies played before the first move of the history, as a FEN's halfmove clock gives them;
    // 0 for a position from the start, the editor or a file.
    std::int16_t HalfmovesBeforeHistory = 0;
};

inline const BoardCell& CellOf(const Position& pos, Square square) {
    return pos.Board[square];
}
inline BoardCell& CellOf(Position& pos, Square square) {
    return pos.Board[square];
}
inline const Indexed<PieceListEntry, 16>& PieceListOf(const Position& pos, Colour colour) {
    return pos.PieceList[colour];
}
inline Indexed<PieceListEntry, 16>& PieceListOf(Position& pos, Colour colour) {
    return pos.PieceList[colour];
}
// Entry 0 of a list is its king.
inline Square KingSquare(const Position& pos, Colour colour) {
    return pos.PieceList[colour][0].Square;
}

}  // namespace velmarik
