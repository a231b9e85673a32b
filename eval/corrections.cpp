// Opening knowledge laid over the prepared tables, and the castling bonuses cut where the shelter pawns are
// gone. Every test looks at the kind on a square only, whatever its colour.
#include <array>

#include "eval/eval.h"
#include "eval/tables.h"

namespace velmarik {

namespace {

using eval_detail::Sq;

// Read-only view that keeps a reference, so the position must outlive it. Ranks passed to
// CountOnRank run from 1 to 8, while MakeSquare takes them from 0.
struct BoardView {
    const Position& pos;
    PieceKind KindAt(Square square) const { return CellOf(pos, square).Kind; }
    bool Has(PieceKind kind, Square square) const { return KindAt(square) == kind; }
    bool PawnOn(Square square) const { return Has(kPawn, square); }
    std::uint8_t CountOnRank(int rank, PieceKind kindA, PieceKind kindB = kNone) const {
        int n = 0;
        for (int f = 0; f < 8; ++f) {
            const PieceKind k = KindAt(MakeSquare(rank - 1, f));
            // An empty square has the kind kNone too, so without the extra test a count of a
            // single kind would include the empty squares.
            if (k == kindA || (kindB != kNone && k == kindB)) ++n;
        }
        return static_cast<std::uint8_t>(n);
    }
};

// Every square from `first` to `last` on one rank.
void RaiseRooks(EvalTables& ev, Colour colour, Square first, Square last) {
    for (int s = first; s <= last; ++s) {
        // Adds to the value already there, so overlapping stretches accumulate.
        auto& v = ev.PieceSquare[colour][kRook][ToSquare(s)];
        v = static_cast<std::int16_t>(v + 10);
    }
}

// Replaces the value instead of adding to it: when several corrections hit the same square, the
// last one wins.
void Set(EvalTables& ev, Colour colour, PieceKind kind, Square square, int value) {
    ev.PieceSquare[colour][kind][square] = static_cast<std::int16_t>(value);
}

// The rooks of `Colour` are raised on a stretch of a rank where one of the counts exceeds `Above`: the ranks
// of the enemy pawns and kings, and the own king's rank.
struct RookRaise {
    // A pointer to member, so that each row names the counter it depends on and one loop can serve
    // them all.
    std::uint8_t EvalTables::*Count;
    int Above;
    velmarik::Colour Colour;
    Square First, Last;
};
// Rows may overlap. With a king on the first rank, White's rooks gain 10 on a1 to h1 and another
// 10 on c1 to f1, so 20 on the four middle files. The pawn rows need at least two pawns on the
// rank, the king rows one king.
constexpr std::array<RookRaise, 12> RookRaises{{
    {&EvalTables::PawnsOnSecondRank, 1, kBlack, Sq('a', 2), Sq('h', 2)},
    {&EvalTables::PawnsOnSeventhRank, 1, kWhite, Sq('a', 7), Sq('h', 7)},
    {&EvalTables::KingsOnFirstRank, 0, kBlack, Sq('a', 2), Sq('h', 2)},
    {&EvalTables::KingsOnEighthRank, 0, kWhite, Sq('a', 7), Sq('h', 7)},
    {&EvalTables::KingsOnSecondRank, 0, kWhite, Sq('a', 2), Sq('h', 2)},
    {&EvalTables::KingsOnSeventhRank, 0, kBlack, Sq('a', 7), Sq('h', 7)},
    {&EvalTables::KingsOnFirstRank, 0, kWhite, Sq('c', 2), Sq('f', 2)},
    {&EvalTables::KingsOnEighthRank, 0, kBlack, Sq('c', 7), Sq('f', 7)},
    {&EvalTables::KingsOnFirstRank, 0, kWhite, Sq('c', 1), Sq('f', 1)},
    {&EvalTables::KingsOnEighthRank, 0, kBlack, Sq('c', 8), Sq('f', 8)},
    {&EvalTables::KingsOnFirstRank, 0, kWhite, Sq('a', 1), Sq('h', 1)},
    {&EvalTables::KingsOnEighthRank, 0, kBlack, Sq('a', 8), Sq('h', 8)},
}};

// Applies when a pawn stands on `Pawn` and another on at least one of the two `Either` squares.
// For instance, pawns on b3 and c2 set White's bishop value on b2 to 82.
struct BishopCorrection {
    velmarik::Colour Colour;
    Square Target;
    int Value;
    Square Pawn, EitherA, EitherB;
};
constexpr std::array<BishopCorrection, 8> BishopCorrections{{
    {kWhite, Sq('b', 2), 82, Sq('b', 3), Sq('a', 2), Sq('c', 2)},
    {kBlack, Sq('b', 7), 82, Sq('b', 6), Sq('a', 7), Sq('c', 7)},
    {kWhite, Sq('g', 2), 82, Sq('g', 3), Sq('h', 2), Sq('f', 2)},
    {kBlack, Sq('g', 7), 82, Sq('g', 6), Sq('h', 7), Sq('f', 7)},
    {kWhite, Sq('a', 7), 28, Sq('c', 7), Sq('b', 7), Sq('b', 6)},
    {kBlack, Sq('a', 2), 28, Sq('c', 2), Sq('b', 2), Sq('b', 3)},
    {kWhite, Sq('h', 7), 28, Sq('f', 7), Sq('g', 7), Sq('g', 6)},
    {kBlack, Sq('h', 2), 28, Sq('f', 2), Sq('g', 2), Sq('g', 3)},
}};

// Gives the knight's value on `Target` when the piece on `On` matches. Both c3 rows may hit at
// once, which is harmless because every hit sets the same 56.
struct KnightCorrection {
    velmarik::Colour Colour;
    Square Target;
    PieceKind Kind;  // kNone: anything
    Square On;
};
constexpr std::array<KnightCorrection, 8> KnightCorrections{{
    {kWhite, Sq('c', 3), kBishop, Sq('b', 2)},
    {kBlack, Sq('c', 6), kBishop, Sq('b', 7)},
    {kWhite, Sq('d', 2), kBishop, Sq('c', 1)},
    {kWhite, Sq('e', 2), kBishop, Sq('f', 1)},
    {kBlack, Sq('d', 7), kBishop, Sq('c', 8)},
    {kBlack, Sq('e', 7), kBishop, Sq('f', 8)},
    {kWhite, Sq('c', 3), kNone, Sq('c', 2)},
    {kBlack, Sq('c', 6), kNone, Sq('c', 7)},
}};

// `Supported` applies when a pawn stands on `OnFile` at either of the two ranks, otherwise
// `Alone`: c2 is worth 41 with a pawn on d2 or d3, and 36 without.
struct PawnCorrection {
    char File;
    int Rank;  // white's rank; black uses the mirrored one
    char OnFile;
    int OnRankA, OnRankB;
    int Supported, Alone;
};
constexpr std::array<PawnCorrection, 8> PawnCorrections{{
    {'c', 2, 'd', 2, 3, 41, 36},
    {'f', 2, 'e', 2, 3, 41, 36},
    {'d', 3, 'c', 2, 3, 51, 46},
    {'e', 3, 'f', 2, 3, 51, 46},
    {'b', 2, 'c', 2, 3, 41, 36},
    {'g', 2, 'f', 2, 3, 41, 36},
    {'a', 2, 'b', 2, 3, 31, 26},
    {'h', 2, 'g', 2, 3, 31, 26},
}};

// Ranks count from 1 here, so Black's mirror of 2 is 7 and of 3 is 6.
constexpr int ForColour(Colour colour, int rank) {
    return colour == kWhite ? rank : 9 - rank;
}

}  // namespace

// Adjusts tables that must already hold their prepared values. With a material advantage it
// returns before counting, so MoveGain goes on reading the counts of an earlier call. The order of
// the steps matters, since some add to a value and others replace it.
void PositionalCorrections(EvalTables& ev, const Position& pos) {
    if (ev.MaterialAdvantage) return;
    const BoardView board{pos};

    // Counts.
    ev.MinorsAtHome[kWhite] = board.CountOnRank(1, kBishop, kKnight);
    // MoveGain charges 16 for each of these when the queen moves, so four minors at home cost 64.
    ev.MinorsAtHome[kBlack] = board.CountOnRank(8, kBishop, kKnight);
    ev.KingsOnFirstRank = board.CountOnRank(1, kKing);
    ev.KingsOnEighthRank = board.CountOnRank(8, kKing);
    ev.KingsOnSecondRank = board.CountOnRank(2, kKing);
    ev.KingsOnSeventhRank = board.CountOnRank(7, kKing);
    ev.PawnsOnSecondRank = board.CountOnRank(2, kPawn);
    ev.PawnsOnSeventhRank = board.CountOnRank(7, kPawn);

    // Runs before the blocking values below: a rook square such as d2 that was raised here still
    // ends at exactly 31 when a bishop stands on c1.
    for (const RookRaise& r : RookRaises) {
        if (ev.*r.Count > r.Above) RaiseRooks(ev, r.Colour, r.First, r.Last);
    }

    // Pieces that block the central pawns or the bishops.
    for (const PieceKind kind : {kQueen, kRook, kBishop, kKnight}) {
        if (board.PawnOn(Sq('d', 2))) Set(ev, kWhite, kind, Sq('d', 3), 31);
        if (board.PawnOn(Sq('e', 2))) Set(ev, kWhite, kind, Sq('e', 3), 31);
        if (board.PawnOn(Sq('d', 7))) Set(ev, kBlack, kind, Sq('d', 6), 31);
        if (board.PawnOn(Sq('e', 7))) Set(ev, kBlack, kind, Sq('e', 6), 31);
    }
    // Bishops are left out, and knights on these squares get their own value from
    // KnightCorrections.
    for (const PieceKind kind : {kQueen, kRook}) {
        if (board.Has(kBishop, Sq('c', 1))) Set(ev, kWhite, kind, Sq('d', 2), 31);
        if (board.Has(kBishop, Sq('f', 1))) Set(ev, kWhite, kind, Sq('e', 2), 31);
        if (board.Has(kBishop, Sq('c', 8))) Set(ev, kBlack, kind, Sq('d', 7), 31);
        if (board.Has(kBishop, Sq('f', 8))) Set(ev, kBlack, kind, Sq('e', 7), 31);
    }

    // Fianchetto and trapped bishops.
    if (!ev.Endgame) {
        for (const auto& c : BishopCorrections)
            if (board.PawnOn(c.Pawn) && (board.PawnOn(c.EitherA) || board.PawnOn(c.EitherB)))
                Set(ev, c.Colour, kBishop, c.Target, c.Value);
    }

    // Knights that block a bishop or the c-pawn.
    for (const auto& c : KnightCorrections) {
        // With kNone in the row, any piece on the square counts, not an empty square.
        const bool hit = c.Kind == kNone ? board.KindAt(c.On) != kNone : board.Has(c.Kind, c.On);
        if (hit) Set(ev, c.Colour, kKnight, c.Target, 56);
    }

    // The wing pawns, valued by their neighbour towards the centre; the centre pawns at home last.
    for (const Colour colour : {kWhite, kBlack}) {
        for (const auto& c : PawnCorrections) {
            const bool supported = board.PawnOn(Sq(c.OnFile, ForColour(colour, c.OnRankA))) ||
                                   board.PawnOn(Sq(c.OnFile, ForColour(colour, c.OnRankB)));
            // Written whether or not a pawn stands on the square, because the search looks up the
            // squares a pawn may move to as well.
            Set(ev, colour, kPawn, Sq(c.File, ForColour(colour, c.Rank)), supported ? c.Supported : c.Alone);
        }
        // The low home value makes the first step attractive: d2 at 26 against d3 at 46 or 51 is a
        // gain of 20 or 25.
        Set(ev, colour, kPawn, Sq('d', ForColour(colour, 2)), 26);
        Set(ev, colour, kPawn, Sq('e', ForColour(colour, 2)), 26);
    }
}

// Cuts the bonuses for the side to move only. It subtracts from what is there, so a second call on
// the same tables would cut again. The endgame can be skipped because MoveGain pays no castling
// bonus then.
void ShelterCastlingBonus(EvalTables& ev, const Position& pos) {
    if (ev.Endgame) return;
    const BoardView board{pos};
    const Colour side = pos.SideToMove;
    // A pawn that has gone beyond its third rank counts as missing, as one on g4 does for White.
    const auto missing = [&](char file) {
        return !board.PawnOn(Sq(file, ForColour(side, 2))) && !board.PawnOn(Sq(file, ForColour(side, 3)));
    };
    const auto lower = [](std::int16_t& bonus, int by) { bonus = static_cast<std::int16_t>(bonus - by); };
    // The cuts add up, to 120 on the king side and 80 on the queen side. A bonus may fall below
    // zero here; MoveGain raises it to zero when it scores a castling move.
    if (missing('g')) lower(ev.KingSideCastlingBonus, 80);
    if (missing('h')) lower(ev.KingSideCastlingBonus, 40);
    if (missing('b')) lower(ev.QueenSideCastlingBonus, 40);
    if (missing('a')) lower(ev.QueenSideCastlingBonus, 20);
    if (missing('c')) lower(ev.QueenSideCastlingBonus, 20);
}

}  // namespace velmarik
