// The root preparation: phase, line sums, the piece-square fill, pawn chains and passed pawns.
#include <algorithm>

#include "eval/eval.h"
#include "eval/tables.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

using eval_detail::Byte;

constexpr bool IsOfficer(int kind) {
    return kind >= kQueen && kind <= kKnight;
}

// Line sums along the four straight and the four diagonal directions; a walk runs over every piece but stops
// on the first pawn, which still counts.
void FillLineSums(EvalTables& ev, const Position& pos) {
    for (const Square square : AllSquares) {
        for (const Colour colour : {kWhite, kBlack}) {
            int sums[2] = {0, 0};
            for (int d = 0; d < 8; ++d) {
                const int step = Directions[d];
                // The walk begins one step away, so the square itself adds nothing. From a1, with
                // plain weights and no pawn in the way, 14 squares of weight 2 give a straight sum
                // of 28, and the long diagonal gives 20.
                for (int t = square + step; OnBoard(t); t += step) {
                    sums[d < 4 ? 0 : 1] += ev.LineWeight[colour][t];
                    if (CellOf(pos, ToSquare(t)).Kind == kPawn) break;
                }
            }
            ev.LineSum[colour][0][square] = Byte(sums[0]);
            ev.LineSum[colour][1][square] = Byte(sums[1]);
        }
    }
}

// Material advantage does not depend on the phase, so it is asked first and decides alone. The
// endgame and queenless flags exclude each other, so their order does not matter.
std::int16_t KingValue(const EvalTables& ev, Colour colour, Square square, bool whiteNotWeaker) {
    if (ev.MaterialAdvantage) {
        const Colour weaker = whiteNotWeaker ? kBlack : kWhite;
        return colour == weaker ? WeakKingTable[square] : KingEndgameTable[square];
    }
    if (ev.QueenlessMiddlegame) return KingQueenlessTable[square];
    if (ev.Endgame) return KingEndgameTable[square];
    return KingSafetyTable[square];
}

// Overwrites every entry of the 64 squares, so the flags and line sums must be set before it, and
// whatever adds to the table must follow.
void FillPieceSquare(EvalTables& ev, bool whiteNotWeaker) {
    for (const Square square : AllSquares) {
        for (const Colour colour : {kWhite, kBlack}) {
            auto& table = ev.PieceSquare[colour];
            const int rank = RankOf(square);
            const int ownRank = colour == kWhite ? rank : 7 - rank;
            const int straight = ev.LineSum[colour][0][square];
            const int diagonal = ev.LineSum[colour][1][square];
            table[kKing][square] = KingValue(ev, colour, square, whiteNotWeaker);
            if (ev.MaterialAdvantage) {
                table[kQueen][square] = 0;
                table[kRook][square] = 0;
                table[kBishop][square] = 0;
                table[kKnight][square] = 0;
            } else {
                // The queen gets only half of both sums: on a1, with 28 and 20, that is 26 + 24 =
                // 50, while a rook there gets 26 + 28 = 54.
                table[kQueen][square] =
                    static_cast<std::int16_t>(QueenTable[square] + (straight + diagonal) / 2);
                table[kRook][square] = static_cast<std::int16_t>(RookFileTable[square] + straight);
                table[kBishop][square] = static_cast<std::int16_t>(BishopTable[square] + diagonal);
                table[kKnight][square] = KnightTable[square];
            }
            if (ownRank == 0 || ownRank == 7)
                table[kPawn][square] = 0;
            else
                table[kPawn][square] =
                    ev.Endgame ? PawnEndgameTable[colour][square] : PawnTable[colour][square];
        }
    }
}

void AddToSquare(std::int16_t& value, int add) {
    value = static_cast<std::int16_t>(value + add);
}

