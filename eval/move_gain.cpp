// The score change of one move against the root tables. Runs once per searched move: table reads and a fixed
// handful of cell tests, nothing that walks the board.
#include <cstdlib>

#include "eval/eval.h"
#include "eval/tables.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

using eval_detail::Byte;
using eval_detail::Idx;
using eval_detail::Sq;

int KindAt(const Position& pos, int s) {
    return pos.Board[Idx(s)].Kind;
}
bool KingOn(const Position& pos, int a, int b, int c, int d) {
    return KindAt(pos, a) == kKing || KindAt(pos, b) == kKing || KindAt(pos, c) == kKing ||
           KindAt(pos, d) == kKing;
}

struct PawnMove {
    std::uint8_t From, To;
};
using ShelterMoves = std::array<PawnMove, 7>;

// Pawn moves that open a castled king, per king corner; each costs 64.
constexpr ShelterMoves NearG1{{{Sq('g', 2), Sq('g', 4)},
                               {Sq('g', 2), Sq('f', 3)},
                               {Sq('g', 2), Sq('h', 3)},
                               {Sq('g', 3), Sq('f', 4)},
                               {Sq('g', 3), Sq('h', 4)},
                               {Sq('g', 3), Sq('g', 4)},
                               {Sq('h', 2), Sq('h', 4)}}};
constexpr ShelterMoves NearG8{{{Sq('g', 7), Sq('g', 5)},
                               {Sq('g', 7), Sq('f', 6)},
                               {Sq('g', 7), Sq('h', 6)},
                               {Sq('g', 6), Sq('f', 5)},
                               {Sq('g', 6), Sq('h', 5)},
                               {Sq('g', 6), Sq('g', 5)},
                               {Sq('h', 7), Sq('h', 5)}}};
constexpr ShelterMoves NearB1{{{Sq('b', 2), Sq('b', 4)},
                               {Sq('b', 2), Sq('c', 3)},
                               {Sq('b', 2), Sq('a', 3)},
                               {Sq('b', 3), Sq('c', 4)},
                               {Sq('b', 3), Sq('a', 4)},
                               {Sq('b', 3), Sq('b', 4)},
                               {Sq('a', 2), Sq('a', 4)}}};
constexpr ShelterMoves NearB8{{{Sq('b', 7), Sq('b', 5)},
                               {Sq('b', 7), Sq('c', 6)},
                               {Sq('b', 7), Sq('a', 6)},
                               {Sq('b', 6), Sq('c', 5)},
                               {Sq('b', 6), Sq('a', 5)},
                               {Sq('b', 6), Sq('b', 5)},
                               {Sq('a', 7), Sq('a', 5)}}};

bool Listed(const ShelterMoves& moves, const Move& m) {
    for (const PawnMove& p : moves)
        if (p.From == m.From && p.To == m.To) return true;
    return false;
}

constexpr int CaptureDiscount(int kind) {
    switch (kind) {
        case kQueen:
            return 128;
        case kRook:
            return 64;
        case kBishop:
        case kKnight:
            return 32;
        default:
            return 0;
    }
}

int StructureChange(const EvalTables& ev, int ply, int colour) {
    return PawnStructureScore(ev, ply, colour) - PawnStructureScore(ev, ply - 1, colour);
}

}  // namespace

bool KingNearG1(const Position& pos) {
    return KingOn(pos, Sq('g', 1), Sq('h', 1), Sq('g', 2), Sq('h', 2));
}
bool KingNearG8(const Position& pos) {
    return KingOn(pos, Sq('g', 8), Sq('h', 8), Sq('g', 7), Sq('h', 7));
}
bool KingNearB1(const Position& pos) {
    return KingOn(pos, Sq('a', 1), Sq('b', 1), Sq('c', 1), Sq('b', 2));
}
bool KingNearB8(const Position& pos) {
    return KingOn(pos, Sq('a', 8), Sq('b', 8), Sq('c', 8), Sq('b', 7));
}

std::int16_t PawnLeavesFile(EvalTables& ev, int ply, int colour, int file) {
    PawnFileMasks& e = ev.PawnFiles(ply)[Idx(colour)];
    const int b = FileBit[Idx(file)];
    e.Files = Byte((e.Files & ~b) | e.Doubled);
    e.Doubled = Byte(e.Doubled & ~b);
    return static_cast<std::int16_t>(StructureChange(ev, ply, colour));
}

std::int16_t PawnChangesFile(EvalTables& ev, int ply, int colour, int toFile, int fromFile) {
    PawnFileMasks& e = ev.PawnFiles(ply)[Idx(colour)];
    const int bt = FileBit[Idx(toFile)];
    const int bf = FileBit[Idx(fromFile)];
    e.Doubled = Byte(e.Doubled | (e.Files & bt));
    e.Files = Byte((e.Files & ~bf) | e.Doubled | bt);
    e.Doubled = Byte(e.Doubled & ~bf);
    return static_cast<std::int16_t>(StructureChange(ev, ply, colour));
}

