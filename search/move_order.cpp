// The staged move generator and the tables that serve its order. A node never builds a move list: each
// stage writes its moves one at a time into GameHistory[Ply] and hands them to TryMove, in an order that
// brings cut-offs early, and the generator stops at the first move TryMove answers kStop. Victims come
// from the opponent's piece list (queen first, pawns last) and attackers from the own list in reverse
// (pawns, knights, ..., king), which gives most-valuable-victim, least-valuable-attacker without sorting.
#include <bit>

#include "rules/board_ops.h"
#include "rules/rules.h"
#include "search/search_context.h"

namespace velmarik {

namespace {

inline Move& CurrentSlot(SearchContext& c) {
    return c.Pos.GameHistory[c.Pos.Ply];
}

inline bool OwnPawnOn(const Position& pos, Square square) {
    const BoardCell& cell = CellOf(pos, square);
    return cell.Kind == kPawn && cell.Colour == pos.SideToMove;
}

// Offers the move in the current slot; true when TryMove asked the generator to stop.
inline bool Offer(SearchContext& c, NodeState& n) {
    return TryMove(c, n) == TryResult::kStop;
}

void GatherOfficers(const Position& pos, NodeState& n) {
    const Colour side = pos.SideToMove;
    const auto& list = PieceListOf(pos, side);
    int count = 0;
    for (int i = pos.LastOfficer[side]; i >= 0; --i) {
        const PieceListEntry& e = list[i];
        if (e.Kind == kNone || e.Kind == kPawn) continue;
        n.Officers[count++] = {e.Square, e.Kind};
    }
    n.OfficerCount = static_cast<std::int8_t>(count);
}

// Who captures which victim, found in one walk over each officer's steps and rays: the first piece met
// is the one it reaches.
void BuildCaptureMap(SearchContext& c, NodeState& n) {
    const Position& pos = c.Pos;
    if (n.OfficerCount < 0) GatherOfficers(pos, n);
    const BoardCell* board = pos.Board.data();
    const Colour opponent = pos.Opponent;
    n.Capturers.fill(0);
    const auto note = [&](int t, int k) {
        const BoardCell& cell = board[t];
        if (cell.Kind != kNone && cell.Colour == opponent && cell.ListIndex < 16)
            n.Capturers[cell.ListIndex] |= static_cast<std::uint16_t>(1u << k);
    };
    for (int k = 0; k < n.OfficerCount; ++k) {
        const NodeState::Officer officer = n.Officers[k];
        const int from = officer.Square;
        switch (officer.Kind) {
            case kKing:
            case kKnight: {
                const auto& steps = officer.Kind == kKing ? Directions : KnightOffsets;
                for (int d = 7; d >= 0; --d) {
                    const int t = from + steps[d];
                    if (OnBoard(t)) note(t, k);
                }
                break;
            }
            default: {
                const DirectionRange range = SliderDirections(officer.Kind);
                for (int d = range.High; d >= range.Low; --d) {
                    const int step = Directions[d];
                    int t = from + step;
                    while (OnBoard(t) && board[t].Kind == kNone) t += step;
                    if (OnBoard(t)) note(t, k);
                }
                break;
            }
        }
    }
    n.CaptureMapReady = true;
}

// Offers the moves of one stage; true when TryMove asked to stop. A template, so that each stage is code of
// its own in the node's sequence.
template <Stage stage>
bool TryStage(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    const int ply = pos.Ply;
    const Move& p = pos.GameHistory[ply - 1];  // the move that led to this node
    const Colour side = pos.SideToMove;
    const Colour opponent = pos.Opponent;

    switch (stage) {
        case Stage::kLineMove: {
            // Not tested with IsMovePossible: it comes from the previous search of this very position.
            const Move& lineMove = (*n.Line)[ply];
            if (lineMove.Piece == 0) return false;
            CurrentSlot(c) = lineMove;
            return Offer(c, n);
        }
        case Stage::kRecaptures:
            if (p.Piece == 0 || p.Piece == kKing) return false;  // no last move, or a king move or castling
            return TryCapturesOn(c, n, p.To);
        case Stage::kKillers:
            for (int slot = 0; slot < 2; ++slot) {
                Move& m = CurrentSlot(c);
                m = c.Tables.Killers[ply][slot];
                if (m.Piece != 0 && IsMovePossible(pos, m) && Offer(c, n)) return true;
            }
            return false;
        case Stage::kCaptures: {
            BuildCaptureMap(c, n);
            // The king, entry 0, is never a target; the last move's square was done as recaptures. A victim
            // that neither an officer nor a pawn can take offers nothing.
            const int pawnStep = PawnStep[side];
            for (int i = 1; i <= pos.LastPiece[opponent]; ++i) {
                const PieceListEntry& victim = PieceListOf(pos, opponent)[i];
                if (victim.Kind == 0 || (p.Piece != 0 && victim.Square == p.To)) continue;
                if (n.Capturers[i] == 0) {
                    const int base = victim.Square - pawnStep;
                    const bool pawn = (OnBoard(base - 1) && OwnPawnOn(pos, ToSquare(base - 1))) ||
                                      (OnBoard(base + 1) && OwnPawnOn(pos, ToSquare(base + 1)));
                    if (!pawn) continue;
                }
                if (TryCapturesOn(c, n, victim.Square)) return true;
            }
            return false;
        }
        case Stage::kSeventhRankPawn: {
            const int square = c.Tables.SeventhRankPawn[ply];
            return square >= 0 && OwnPawnOn(pos, ToSquare(square)) && TryQuietMoves(c, n, ToSquare(square));
        }
        case Stage::kCastling:
            return TryCastling(c, n);
        case Stage::kQuietPieces:
            // Knights, bishops, rooks, queen, king.
            for (int i = pos.LastOfficer[side]; i >= 0; --i) {
                const PieceListEntry& e = PieceListOf(pos, side)[i];
                if (e.Kind != kNone && e.Kind != kPawn && TryQuietMoves(c, n, e.Square)) return true;
            }
            return false;
        case Stage::kQuietPawns:
            for (int i = pos.LastPiece[side]; i >= 0; --i) {
                const PieceListEntry& e = PieceListOf(pos, side)[i];
                if (e.Kind == kPawn && TryQuietMoves(c, n, e.Square)) return true;
            }
            return false;
        case Stage::kEnPassant:
            return TryEnPassant(c, n);
    }
    return false;
}

// The stages in order, until one of them asks to stop.
template <Stage... stages>
void TryStages(SearchContext& c, NodeState& n) {
    (void)(... || (n.Phase = stages, TryStage<stages>(c, n)));
}

}  // namespace

// A quiescence node has no killers, castling or quiet moves, only the promotion steps of its seventh-rank
// pawn, which a full-width node finds among its pawns.
void SearchMoves(SearchContext& c, NodeState& n) {
    if (n.Quiescent) {
        TryStages<Stage::kLineMove, Stage::kRecaptures, Stage::kCaptures, Stage::kSeventhRankPawn,
                  Stage::kEnPassant>(c, n);
    } else {
        TryStages<Stage::kLineMove, Stage::kRecaptures, Stage::kKillers, Stage::kCaptures, Stage::kCastling,
                  Stage::kQuietPieces, Stage::kQuietPawns, Stage::kEnPassant>(c, n);
    }
}

bool TryCapturesOn(SearchContext& c, NodeState& n, Square target) {
    Position& pos = c.Pos;
    const Colour side = pos.SideToMove;
    Move& m = CurrentSlot(c);
    m.Captured = CellOf(pos, target).Kind;
    m.Special = 0;
    m.To = target;
    m.Piece = kPawn;

    // Pawns from the board, the one on the lower file first.
    const int base = target - PawnStep[side];
    for (int from = base - 1; from <= base + 1; from += 2) {
        if (!OnBoard(from) || !OwnPawnOn(pos, ToSquare(from))) continue;
        m.From = ToSquare(from);
        if (OnBackRank(target) ? TryPromotions(c, n) : Offer(c, n)) return true;
    }

    // Pieces from the list, king last; a king capture onto a defended square is rejected as illegal.
    if (n.OfficerCount < 0) GatherOfficers(pos, n);
    const BoardCell& victim = CellOf(pos, target);
    if (n.CaptureMapReady && victim.ListIndex < 16 && victim.Colour == pos.Opponent) {
        for (unsigned mask = n.Capturers[victim.ListIndex]; mask != 0; mask &= mask - 1) {
            const NodeState::Officer& officer = n.Officers[std::countr_zero(mask)];
            m.From = officer.Square;
            m.Piece = officer.Kind;
            if (Offer(c, n)) return true;
        }
        return false;
    }
    for (int k = 0; k < n.OfficerCount; ++k) {
        const NodeState::Officer& officer = n.Officers[k];
        if (!ops::Reaches(pos, officer.Kind, officer.Square, target)) continue;
        m.From = officer.Square;
        m.Piece = officer.Kind;
        if (Offer(c, n)) return true;
    }
    return false;
}

bool TryQuietMoves(SearchContext& c, NodeState& n, Square origin) {
    Position& pos = c.Pos;
    Move& m = CurrentSlot(c);
    const PieceKind kind = CellOf(pos, origin).Kind;
    m.Special = 0;
    m.From = origin;
    m.Piece = kind;
    m.Captured = kNone;

    switch (kind) {
        case kKing:
        case kKnight:
            for (int d = 7; d >= 0; --d) {
                const int to = origin + (kind == kKing ? Directions[d] : KnightOffsets[d]);
                if (!OnBoard(to) || ops::At(pos, to).Kind != kNone) continue;
                m.To = ToSquare(to);
                if (Offer(c, n)) return true;
            }
            return false;
        case kQueen:
        case kRook:
        case kBishop: {
            // Each ray from near to far.
            const DirectionRange range = SliderDirections(kind);
            for (int d = range.High; d >= range.Low; --d) {
                const int step = Directions[d];
                for (int to = origin + step; OnBoard(to) && ops::At(pos, to).Kind == kNone; to += step) {
                    m.To = ToSquare(to);
                    if (Offer(c, n)) return true;
                }
            }
            return false;
        }
        case kPawn: {
            const int step = PawnStep[pos.SideToMove];
            const int to = origin + step;
            // A pawn that the editor left on its own last rank has no step.
            if (!OnBoard(to) || ops::At(pos, to).Kind != kNone) return false;
            m.To = ToSquare(to);
            if (OnBackRank(to)) return TryPromotions(c, n);
            if (Offer(c, n)) return true;
            if (InOuterTwoRanks(origin)) {
                const int twoSteps = origin + 2 * step;
                if (ops::At(pos, twoSteps).Kind == kNone) {
                    m.To = ToSquare(twoSteps);
                    if (Offer(c, n)) return true;
                }
            }
            return false;
        }
        default:
            return false;
    }
}

bool TryPromotions(SearchContext& c, NodeState& n) {
    Move& m = CurrentSlot(c);
    m.Special = 1;
    for (const PieceKind kind : {kQueen, kRook, kBishop, kKnight}) {
        m.Piece = kind;
        if (Offer(c, n)) return true;
    }
    m.Special = 0;
    return false;
}

bool TryCastling(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    Move& m = CurrentSlot(c);
    m.Special = 1;
    m.Piece = kKing;
    m.Captured = kNone;
    for (int wing : {1, 0}) {  // king side first
        const auto& squares = CastlingSquares[pos.SideToMove][wing];
        m.To = squares[0];
        m.From = squares[1];
        if (IsMovePossible(pos, m) && Offer(c, n)) return true;
    }
    return false;
}

bool TryEnPassant(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    const Move p = pos.GameHistory[pos.Ply - 1];
    if (!IsDoubleStep(p)) return false;
    Move& m = CurrentSlot(c);
    m.Special = 1;
    m.Piece = kPawn;
    m.Captured = kNone;
    m.To = ToSquare((p.To + p.From) / 2);
    for (int from = p.To - 1; from <= p.To + 1; from += 2) {
        if (!OnBoard(from)) continue;
        m.From = ToSquare(from);
        if (IsMovePossible(pos, m) && Offer(c, n)) return true;
    }
    return false;
}

void StoreKiller(SearchContext& c, const Move& best) {
    const int ply = c.Pos.Ply;
    if (best.Piece == 0) return;
    const Move& last = c.Pos.GameHistory[ply - 1];
    if (last.Piece != 0 && best.To == last.To) return;  // recaptures are not remembered
    auto& killers = c.Tables.Killers[ply];
    // A new killer enters slot 1; found again there, it moves up to slot 0.
    if (killers[0].Piece == 0 || MovesEqual(best, killers[1])) {
        killers[1] = killers[0];
        killers[0] = best;
    } else if (!MovesEqual(best, killers[0])) {
        killers[1] = best;
    }
}

void RecordBestLine(SearchContext& c, NodeState& n) {
    const int ply = c.Pos.Ply;
    SearchLine& line = *n.Line;
    line = n.LocalLine();
    line[ply] = c.Pos.GameHistory[ply];
    if (ply == 0) {
        c.Results.BestScore = n.Best;
        if (c.Inputs.Thinking) ReportBestLine(c.Hooks, c.Results);
    }
}

void ClearSearchTables(SearchContext& c) {
    const Position& pos = c.Pos;
    SearchTables& t = c.Tables;
    for (auto& slots : t.Killers) slots = {NullMove, NullMove};
    t.CheckGivenAt[0] = 0;
    t.SeventhRankPawn[0] = -1;
    t.SeventhRankPawn[1] = -1;
    // With several pawns on the seventh rank the one on the highest file wins.
    for (const Colour colour : {kWhite, kBlack}) {
        const int seventhRank = colour == kWhite ? 6 : 1;
        for (int file = 0; file < 8; ++file) {
            const Square square = MakeSquare(seventhRank, file);
            const BoardCell& cell = CellOf(pos, square);
            if (cell.Kind != kPawn || cell.Colour != colour) continue;
            t.SeventhRankPawn[colour == pos.SideToMove ? 0 : 1] = square;
        }
    }
}

}  // namespace velmarik
