// The innermost operations of the rules as inline functions: the attack test and the cell moves of make and
// take back. The rules' own files build on them so that perft and the search pay no call per piece; the
// public functions in rules.h are thin wrappers.
#pragma once

#include "rules/rules.h"

namespace velmarik::ops {

// The cell at a square index that a walk has reached; the walk has tested OnBoard where it had to.
inline const BoardCell& At(const Position& pos, int index) {
    return pos.Board[index];
}

inline PieceListEntry& Entry(Position& pos, Colour colour, int index) {
    return pos.PieceList[colour][index];
}

// For kinds 1..6. The walk goes from the target toward the piece, so that a king, a knight or a neighbour
// lands at once.
inline bool Reaches(const Position& pos, PieceKind kind, Square pieceSquare, Square target) {
    const AttackEntry& e = AttackTable[pieceSquare - target];
    if (((1u << (kind - 1)) & e.Kinds) == 0) return false;  // KindBit of kinds 1..6
    int x = target;
    for (;;) {
        x += e.Step;
        if (x == pieceSquare) return true;
        if (At(pos, x).Kind != kNone) return false;
    }
}

// Whether a pawn of `colour` on `from` covers `to`.
inline bool PawnCovers(Colour colour, Square from, Square to) {
    const int d = to - from - PawnStep[colour];
    return d == 1 || d == -1;
}

// PieceAttacksSquare for kinds 1..6, inline for the search, which asks it for every move it prepares.
inline bool PieceAttacks(const Position& pos, PieceKind kind, Colour colour, Square from, Square to) {
    return kind == kPawn ? PawnCovers(colour, from, to) : Reaches(pos, kind, from, to);
}

// Whether a piece of `colour` covers `square`: the two pawns from the board, the other pieces from the list.
inline bool AttackedBy(const Position& pos, Colour colour, Square square) {
    const int p = square - PawnStep[colour] - 1;
    if (OnBoard(p) && At(pos, p).Kind == kPawn && At(pos, p).Colour == colour) return true;
    if (OnBoard(p + 2) && At(pos, p + 2).Kind == kPawn && At(pos, p + 2).Colour == colour) return true;
    const auto& list = pos.PieceList[colour];
    for (int i = pos.LastOfficer[colour]; i >= 0; --i) {
        const PieceListEntry& entry = list[i];
        if (entry.Kind != 0 && Reaches(pos, entry.Kind, entry.Square, square)) return true;
    }
    return false;
}

// The bit rank * 8 + file of a square in a 64-bit set.
inline int Square64(Square square) {
    return (square + FileOf(square)) >> 1;  // (16 rank + 2 file) / 2
}

// Exchanges the whole cells s and d; the piece from s now stands on d and its list entry follows it.
inline void MoveCell(Position& pos, Square d, Square s) {
    BoardCell moved = CellOf(pos, s);
    CellOf(pos, s) = CellOf(pos, d);
    CellOf(pos, d) = moved;
    Entry(pos, moved.Colour, moved.ListIndex).Square = d;
}

// The cell keeps Colour and ListIndex, so that a take back finds the victim's entry again.
inline void RemovePiece(Position& pos, Square x) {
    BoardCell& cell = CellOf(pos, x);
    cell.Kind = kNone;
    Entry(pos, cell.Colour, cell.ListIndex).Kind = kNone;
}

inline void RestorePiece(Position& pos, PieceKind kind, Colour colour, Square x) {
    BoardCell& cell = CellOf(pos, x);
    cell.Kind = kind;
    cell.Colour = colour;
    PieceListEntry& entry = Entry(pos, colour, cell.ListIndex);
    entry.Square = x;
    entry.Kind = kind;
}

// A promotion raises LastOfficer, so that the promoted piece stays inside the attack test's range; taking
// it back lowers it again over the pawns above the last officer, so that the walks over the officers do not
// pass every pawn for the rest of the search. It stops at an empty entry, which may be a captured promoted
// piece that a take back restores.
inline void ChangeKind(Position& pos, Square x, PieceKind kind) {
    BoardCell& cell = CellOf(pos, x);
    cell.Kind = kind;
    auto& list = pos.PieceList[cell.Colour];
    list[cell.ListIndex].Kind = kind;
    std::int8_t& lastOfficer = pos.LastOfficer[cell.Colour];
    if (kind != kPawn) {
        if (cell.ListIndex > lastOfficer) lastOfficer = cell.ListIndex;
    } else if (cell.ListIndex == lastOfficer) {
        while (lastOfficer >= 0 && list[lastOfficer].Kind == kPawn) --lastOfficer;
    }
}

// King side: the rook goes from t + 1 to t - 1; queen side from t - 2 to t + 1.
struct RookSquares {
    Square To;
    Square From;
};
inline RookSquares CastlingRookSquares(Square kingTo) {
    if (FileOf(kingTo) >= 4) return {ToSquare(kingTo - 1), ToSquare(kingTo + 1)};
    return {ToSquare(kingTo + 1), ToSquare(kingTo - 2)};
}

inline Square EnPassantVictim(const Move& m) {
    return ToSquare((m.From & 0x70) + FileOf(m.To));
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

// Whether `colour` covers `square` on the board as it would be after an ordinary move (Special 0) from
// `from` to `to`: `from` empty, `to` held by the mover, a victim on `to` gone. Answers exactly what making
// the move and calling AttackedBy would, without touching the position.
inline bool AttackedAfter(const Position& pos, Colour colour, Square square, Square from, Square to) {
    const int p = square - PawnStep[colour] - 1;
    if (OnBoard(p) && p != to && At(pos, p).Kind == kPawn && At(pos, p).Colour == colour) return true;
    if (OnBoard(p + 2) && p + 2 != to && At(pos, p + 2).Kind == kPawn && At(pos, p + 2).Colour == colour) {
        return true;
    }
    const auto& list = pos.PieceList[colour];
    for (int i = pos.LastOfficer[colour]; i >= 0; --i) {
        const PieceListEntry& entry = list[i];
        const int kind = entry.Kind;
        const int at = entry.Square;
        if (kind == 0 || at == to) continue;
        const AttackEntry& e = AttackTable[at - square];
        if (((1u << (kind - 1)) & e.Kinds) == 0) continue;
        for (int x = square + e.Step;; x += e.Step) {
            if (x == at) return true;
            if (x == to || (x != from && At(pos, x).Kind != kNone)) break;
        }
    }
    return false;
}

// Ordinary moves are answered on the board as it would be after the move; castling, en passant and
// promotion, which move or change a second piece, are made and taken back.
inline bool LeavesInCheck(Position& pos, const Move& m) {
    if (m.Special == 0) {
        const Square king = m.Piece == kKing ? m.To : KingSquare(pos, pos.SideToMove);
        return AttackedAfter(pos, pos.Opponent, king, m.From, m.To);
    }
    Make(pos, m);
    const bool attacked = AttackedBy(pos, pos.Opponent, KingSquare(pos, pos.SideToMove));
    TakeBack(pos, m);
    return attacked;
}

// The same answer with the node's check state known. When the king is not in check, an ordinary move of
// another piece can expose it only along the line from the king through `From`, the one square it empties,
// and only when that piece is pinned; a pinned piece stays safe on the line or by taking the pinner.
inline bool LeavesInCheck(Position& pos, const Move& m, const CheckContext& context) {
    if (m.Special != 0 || m.Piece == kKing || context.InCheck) return LeavesInCheck(pos, m);
    if (((context.Pinned >> Square64(m.From)) & 1) == 0) return false;
    const Square king = context.KingSquare;
    const int step = AttackTable[m.From - king].Step;
    int x = king + step;
    while (OnBoard(x) && (x == m.From || (x != m.To && At(pos, x).Kind == kNone))) x += step;
    if (!OnBoard(x) || x == m.To) return false;
    const BoardCell& cell = At(pos, x);
    if (cell.Colour != pos.Opponent) return false;
    const bool straight = step == 1 || step == -1 || step == 16 || step == -16;
    return cell.Kind == kQueen || cell.Kind == (straight ? kRook : kBishop);
}

}  // namespace velmarik::ops