// Chain bonuses for the pawns of `colour`, passed-pawn values for the pawns of the other colour, and rook
// values on the files of those passed pawns.
void PawnChainsAndPassers(EvalTables& ev, Colour colour) {
    const Colour enemy = OtherColour(colour);
    const int rookWeight = ev.Endgame ? 30 : ev.QueenlessMiddlegame ? 20 : 10;
    int own = 0;
    int freeFiles = 0xFF;
    int passed = 0;
    for (int rr = 1; rr <= 6; ++rr) {
        // Here own still holds the rank before rr. A pawn of `colour` there takes its file and
        // both neighbours out for the rest of the loop: one on d2 clears bits 4, 8 and 16, which
        // leaves 0xE3. In the first round own is 0, so an enemy pawn one step from promotion
        // always counts as passed.
        freeFiles &= ~(own | (own << 1) | (own >> 1)) & 0xFF;
        // Bits once set stay set: the higher ranks lie behind the enemy's passed pawn, and rooks
        // of both colours gain there as well as on its square.
        passed |= ev.PawnRanks[enemy][7 - rr] & freeFiles;
        // Read from own before it moves on to rank rr. A bit here means a pawn diagonally behind,
        // one file lower; in prevRight, one file higher.
        const int prevLeft = (own << 1) & 0xFF;
        const int prevRight = own >> 1;
        own = ev.PawnRanks[colour][rr];
        const int next = ev.PawnRanks[colour][rr + 1];
        const int rank = colour == kWhite ? rr : 7 - rr;
        for (int f = 0; f < 8; ++f) {
            const Square square = MakeSquare(rank, f);
            const int b = FileBit[f];
            int bonus = 0;
            if ((((own << 1) | (own >> 1)) & b) != 0) bonus += 10;
            if ((prevLeft & b) != 0 && f < 4) bonus += 5;
            if ((prevRight & b) != 0 && f > 5) bonus += 5;
            if (((next << 1) & b) != 0 && f > 4) bonus += 5;
            if (((next >> 1) & b) != 0 && f < 3) bonus += 5;
            if ((own & b) != 0) bonus += 5;
            const bool wing = f < 2 || f > 5;
            // With pawns on d4 and e4, d4 earns 10 for the neighbour and 5 for its own pawn, cut
            // to 10; outside the endgame that lifts its entry from 56 to 66.
            bonus = std::min(bonus, wing && !ev.Endgame ? 5 : 10);
            AddToSquare(ev.PieceSquare[colour][kPawn][square], bonus);
            // Replaces the entry instead of adding to it, on each square of a free file whether a
            // pawn stands there or not. At rr 3 the enemy's relative rank is 4, which gives 123.
            if ((freeFiles & b) != 0) ev.PieceSquare[enemy][kPawn][square] = PassedPawnValue[7 - rr];
            if ((passed & b) != 0 && !ev.MaterialAdvantage) {
                for (const Colour rooks : {kWhite, kBlack}) {
                    AddToSquare(ev.PieceSquare[rooks][kRook][square], rookWeight);
                    if (rr == 6)
                        AddToSquare(ev.PieceSquare[rooks][kRook][ToSquare(square + PawnStep[colour])],
                                    rookWeight);
                }
            }
        }
    }
}

}  // namespace

std::int16_t PawnStructureScore(const EvalTables& ev, int ply, Colour colour) {
    const PawnFileMasks& masks = ev.PawnFiles(ply)[colour];
    const int files = masks.Files;
    const int doubled = masks.Doubled;
    // A file is isolated when neither neighbour has a pawn; the final mask with files drops a bit
    // shifted past the h-file. Two pawns alone on the a-file count as isolated, as doubled and as
    // both, so they cost 3 * 32 = 96.
    const auto isolated = Byte(files & ~((files >> 1) | (files << 1)));
    return static_cast<std::int16_t>(-32 * (BitCount(static_cast<std::uint8_t>(isolated & doubled)) +
                                            BitCount(isolated) + BitCount(masks.Doubled)));
}

