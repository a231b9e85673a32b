// The score change of one move against the root tables. Runs once per searched move: table reads and a fixed
// handful of cell tests, nothing that walks the board.
#include <cstdlib>

#include "eval/eval.h"
#include "eval/tables.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

using eval_detail::Byte;
using eval_detail::Sq;

PieceKind KindAt(const Position& pos, Square square) {
    return CellOf(pos, square).Kind;
}
bool KingOn(const Position& pos, Square a, Square b, Square c, Square d) {
    return KindAt(pos, a) == kKing || KindAt(pos, b) == kKing || KindAt(pos, c) == kKing ||
           KindAt(pos, d) == kKing;
}

struct PawnMove {
    Square From, To;
};
using ShelterMoves = std::array<PawnMove, 7>;

// Pawn moves that open a castled king, per king corner; each costs 64. The other corners' lists are the
// G1 list mirrored through the middle of the board.
constexpr ShelterMoves NearG1{{{Sq('g', 2), Sq('g', 4)},
                               {Sq('g', 2), Sq('f', 3)},
                               {Sq('g', 2), Sq('h', 3)},
                               {Sq('g', 3), Sq('f', 4)},
                               {Sq('g', 3), Sq('h', 4)},
                               {Sq('g', 3), Sq('g', 4)},
                               {Sq('h', 2), Sq('h', 4)}}};

// mirror 0x70 turns the ranks over, 0x07 the files.
constexpr ShelterMoves Mirrored(const ShelterMoves& moves, int mirror) {
    ShelterMoves out{};
    for (std::size_t i = 0; i < moves.size(); ++i)
        out[i] = {ToSquare(moves[i].From ^ mirror), ToSquare(moves[i].To ^ mirror)};
    return out;
}
constexpr ShelterMoves NearG8 = Mirrored(NearG1, 0x70);
constexpr ShelterMoves NearB1 = Mirrored(NearG1, 0x07);
constexpr ShelterMoves NearB8 = Mirrored(NearG1, 0x77);
static_assert(NearG8[1].To == Sq('f', 6) && NearB1[2].To == Sq('a', 3) && NearB8[6].From == Sq('a', 7));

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

