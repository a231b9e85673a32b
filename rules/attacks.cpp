// The attack table and the attack tests built on it.
#include <cassert>

#include "rules/board_ops.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// An entry is found by piece square minus target square. It says which kinds can cover that
// distance on an empty board and by which step ops::Reaches walks from the target to the piece: a
// rook on a4 and the target a1 differ by 48, with step 16.
constexpr AttackTableType MakeAttackTable() {
    AttackTableType table{};
    for (int n = 7; n >= 0; --n) {
        const int d = Directions[n];
        for (int i = 1; i <= 7; ++i) {
            AttackEntry& e = table[d * i];
            e.Kinds = n < 4 ? KindBit[kQueen] | KindBit[kRook] : KindBit[kQueen] | KindBit[kBishop];
            e.Step = static_cast<std::int16_t>(d);
        }
        // This has to follow the inner loop, which assigns Kinds and would wipe out the king's
        // bit.
        table[d].Kinds |= KindBit[kKing];
        const int k = KnightOffsets[n];
        AttackEntry& knight = table[k];
        knight.Kinds = KindBit[kKnight];
        // The step is the whole jump, so the walk lands on the knight at once and looks at no cell
        // between.
        knight.Step = static_cast<std::int16_t>(k);
    }
    return table;
}

}  // namespace

// Constant-initialised, so that no caller, not even another file's static initialiser, sees an empty table;
// read-only, so that nothing can damage it.
constinit const AttackTableType AttackTable = MakeAttackTable();

bool IsBuiltAttackTable(const AttackTableType& table) {
    static constexpr AttackTableType kBuilt = MakeAttackTable();
    // 119 is h8 minus a1, the largest difference between two squares.
    for (int d = -119; d <= 119; ++d)
        if (table[d].Kinds != kBuilt[d].Kinds || table[d].Step != kBuilt[d].Step) return false;
    return true;
}

bool BuildAttackTable() {
    const bool whole = IsBuiltAttackTable(AttackTable);
    assert(whole);
    return whole;
}

bool PieceReaches(const Position& pos, PieceKind kind, Square pieceSquare, Square target) {
    // Pawns are refused because their cover depends on a colour, which this function is not given.
    if (kind < kKing || kind > kKnight) return false;
    return ops::Reaches(pos, kind, pieceSquare, target);
}

bool AttackedByOpponent(const Position& pos, Square square) {
    return ops::AttackedBy(pos, pos.Opponent, square);
}

bool AttackedBySideToMove(const Position& pos, Square square) {
    return ops::AttackedBy(pos, pos.SideToMove, square);
}

bool PieceAttacksSquare(const Position& pos, PieceKind kind, Colour colour, Square from, Square to) {
    if (kind < kKing || kind > kPawn) return false;
    return ops::PieceAttacks(pos, kind, colour, from, to);
}

bool InCheck(const Position& pos) {
    return ops::AttackedBy(pos, pos.Opponent, KingSquare(pos, pos.SideToMove));
}

}  // namespace velmarik