RootFigures PreparePosition(EvalTables& ev, const Position& pos) {
    RootFigures root;

    // Flags and castling bonuses.
    ev.Endgame = ev.QueenlessMiddlegame = ev.QueenMiddlegame = ev.MaterialAdvantage = false;
    ev.KingSideCastlingBonus = 80;
    ev.QueenSideCastlingBonus = 40;

    // Material. The sum of both sides is a 16-bit figure and wraps as one; the totals per side are kept
    // wide so that a position with many promoted queens cannot turn a side's material negative.
    int officerMaterial = 0;
    std::array<int, 2> officerTotal{};
    int queens = 0;
    int pawns = 0;
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (IsOfficer(cell.Kind)) {
            officerMaterial += PieceValue[cell.Kind];
            officerTotal[cell.Colour & 1] += PieceValue[cell.Kind];
        }
        if (cell.Kind == kQueen) ++queens;
        if (cell.Kind == kPawn) ++pawns;
    }
    root.OfficerMaterial = static_cast<std::int16_t>(officerMaterial);
    root.PawnCount = static_cast<std::int16_t>(pawns);

    // Phase.
    const int phase = std::max<int>(0, root.OfficerMaterial) / 256;
    // Endgame means less than 19 * 256 = 4864 of officer material, both sides together. A sum that
    // wrapped to a negative figure becomes phase 0 and so counts as endgame too.
    ev.Endgame = phase <= 18;
    ev.QueenlessMiddlegame = !ev.Endgame && queens == 0;
    ev.QueenMiddlegame = !ev.Endgame && !ev.QueenlessMiddlegame;
    const int weaker = std::min(officerTotal[0], officerTotal[1]);
    const int difference = std::max(officerTotal[0], officerTotal[1]) - weaker;
    // Pawns do not count here. Since the gap must be at least a rook, a tie, for which
    // whiteNotWeaker is true, does not reach the choice between the king tables.
    ev.MaterialAdvantage = weaker <= 2 * PieceValue[kBishop] && difference >= PieceValue[kRook];
    const bool whiteNotWeaker = officerTotal[kWhite] >= officerTotal[kBlack];

    // Line weights; with queens on the board the squares around the enemy king weigh more.
    for (const Colour colour : {kWhite, kBlack})
        for (const Square square : AllSquares)
            ev.LineWeight[colour][square] = static_cast<std::uint8_t>(SquareWeight[square]);
    if (ev.QueenMiddlegame) {
        for (const Colour colour : {kWhite, kBlack}) {
            // Each side's weights rise around the other side's king: with Black's king on e8, e7
            // goes from 2 to 12 for White. This has to be done before FillLineSums adds the
            // weights up.
            const Square king = KingSquare(pos, OtherColour(colour));
            for (int step : Directions) {
                const int t = king + step;
                if (OnBoard(t)) ev.LineWeight[colour][t] = Byte(ev.LineWeight[colour][t] + 10);
            }
        }
    }

    // Line sums and the piece-square fill.
    FillLineSums(ev, pos);
    FillPieceSquare(ev, whiteNotWeaker);

    // Pawns per relative rank, pawn files of the root.
    for (auto& ranks : ev.PawnRanks) ranks.fill(0);
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind != kPawn) continue;
        const Colour colour = ToColour(cell.Colour & 1);
        const int ownRank = colour == kWhite ? RankOf(square) : 7 - RankOf(square);
        auto& ranks = ev.PawnRanks[colour][ownRank];
        ranks = Byte(ranks | FileBit[FileOf(square)]);
    }
    for (const Colour colour : {kWhite, kBlack}) {
        PawnFileMasks masks;
        for (int rr = 1; rr <= 6; ++rr) {
            // Doubled comes before Files, or each pawn would meet its own bit. With pawns on c2
            // and c4, rank 1 puts 4 into Files, and rank 3 finds it there and puts 4 into Doubled.
            masks.Doubled = Byte(masks.Doubled | (masks.Files & ev.PawnRanks[colour][rr]));
            masks.Files = Byte(masks.Files | ev.PawnRanks[colour][rr]);
        }
        ev.PawnFiles(-1)[colour] = masks;
    }

    // The pawn structure of the root.
    int rootScore = PawnStructureScore(ev, -1, pos.SideToMove) - PawnStructureScore(ev, -1, pos.Opponent);

    // Pawn chains and passed pawns, white's pass first.
    PawnChainsAndPassers(ev, kWhite);
    // The order shows in the tables: this pass overwrites White's entries on free files, chain
    // bonus included, while Black's chain bonus is added on top of the passed-pawn values the
    // first pass wrote.
    PawnChainsAndPassers(ev, kBlack);

    // Opening knowledge on top.
    PositionalCorrections(ev, pos);
    ShelterCastlingBonus(ev, pos);

    // Material and placement of every piece.
    for (const Square square : AllSquares) {
        // Scored last, so that PieceWorth is given the tables with chains, passed pawns and
        // corrections already in them.
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind < kKing || cell.Kind > kPawn) continue;
        if (cell.Colour == pos.SideToMove)
            rootScore += PieceWorth(ev, cell.Kind, pos.SideToMove, square);
        else
            rootScore -= PieceWorth(ev, cell.Kind, pos.Opponent, square);
    }
    root.RootScore = static_cast<std::int16_t>(rootScore);
    return root;
}

}  // namespace velmarik
