// The position as every part of the program sees it: a 0x88 board of 120 cells, two piece lists kept in
// step with it, the sides, the game history with its ply index, and the game-level move list.
#pragma once

#include <array>
#include <cstdint>

namespace velmarik {

using Square = std::uint8_t;  // rank * 16 + file; on the board when (square & 0x88) == 0

enum PieceKind : std::uint8_t {
    kNone = 0,
    kKing = 1,
    kQueen = 2,
    kRook = 3,
    kBishop = 4,
    kKnight = 5,
    kPawn = 6
};
enum Colour : std::uint8_t { kWhite = 0, kBlack = 1 };

inline constexpr bool OnBoard(int square) {
    return (square & 0x88) == 0;
}

struct BoardCell {
    std::int8_t Kind = 0;
    std::int8_t Colour = 0;
    std::int8_t ListIndex = 0;
};

struct PieceListEntry {
    std::uint8_t Square = 0;
    std::uint8_t Kind = 0;  // 0 = captured
};

// Five bytes, in this order. Special is 1 for castling (Piece 1), en passant (Piece 6) and promotion
// (Piece = the new kind).
struct Move {
    std::uint8_t To = 0;
    std::uint8_t From = 0;
    std::uint8_t Special = 0;
    std::uint8_t Piece = 0;
    std::uint8_t Captured = 0;
    friend bool operator==(const Move&, const Move&) = default;
};
static_assert(sizeof(Move) == 5);

inline constexpr Move NullMove{8, 8, 0, 0, 0};

inline constexpr int kHistoryLow = -200;
inline constexpr int kHistoryHigh = 30;
inline constexpr int kMaxMoves = 200;

// GameHistory indexed -200..30: the game below 0 (newest at -1), the searched line from 0 up.
struct HistoryArray {
    std::array<Move, kHistoryHigh - kHistoryLow + 1> Slots{};
    Move& operator[](int ply) { return Slots[static_cast<std::size_t>(ply - kHistoryLow)]; }
    const Move& operator[](int ply) const { return Slots[static_cast<std::size_t>(ply - kHistoryLow)]; }
};

// Castling rights a FEN denied while king and rook stand at home; bits per colour as CastlingRights.
struct Position {
    std::array<BoardCell, 120> Board{};
    std::array<std::array<PieceListEntry, 16>, 2> PieceList{};
    std::array<std::int8_t, 2> LastOfficer{};
    std::array<std::int8_t, 2> LastPiece{};
    std::uint8_t SideToMove = kWhite;
    std::uint8_t Opponent = kWhite;

    HistoryArray GameHistory{};
    std::int16_t Ply = 0;
    std::uint8_t GameSide = kWhite;
    std::int16_t PlyCount = 0;

    std::array<Move, kMaxMoves + 1> MoveList{};  // numbered from 1
    std::uint8_t MoveCount = 0;
    std::uint8_t MoveCursor = 0;
    Move CurrentMove{};

    std::array<std::uint8_t, 2> CastlingDenied{};
    // Reversible plies played before the first move of the history, as a FEN's halfmove clock gives them;
    // 0 for a position from the start, the editor or a file.
    std::int16_t HalfmovesBeforeHistory = 0;
};

}  // namespace velmarik
