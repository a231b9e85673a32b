// The innermost operations of the rules as inline functions: the attack test and the cell moves of make and
// take back. The rules' own files build on them so that perft and the search pay no call per piece; the
// public functions in rules.h are thin wrappers.
#pragma once

#include "rules/rules.h"

namespace velmarik::ops {

inline const BoardCell& Cell(const Position& pos, int square) {
    return pos.Board[static_cast<std::size_t>(square)];
}
inline BoardCell& Cell(Position& pos, int square) {
    return pos.Board[static_cast<std::size_t>(square)];
}

inline PieceListEntry& Entry(Position& pos, int colour, int index) {
    return pos.PieceList[static_cast<std::size_t>(colour)][static_cast<std::size_t>(index)];
}

// The walk goes from the target toward the piece, so that a king, a knight or a neighbour lands at once.
inline bool Reaches(const Position& pos, int kind, int pieceSquare, int target) {
    const AttackEntry& e = AttackTable[pieceSquare - target];
    if ((KindBit[static_cast<std::size_t>(kind)] & e.Kinds) == 0) return false;
    int x = target;
    for (;;) {
        x += e.Step;
        if (x == pieceSquare) return true;
        if (Cell(pos, x).Kind != 0) return false;
    }
}

// Whether a piece of `colour` covers `square`: the two pawns from the board, the other pieces from the list.
inline bool AttackedBy(const Position& pos, int colour, int square) {
    const int p = square - PawnStep[static_cast<std::size_t>(colour)] - 1;
    if (OnBoard(p) && Cell(pos, p).Kind == kPawn && Cell(pos, p).Colour == colour) return true;
    if (OnBoard(p + 2) && Cell(pos, p + 2).Kind == kPawn && Cell(pos, p + 2).Colour == colour) return true;
    const auto& list = pos.PieceList[static_cast<std::size_t>(colour)];
    for (int i = pos.LastOfficer[static_cast<std::size_t>(colour)]; i >= 0; --i) {
        const PieceListEntry& entry = list[static_cast<std::size_t>(i)];
        if (entry.Kind != 0 && Reaches(pos, entry.Kind, entry.Square, square)) return true;
    }
    return false;
}

inline int KingSquare(const Position& pos, int colour) {
    return pos.PieceList[static_cast<std::size_t>(colour)][0].Square;
}

// Exchanges the whole cells s and d; the piece from s now stands on d and its list entry follows it.
inline void MoveCell(Position& pos, int d, int s) {
    BoardCell moved = Cell(pos, s);
    Cell(pos, s) = Cell(pos, d);
    Cell(pos, d) = moved;
    Entry(pos, moved.Colour, moved.ListIndex).Square = static_cast<std::uint8_t>(d);
}

// The cell keeps Colour and ListIndex, so that a take back finds the victim's entry again.
inline void RemovePiece(Position& pos, int x) {
    BoardCell& cell = Cell(pos, x);
    cell.Kind = 0;
    Entry(pos, cell.Colour, cell.ListIndex).Kind = 0;
}

inline void RestorePiece(Position& pos, int kind, int colour, int x) {
    BoardCell& cell = Cell(pos, x);
    cell.Kind = static_cast<std::int8_t>(kind);
    cell.Colour = static_cast<std::int8_t>(colour);
    PieceListEntry& entry = Entry(pos, colour, cell.ListIndex);
    entry.Square = static_cast<std::uint8_t>(x);
    entry.Kind = static_cast<std::uint8_t>(kind);
}

// LastOfficer only ever grows, so that a promoted piece stays inside the attack test's range.
inline void ChangeKind(Position& pos, int x, int kind) {
    BoardCell& cell = Cell(pos, x);
    cell.Kind = static_cast<std::int8_t>(kind);
    Entry(pos, cell.Colour, cell.ListIndex).Kind = static_cast<std::uint8_t>(kind);
    std::int8_t& lastOfficer = pos.LastOfficer[static_cast<std::size_t>(cell.Colour)];
    if (cell.ListIndex > lastOfficer) lastOfficer = cell.ListIndex;
}

// King side: the rook goes from t + 1 to t - 1; queen side from t - 2 to t + 1.
struct RookSquares {
    int To;
    int From;
};
inline RookSquares CastlingRookSquares(int kingTo) {
    if ((kingTo & 7) >= 4) return {kingTo - 1, kingTo + 1};
    return {kingTo + 1, kingTo - 2};
}

inline int EnPassantVictim(const Move& m) {
    return (m.From & 0x70) + (m.To & 7);
}

// Make and take back side by side: each undoes the other step for step, in reverse order.
inline void Make(Position& pos, const Move& m) {
    if (m.Captured > 0) RemovePiece(pos, m.To);
    MoveCell(pos, m.To, m.From);
    if (m.Special == 1) {
        if (m.Piece == kKing) {
            const RookSquares rook = CastlingRookSquares(m.To);
            MoveCell(pos, rook.To, rook.From);
        } else if (m.Piece == kPawn) {
            RemovePiece(pos, EnPassantVictim(m));
        } else {
            ChangeKind(pos, m.To, m.Piece);
        }
    }
}

inline void TakeBack(Position& pos, const Move& m) {
    MoveCell(pos, m.From, m.To);
    if (m.Captured > 0) RestorePiece(pos, m.Captured, pos.Opponent, m.To);
    if (m.Special == 1) {
        if (m.Piece == kKing) {
            const RookSquares rook = CastlingRookSquares(m.To);
            MoveCell(pos, rook.From, rook.To);
        } else if (m.Piece == kPawn) {
            RestorePiece(pos, kPawn, pos.Opponent, EnPassantVictim(m));
        } else {
            ChangeKind(pos, m.From, kPawn);
        }
    }
}

inline bool LeavesInCheck(Position& pos, const Move& m) {
    Make(pos, m);
    const bool attacked = AttackedBy(pos, pos.Opponent, KingSquare(pos, pos.SideToMove));
    TakeBack(pos, m);
    return attacked;
}

}  // namespace velmarik::ops
