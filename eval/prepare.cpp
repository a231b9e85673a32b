// The root preparation: phase, line sums, the piece-square fill, pawn chains and passed pawns.
#include <algorithm>

#include "eval/eval.h"
#include "eval/tables.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

using eval_detail::Byte;
using eval_detail::Idx;

constexpr bool IsOfficer(int kind) {
    return kind >= kQueen && kind <= kKnight;
}

// Line sums along the four straight and the four diagonal directions; a walk runs over every piece but stops
// on the first pawn, which still counts.
void FillLineSums(EvalTables& ev, const Position& pos) {
    for (int s = 119; s >= 0; --s) {
        if (!OnBoard(s)) continue;
        for (int c = 0; c < 2; ++c) {
            int sums[2] = {0, 0};
            for (int d = 0; d < 8; ++d) {
                const int step = Directions[Idx(d)];
                for (int t = s + step; OnBoard(t); t += step) {
                    sums[d < 4 ? 0 : 1] += ev.LineWeight[Idx(c)][Idx(t)];
                    if (pos.Board[Idx(t)].Kind == kPawn) break;
                }
            }
            ev.LineSum[Idx(c)][0][Idx(s)] = Byte(sums[0]);
            ev.LineSum[Idx(c)][1][Idx(s)] = Byte(sums[1]);
        }
    }
}

std::int16_t KingValue(const EvalTables& ev, int colour, int s, bool whiteNotWeaker) {
    if (ev.MaterialAdvantage) {
        const int weaker = whiteNotWeaker ? kBlack : kWhite;
        return colour == weaker ? WeakKingTable[Idx(s)] : KingEndgameTable[Idx(s)];
    }
    if (ev.QueenlessMiddlegame) return KingQueenlessTable[Idx(s)];
    if (ev.Endgame) return KingEndgameTable[Idx(s)];
    return KingSafetyTable[Idx(s)];
}

void FillPieceSquare(EvalTables& ev, bool whiteNotWeaker) {
    for (int s = 0; s < 120; ++s) {
        if (!OnBoard(s)) continue;
        for (int c = 0; c < 2; ++c) {
            auto& table = ev.PieceSquare[Idx(c)];
            const int rank = s >> 4;
            const int rr = c == kWhite ? rank : 7 - rank;
            const int l = ev.LineSum[Idx(c)][0][Idx(s)];
            const int g = ev.LineSum[Idx(c)][1][Idx(s)];
            table[kKing][Idx(s)] = KingValue(ev, c, s, whiteNotWeaker);
            if (ev.MaterialAdvantage) {
                table[kQueen][Idx(s)] = 0;
                table[kRook][Idx(s)] = 0;
                table[kBishop][Idx(s)] = 0;
                table[kKnight][Idx(s)] = 0;
            } else {
                table[kQueen][Idx(s)] = static_cast<std::int16_t>(QueenTable[Idx(s)] + (l + g) / 2);
                table[kRook][Idx(s)] = static_cast<std::int16_t>(RookFileTable[Idx(s)] + l);
                table[kBishop][Idx(s)] = static_cast<std::int16_t>(BishopTable[Idx(s)] + g);
                table[kKnight][Idx(s)] = KnightTable[Idx(s)];
            }
            if (rr == 0 || rr == 7)
                table[kPawn][Idx(s)] = 0;
            else
                table[kPawn][Idx(s)] =
                    ev.Endgame ? PawnEndgameTable[Idx(c)][Idx(s)] : PawnTable[Idx(c)][Idx(s)];
        }
    }
}

void AddToSquare(std::int16_t& value, int add) {
    value = static_cast<std::int16_t>(value + add);
}

// Chain bonuses for the pawns of s, passed-pawn values for the pawns of the other colour, and rook values on
// the files of those passed pawns.
void PawnChainsAndPassers(EvalTables& ev, int s) {
    const int e = 1 - s;
    const int rookWeight = ev.Endgame ? 30 : ev.QueenlessMiddlegame ? 20 : 10;
    int own = 0;
    int freeFiles = 0xFF;
    int passed = 0;
    for (int rr = 1; rr <= 6; ++rr) {
        freeFiles &= ~(own | (own << 1) | (own >> 1)) & 0xFF;
        passed |= ev.PawnRanks[Idx(e)][Idx(7 - rr)] & freeFiles;
        const int prevLeft = (own << 1) & 0xFF;
        const int prevRight = own >> 1;
        own = ev.PawnRanks[Idx(s)][Idx(rr)];
        const int next = ev.PawnRanks[Idx(s)][Idx(rr + 1)];
        const int rank = s == kWhite ? rr : 7 - rr;
        for (int f = 0; f < 8; ++f) {
            const int q = rank * 16 + f;
            const int b = FileBit[Idx(f)];
            int bonus = 0;
            if ((((own << 1) | (own >> 1)) & b) != 0) bonus += 10;
            if ((prevLeft & b) != 0 && f < 4) bonus += 5;
            if ((prevRight & b) != 0 && f > 5) bonus += 5;
            if (((next << 1) & b) != 0 && f > 4) bonus += 5;
            if (((next >> 1) & b) != 0 && f < 3) bonus += 5;
            if ((own & b) != 0) bonus += 5;
            const bool wing = f < 2 || f > 5;
            bonus = std::min(bonus, wing && !ev.Endgame ? 5 : 10);
            AddToSquare(ev.PieceSquare[Idx(s)][kPawn][Idx(q)], bonus);
            if ((freeFiles & b) != 0) ev.PieceSquare[Idx(e)][kPawn][Idx(q)] = PassedPawnValue[Idx(7 - rr)];
            if ((passed & b) != 0 && !ev.MaterialAdvantage) {
                for (int c = 0; c < 2; ++c) {
                    AddToSquare(ev.PieceSquare[Idx(c)][kRook][Idx(q)], rookWeight);
                    if (rr == 6)
                        AddToSquare(ev.PieceSquare[Idx(c)][kRook][Idx(q + PawnStep[Idx(s)])], rookWeight);
                }
            }
        }
    }
}

}  // namespace