int StructureChange(const EvalTables& ev, int ply, Colour colour) {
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

std::int16_t PawnLeavesFile(EvalTables& ev, int ply, Colour colour, int file) {
    PawnFileMasks& masks = ev.PawnFiles(ply)[colour];
    const int bit = FileBit[file];
    masks.Files = Byte((masks.Files & ~bit) | masks.Doubled);
    masks.Doubled = Byte(masks.Doubled & ~bit);
    return static_cast<std::int16_t>(StructureChange(ev, ply, colour));
}

std::int16_t PawnChangesFile(EvalTables& ev, int ply, Colour colour, int toFile, int fromFile) {
    PawnFileMasks& masks = ev.PawnFiles(ply)[colour];
    const int toBit = FileBit[toFile];
    const int fromBit = FileBit[fromFile];
    masks.Doubled = Byte(masks.Doubled | (masks.Files & toBit));
    masks.Files = Byte((masks.Files & ~fromBit) | masks.Doubled | toBit);
    masks.Doubled = Byte(masks.Doubled & ~fromBit);
    return static_cast<std::int16_t>(StructureChange(ev, ply, colour));
}

std::int16_t MoveGain(EvalTables& ev, const Position& pos, const Move& move, int bestScore,
                      Colour clockSide) {
    const Colour mover = pos.SideToMove;
    const Colour opponent = pos.Opponent;
    const int ply = pos.Ply;
    const Square to = move.To;
    const Square from = move.From;
    const bool pawnMove = move.Piece == kPawn;
    const bool enPassant = IsEnPassant(move);

    // The pawn files of this ply start from the parent's.
    ev.PawnFiles(ply) = ev.PawnFiles(ply - 1);
    int gain = 0;

    // Special moves.
    if (move.Special == 1) {
        if (move.Piece == kKing) {
            if (ev.KingSideCastlingBonus < 0) ev.KingSideCastlingBonus = 0;
            if (ev.QueenSideCastlingBonus < 0) ev.QueenSideCastlingBonus = 0;
            if (!ev.Endgame) gain = to > from ? ev.KingSideCastlingBonus : ev.QueenSideCastlingBonus;
        } else if (pawnMove) {
            gain = PieceWorth(ev, kPawn, opponent, ToSquare(to - PawnStep[mover]));
        } else {
            gain = PawnLeavesFile(ev, ply, mover, FileOf(from)) + PieceWorth(ev, move.Piece, mover, from) -
                   PieceWorth(ev, kPawn, mover, from);
        }
    }

    // Captures; the side that is behind is steered away from trading pieces, and in the endgame pawn trades
    // are steered by who is ahead.
    if (move.Captured != kNone) {
        gain += PieceWorth(ev, move.Captured, opponent, to);
        const bool moverBehind =
            (bestScore >= 256 && pos.GameSide == opponent) || (bestScore <= -256 && pos.GameSide == mover);
        if (moverBehind) gain -= CaptureDiscount(move.Captured);
        if (ev.Endgame && move.Captured == kPawn) {
            if (bestScore >= 256) gain -= 32;
            if (bestScore <= -256) gain += 32;
        }
    }

    // Pawn structure.
    if (pawnMove && (move.Captured != kNone || move.Special == 1))
        gain += PawnChangesFile(ev, ply, mover, FileOf(to), FileOf(from));
    if (move.Captured == kPawn || enPassant) gain -= PawnLeavesFile(ev, ply, opponent, FileOf(to));

    if (pawnMove) {
        // A pawn move that the running side's table does not reward.
        const auto& table = ev.PieceSquare[clockSide][kPawn];
        if (table[to] <= table[from]) gain -= 32;

        // h3 or h6 beside a castled king.
        if (from == Sq('h', 2) && to == Sq('h', 3) && KingNearG1(pos))
            gain += KindAt(pos, Sq('g', 2)) == kPawn && KindAt(pos, Sq('g', 4)) == kNone ? 32 : -32;
        if (from == Sq('h', 7) && to == Sq('h', 6) && KingNearG8(pos))
            gain += KindAt(pos, Sq('g', 7)) == kPawn && KindAt(pos, Sq('g', 5)) == kNone ? 32 : -32;
    }

    // The queen out before the minor pieces.
    if (move.Piece == kQueen && pos.GameSide == mover) gain -= 16 * ev.MinorsAtHome[clockSide];

    // A rook to the seventh (or second) rank where the enemy's pawns or king sit.
    if (move.Piece == kRook) {
        if ((ev.PawnsOnSeventhRank > 0 || ev.KingsOnEighthRank > 0) && clockSide == kWhite && from < 96 &&
            RankOf(to) == 6)
            gain += 32;
        if ((ev.PawnsOnSecondRank > 0 || ev.KingsOnFirstRank > 0) && clockSide == kBlack && from > 23 &&
            RankOf(to) == 1)
            gain += 32;
    }

    // The king leaving home without castling.
    if (move.Piece == kKing && ev.QueenMiddlegame && move.Special == 0 &&
        (from == Sq('e', 1) || from == Sq('e', 8)))
        gain -= 64;

    // The mover's previous move undone.
    const Move& previous = pos.GameHistory[ply - 2];
    const Move& current = pos.GameHistory[ply];
    if (previous.From == current.To && previous.To == current.From && move.Captured == kNone && !ev.Endgame &&
        !ev.MaterialAdvantage)
        gain -= 16;

    if (pawnMove && !ev.Endgame) {
        // Pawn moves in front of a castled king. The list is tested first: it rarely matches, and the
        // king tests read the board.
        if (Listed(NearG1, move) && KingNearG1(pos)) gain -= 64;
        if (Listed(NearG8, move) && KingNearG8(pos)) gain -= 64;
        if (Listed(NearB1, move) && KingNearB1(pos)) gain -= 64;
        if (Listed(NearB8, move) && KingNearB8(pos)) gain -= 64;

        // Wing and centre pawn advances before castling.
        if (ev.QueenMiddlegame) {
            const int file = FileOf(to);
            const int rank = RankOf(to);
            const bool wing = file < 2 || file > 5;
            if (from < to && (rank == 3 || rank == 4)) {
                const int penalty = rank == 3 ? (wing ? 32 : 0) : (wing ? 0 : 16);
                if (penalty != 0 && !KingNearG1(pos) && !KingNearB1(pos)) gain -= penalty;
            }
            if (from > to && (rank == 3 || rank == 4)) {
                const int penalty = rank == 4 ? (wing ? 32 : 0) : (wing ? 0 : 16);
                if (penalty != 0 && !KingNearG8(pos) && !KingNearB8(pos)) gain -= penalty;
            }
        }
    }

    // The moving piece's change of square.
    return static_cast<std::int16_t>(gain + PieceWorth(ev, move.Piece, mover, to) -
                                     PieceWorth(ev, move.Piece, mover, from));
}

}  // namespace velmarik