std::int16_t MoveGain(EvalTables& ev, const Position& pos, const Move& move, int bestScore, int clockSide) {
    const int s = pos.SideToMove;
    const int o = pos.Opponent;
    const int ply = pos.Ply;
    const int to = move.To;
    const int from = move.From;
    const bool pawnMove = move.Piece == kPawn;
    const bool enPassant = move.Special == 1 && pawnMove;

    // The pawn files of this ply start from the parent's.
    ev.PawnFiles(ply) = ev.PawnFiles(ply - 1);
    int g = 0;

    // Special moves.
    if (move.Special == 1) {
        if (move.Piece == kKing) {
            if (ev.KingSideCastlingBonus < 0) ev.KingSideCastlingBonus = 0;
            if (ev.QueenSideCastlingBonus < 0) ev.QueenSideCastlingBonus = 0;
            if (!ev.Endgame) g = to > from ? ev.KingSideCastlingBonus : ev.QueenSideCastlingBonus;
        } else if (pawnMove) {
            g = PieceWorth(ev, kPawn, o, to - PawnStep[Idx(s)]);
        } else {
            g = PawnLeavesFile(ev, ply, s, from & 7) + PieceWorth(ev, move.Piece, s, from) -
                PieceWorth(ev, kPawn, s, from);
        }
    }

    // Captures; the side that is behind is steered away from trading pieces, and in the endgame pawn trades
    // are steered by who is ahead.
    if (move.Captured > 0) {
        g += PieceWorth(ev, move.Captured, o, to);
        const bool moverBehind =
            (bestScore >= 256 && pos.GameSide == o) || (bestScore <= -256 && pos.GameSide == s);
        if (moverBehind) g -= CaptureDiscount(move.Captured);
        if (ev.Endgame && move.Captured == kPawn) {
            if (bestScore >= 256) g -= 32;
            if (bestScore <= -256) g += 32;
        }
    }

    // Pawn structure.
    if (pawnMove && (move.Captured > 0 || move.Special == 1))
        g += PawnChangesFile(ev, ply, s, to & 7, from & 7);
    if (move.Captured == kPawn || enPassant) g -= PawnLeavesFile(ev, ply, o, to & 7);

    if (pawnMove) {
        // A pawn move that the running side's table does not reward.
        const auto& table = ev.PieceSquare[Idx(clockSide)][kPawn];
        if (table[Idx(to)] <= table[Idx(from)]) g -= 32;

        // h3 or h6 beside a castled king.
        if (from == Sq('h', 2) && to == Sq('h', 3) && KingNearG1(pos))
            g += KindAt(pos, Sq('g', 2)) == kPawn && KindAt(pos, Sq('g', 4)) == kNone ? 32 : -32;
        if (from == Sq('h', 7) && to == Sq('h', 6) && KingNearG8(pos))
            g += KindAt(pos, Sq('g', 7)) == kPawn && KindAt(pos, Sq('g', 5)) == kNone ? 32 : -32;
    }

    // The queen out before the minor pieces.
    if (move.Piece == kQueen && pos.GameSide == s) g -= 16 * ev.MinorsAtHome[Idx(clockSide)];

    // A rook to the seventh (or second) rank where the enemy's pawns or king sit.
    if (move.Piece == kRook) {
        if ((ev.PawnsOnSeventhRank > 0 || ev.KingsOnEighthRank > 0) && clockSide == kWhite && from < 96 &&
            (to >> 4) == 6)
            g += 32;
        if ((ev.PawnsOnSecondRank > 0 || ev.KingsOnFirstRank > 0) && clockSide == kBlack && from > 23 &&
            (to >> 4) == 1)
            g += 32;
    }

    // The king leaving home without castling.
    if (move.Piece == kKing && ev.QueenMiddlegame && move.Special == 0 &&
        (from == Sq('e', 1) || from == Sq('e', 8)))
        g -= 64;

    // The mover's previous move undone.
    const Move& previous = pos.GameHistory[ply - 2];
    const Move& current = pos.GameHistory[ply];
    if (previous.From == current.To && previous.To == current.From && move.Captured == 0 && !ev.Endgame &&
        !ev.MaterialAdvantage)
        g -= 16;

    if (pawnMove && !ev.Endgame) {
        // Pawn moves in front of a castled king. The list is tested first: it rarely matches, and the
        // king tests read the board.
        if (Listed(NearG1, move) && KingNearG1(pos)) g -= 64;
        if (Listed(NearG8, move) && KingNearG8(pos)) g -= 64;
        if (Listed(NearB1, move) && KingNearB1(pos)) g -= 64;
        if (Listed(NearB8, move) && KingNearB8(pos)) g -= 64;

        // Wing and centre pawn advances before castling.
        if (ev.QueenMiddlegame) {
            const int file = to & 7;
            const int rank = to >> 4;
            const bool wing = file < 2 || file > 5;
            if (from < to && (rank == 3 || rank == 4)) {
                const int penalty = rank == 3 ? (wing ? 32 : 0) : (wing ? 0 : 16);
                if (penalty != 0 && !KingNearG1(pos) && !KingNearB1(pos)) g -= penalty;
            }
            if (from > to && (rank == 3 || rank == 4)) {
                const int penalty = rank == 4 ? (wing ? 32 : 0) : (wing ? 0 : 16);
                if (penalty != 0 && !KingNearG8(pos) && !KingNearB8(pos)) g -= penalty;
            }
        }
    }

    // The moving piece's change of square.
    return static_cast<std::int16_t>(g + PieceWorth(ev, move.Piece, s, to) -
                                     PieceWorth(ev, move.Piece, s, from));
}

}  // namespace velmarik