std::int16_t PawnStructureScore(const EvalTables& ev, int ply, Colour colour) {
    const PawnFileMasks& m = ev.PawnFiles(ply)[colour];
    const int a = m.Files;
    const int d = m.Doubled;
    const auto isolated = Byte(a & ~((a >> 1) | (a << 1)));
    return static_cast<std::int16_t>(
        -32 * (BitCount(static_cast<std::uint8_t>(isolated & d)) + BitCount(isolated) + BitCount(m.Doubled)));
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
    for (int s = 0; s < 120; ++s) {
        if (!OnBoard(s)) continue;
        const BoardCell& cell = pos.Board[Idx(s)];
        if (IsOfficer(cell.Kind)) {
            officerMaterial += PieceValue[Idx(cell.Kind)];
            officerTotal[Idx(cell.Colour & 1)] += PieceValue[Idx(cell.Kind)];
        }
        if (cell.Kind == kQueen) ++queens;
        if (cell.Kind == kPawn) ++pawns;
    }
    root.OfficerMaterial = static_cast<std::int16_t>(officerMaterial);
    root.PawnCount = static_cast<std::int16_t>(pawns);

    // Phase.
    const int phase = std::max<int>(0, root.OfficerMaterial) / 256;
    ev.Endgame = phase <= 18;
    ev.QueenlessMiddlegame = !ev.Endgame && queens == 0;
    ev.QueenMiddlegame = !ev.Endgame && !ev.QueenlessMiddlegame;
    const int weaker = std::min(officerTotal[0], officerTotal[1]);
    const int difference = std::max(officerTotal[0], officerTotal[1]) - weaker;
    ev.MaterialAdvantage = weaker <= 2 * PieceValue[kBishop] && difference >= PieceValue[kRook];
    const bool whiteNotWeaker = officerTotal[kWhite] >= officerTotal[kBlack];

    // Line weights; with queens on the board the squares around the enemy king weigh more.
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 120; ++s)
            if (OnBoard(s)) ev.LineWeight[Idx(c)][Idx(s)] = static_cast<std::uint8_t>(SquareWeight[Idx(s)]);
    if (ev.QueenMiddlegame) {
        for (int c = 0; c < 2; ++c) {
            const int king = pos.PieceList[Idx(1 - c)][0].Square;
            for (int step : Directions) {
                const int t = king + step;
                if (OnBoard(t)) ev.LineWeight[Idx(c)][Idx(t)] = Byte(ev.LineWeight[Idx(c)][Idx(t)] + 10);
            }
        }
    }

    // Line sums and the piece-square fill.
    FillLineSums(ev, pos);
    FillPieceSquare(ev, whiteNotWeaker);

    // Pawns per relative rank, pawn files of the root.
    for (auto& ranks : ev.PawnRanks) ranks.fill(0);
    for (int s = 0; s < 120; ++s) {
        if (!OnBoard(s) || pos.Board[Idx(s)].Kind != kPawn) continue;
        const int c = pos.Board[Idx(s)].Colour & 1;
        const int rr = c == kWhite ? s >> 4 : 7 - (s >> 4);
        ev.PawnRanks[Idx(c)][Idx(rr)] = Byte(ev.PawnRanks[Idx(c)][Idx(rr)] | FileBit[Idx(s & 7)]);
    }
    for (int c = 0; c < 2; ++c) {
        PawnFileMasks masks;
        for (int rr = 1; rr <= 6; ++rr) {
            masks.Doubled = Byte(masks.Doubled | (masks.Files & ev.PawnRanks[Idx(c)][Idx(rr)]));
            masks.Files = Byte(masks.Files | ev.PawnRanks[Idx(c)][Idx(rr)]);
        }
        ev.PawnFiles(-1)[Idx(c)] = masks;
    }

    // The pawn structure of the root.
    int rootScore = PawnStructureScore(ev, -1, pos.SideToMove) - PawnStructureScore(ev, -1, pos.Opponent);

    // Pawn chains and passed pawns, white's pass first.
    PawnChainsAndPassers(ev, kWhite);
    PawnChainsAndPassers(ev, kBlack);

    // Opening knowledge on top.
    PositionalCorrections(ev, pos);
    ShelterCastlingBonus(ev, pos);

    // Material and placement of every piece.
    for (int index = 0; index < 120; ++index) {
        if (!OnBoard(index)) continue;
        const Square square = ToSquare(index);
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
