// The staged move generator and the tables that serve its order. A node never builds a move list: each
// stage writes its moves one at a time into GameHistory[Ply] and hands them to TryMove, in an order that
// brings cut-offs early, and the generator stops at the first move TryMove answers true. Victims come
// from the opponent's piece list (queen first, pawns last) and attackers from the own list in reverse
// (pawns, knights, ..., king), which gives most-valuable-victim, least-valuable-attacker without sorting.
#include <cstdlib>

#include "rules/board_ops.h"
#include "rules/rules.h"
#include "search/search_context.h"

namespace velmarik {

namespace {

// The stages of SearchMoves, in the order they are tried.
enum class Stage : std::uint8_t {
    kLineMove,         // the move of the previous iteration's principal line
    kRecaptures,       // captures on the square of the opponent's last move
    kKillers,          // two remembered best moves of this ply (full-width nodes)
    kCaptures,         // every other capture, by victim
    kSeventhRankPawn,  // promotion steps of a remembered seventh-rank pawn (quiescence nodes)
    kCastling,         // full-width nodes from here to the pawn moves
    kQuietPieces,
    kQuietPawns,
    kEnPassant,  // both kinds of node
    kDone,
};

inline Stage NextStage(Stage stage) {
    return static_cast<Stage>(static_cast<std::uint8_t>(stage) + 1);
}

inline Move& CurrentSlot(SearchContext& c) {
    return c.Pos.GameHistory[c.Pos.Ply];
}

inline const BoardCell& Cell(const Position& pos, int square) {
    return pos.Board[static_cast<std::size_t>(square)];
}

inline bool OwnPawnOn(const Position& pos, int square) {
    const BoardCell& cell = Cell(pos, square);
    return cell.Kind == kPawn && cell.Colour == pos.SideToMove;
}

inline bool OnLastRank(int square) {
    return square < 8 || square >= 112;
}

// Offers the moves of one stage; true when TryMove asked to stop.
bool TryStage(SearchContext& c, NodeState& n, Stage stage) {
    Position& pos = c.Pos;
    const int ply = pos.Ply;
    const Move& p = pos.GameHistory[ply - 1];  // the move that led to this node
    const int side = pos.SideToMove;
    const int opponent = pos.Opponent;

    switch (stage) {
        case Stage::kLineMove: {
            // Not tested with IsMovePossible: it comes from the previous search of this very position.
            const Move& lineMove = (*n.Line)[static_cast<std::size_t>(ply)];
            if (lineMove.Piece == 0) return false;
            CurrentSlot(c) = lineMove;
            n.Phase = 0;
            return TryMove(c, n);
        }
        case Stage::kRecaptures:
            if (p.Piece == 0 || p.Piece == kKing) return false;  // no last move, or a king move or castling
            n.Phase = 1;
            return TryCapturesOn(c, n, p.To);
        case Stage::kKillers:
            if (n.Quiescent) return false;
            n.Phase = 2;
            for (int slot = 0; slot < 2; ++slot) {
                Move& m = CurrentSlot(c);
                m = c.Tables.Killers[static_cast<std::size_t>(ply)][static_cast<std::size_t>(slot)];
                if (m.Piece != 0 && IsMovePossible(pos, m) && TryMove(c, n)) return true;
            }
            return false;
        case Stage::kCaptures:
            n.Phase = 3;
            // The king, entry 0, is never a target; the last move's square was done as recaptures.
            for (int i = 1; i <= pos.LastPiece[static_cast<std::size_t>(opponent)]; ++i) {
                const PieceListEntry& victim =
                    pos.PieceList[static_cast<std::size_t>(opponent)][static_cast<std::size_t>(i)];
                if (victim.Kind != 0 && (p.Piece == 0 || victim.Square != p.To) &&
                    TryCapturesOn(c, n, victim.Square)) {
                    return true;
                }
            }
            return false;
        case Stage::kSeventhRankPawn: {
            if (!n.Quiescent) return false;
            const int square = c.Tables.SeventhRankPawn[static_cast<std::size_t>(ply)];
            return square >= 0 && OwnPawnOn(pos, square) && TryQuietMoves(c, n, square);
        }
        case Stage::kCastling:
            return !n.Quiescent && TryCastling(c, n);
        case Stage::kQuietPieces:
            if (n.Quiescent) return false;
            // Knights, bishops, rooks, queen, king.
            for (int i = pos.LastOfficer[static_cast<std::size_t>(side)]; i >= 0; --i) {
                const PieceListEntry& e =
                    pos.PieceList[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)];
                if (e.Kind != 0 && e.Kind != kPawn && TryQuietMoves(c, n, e.Square)) return true;
            }
            return false;
        case Stage::kQuietPawns:
            if (n.Quiescent) return false;
            for (int i = pos.LastPiece[static_cast<std::size_t>(side)]; i >= 0; --i) {
                const PieceListEntry& e =
                    pos.PieceList[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)];
                if (e.Kind == kPawn && TryQuietMoves(c, n, e.Square)) return true;
            }
            return false;
        case Stage::kEnPassant:
            return TryEnPassant(c, n);
        case Stage::kDone:
            break;
    }
    return false;
}

}  // namespace

void SearchMoves(SearchContext& c, NodeState& n) {
    for (Stage stage = Stage::kLineMove; stage != Stage::kDone; stage = NextStage(stage)) {
        if (TryStage(c, n, stage)) return;
    }
}

bool TryCapturesOn(SearchContext& c, NodeState& n, int target) {
    Position& pos = c.Pos;
    const int side = pos.SideToMove;
    Move& m = CurrentSlot(c);
    m.Captured = static_cast<std::uint8_t>(Cell(pos, target).Kind);
    m.Special = 0;
    m.To = static_cast<std::uint8_t>(target);
    m.Piece = kPawn;

    // Pawns from the board, the one on the lower file first.
    const int base = target - PawnStep[static_cast<std::size_t>(side)];
    for (int from = base - 1; from <= base + 1; from += 2) {
        if (!OnBoard(from) || !OwnPawnOn(pos, from)) continue;
        m.From = static_cast<std::uint8_t>(from);
        if (OnLastRank(target) ? TryPromotions(c, n) : TryMove(c, n)) return true;
    }

    // Pieces from the list, king last; a king capture onto a defended square is rejected as illegal.
    for (int i = pos.LastOfficer[static_cast<std::size_t>(side)]; i >= 0; --i) {
        const PieceListEntry& e = pos.PieceList[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)];
        if (e.Kind == 0 || e.Kind == kPawn) continue;
        if (!ops::Reaches(pos, e.Kind, e.Square, target)) continue;  // PieceAttacksSquare for a piece
        m.From = e.Square;
        m.Piece = e.Kind;
        if (TryMove(c, n)) return true;
    }
    return false;
}

bool TryQuietMoves(SearchContext& c, NodeState& n, int origin) {
    Position& pos = c.Pos;
    Move& m = CurrentSlot(c);
    const int kind = Cell(pos, origin).Kind;
    m.Special = 0;
    m.From = static_cast<std::uint8_t>(origin);
    m.Piece = static_cast<std::uint8_t>(kind);
    m.Captured = 0;

    switch (kind) {
        case kKing:
        case kKnight:
            for (int d = 7; d >= 0; --d) {
                const int to = origin + (kind == kKing ? Directions[static_cast<std::size_t>(d)]
                                                       : KnightOffsets[static_cast<std::size_t>(d)]);
                if (!OnBoard(to) || Cell(pos, to).Kind != 0) continue;
                m.To = static_cast<std::uint8_t>(to);
                if (TryMove(c, n)) return true;
            }
            return false;
        case kQueen:
        case kRook:
        case kBishop: {
            // Each ray from near to far: queen 7..0, rook 3..0, bishop 7..4.
            const int high = kind == kRook ? 3 : 7;
            const int low = kind == kBishop ? 4 : 0;
            for (int d = high; d >= low; --d) {
                const int step = Directions[static_cast<std::size_t>(d)];
                for (int to = origin + step; OnBoard(to) && Cell(pos, to).Kind == 0; to += step) {
                    m.To = static_cast<std::uint8_t>(to);
                    if (TryMove(c, n)) return true;
                }
            }
            return false;
        }
        case kPawn: {
            const int step = PawnStep[static_cast<std::size_t>(pos.SideToMove)];
            const int to = origin + step;
            // A pawn that the editor left on its own last rank has no step.
            if (!OnBoard(to) || Cell(pos, to).Kind != 0) return false;
            m.To = static_cast<std::uint8_t>(to);
            if (OnLastRank(to)) return TryPromotions(c, n);
            if (TryMove(c, n)) return true;
            if (origin < 24 || origin >= 96) {
                const int twoSteps = origin + 2 * step;
                if (Cell(pos, twoSteps).Kind == 0) {
                    m.To = static_cast<std::uint8_t>(twoSteps);
                    if (TryMove(c, n)) return true;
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
    for (std::uint8_t kind = kQueen; kind <= kKnight; ++kind) {
        m.Piece = kind;
        if (TryMove(c, n)) return true;
    }
    m.Special = 0;
    return false;
}

bool TryCastling(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    Move& m = CurrentSlot(c);
    m.Special = 1;
    m.Piece = kKing;
    m.Captured = 0;
    for (int wing : {1, 0}) {  // king side first
        const auto& squares = CastlingSquares[pos.SideToMove][static_cast<std::size_t>(wing)];
        m.To = squares[0];
        m.From = squares[1];
        if (IsMovePossible(pos, m) && TryMove(c, n)) return true;
    }
    return false;
}

bool TryEnPassant(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    const Move p = pos.GameHistory[pos.Ply - 1];
    if (p.Piece != kPawn || std::abs(p.To - p.From) < 32) return false;
    Move& m = CurrentSlot(c);
    m.Special = 1;
    m.Piece = kPawn;
    m.Captured = 0;
    m.To = static_cast<std::uint8_t>((p.To + p.From) / 2);
    for (int from = p.To - 1; from <= p.To + 1; from += 2) {
        if (!OnBoard(from)) continue;
        m.From = static_cast<std::uint8_t>(from);
        if (IsMovePossible(pos, m) && TryMove(c, n)) return true;
    }
    return false;
}

void StoreKiller(SearchContext& c, const Move& best) {
    const int ply = c.Pos.Ply;
    if (best.Piece == 0) return;
    const Move& last = c.Pos.GameHistory[ply - 1];
    if (last.Piece != 0 && best.To == last.To) return;  // recaptures are not remembered
    auto& killers = c.Tables.Killers[static_cast<std::size_t>(ply)];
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
    line[static_cast<std::size_t>(ply)] = c.Pos.GameHistory[ply];
    if (ply == 0) {
        c.Results.BestScore = n.Best;
        if (c.Inputs.Thinking) c.Hooks.ShowLine(c.Results.BestLine, c.Results.BestScore);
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
    for (int colour : {kWhite, kBlack}) {
        const int rankStart = colour == kWhite ? 96 : 16;
        for (int square = rankStart; square < rankStart + 8; ++square) {
            const BoardCell& cell = Cell(pos, square);
            if (cell.Kind != kPawn || cell.Colour != colour) continue;
            t.SeventhRankPawn[colour == pos.SideToMove ? 0 : 1] = static_cast<std::int16_t>(square);
        }
    }
}

}  // namespace velmarik
