// The pseudo-legal move generator of the game level, the test for remembered moves and the castling rights.
#include "rules/board_ops.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

inline int Side(const Position& pos) {
    return pos.SideToMove;
}

// Appends to the list; a position from the editor with more than 200 pseudo-legal moves loses the rest
// rather than writing past the list.
struct MoveWriter {
    Position& pos;
    Move current;
    int count = 0;

    void Add() {
        if (count < kMaxMoves) pos.MoveList[static_cast<std::size_t>(++count)] = current;
    }
    void AddPromotions() {
        current.Special = 1;
        for (std::uint8_t kind = kQueen; kind <= kKnight; ++kind) {
            current.Piece = kind;
            Add();
        }
        current.Special = 0;
    }
};

inline bool IsBackRank(int square) {
    return square < 8 || square >= 112;
}

void GenerateCapturesOf(MoveWriter& w, int target) {
    const Position& pos = w.pos;
    const int side = Side(pos);
    w.current.To = static_cast<std::uint8_t>(target);
    w.current.Special = 0;
    w.current.Captured = static_cast<std::uint8_t>(ops::Cell(pos, target).Kind);
    w.current.Piece = kPawn;
    const int b = target - PawnStep[static_cast<std::size_t>(side)];
    for (const int f : {b - 1, b + 1}) {
        if (!OnBoard(f)) continue;
        const BoardCell& cell = ops::Cell(pos, f);
        if (cell.Kind != kPawn || cell.Colour != side) continue;
        w.current.From = static_cast<std::uint8_t>(f);
        if (IsBackRank(target)) {
            w.AddPromotions();
        } else {
            w.Add();
        }
    }
    const auto& list = pos.PieceList[static_cast<std::size_t>(side)];
    for (int i = pos.LastOfficer[static_cast<std::size_t>(side)]; i >= 0; --i) {
        const PieceListEntry& entry = list[static_cast<std::size_t>(i)];
        if (entry.Kind < kKing || entry.Kind > kKnight) continue;
        if (!ops::Reaches(pos, entry.Kind, entry.Square, target)) continue;
        w.current.From = entry.Square;
        w.current.Piece = entry.Kind;
        w.Add();
    }
}

void GeneratePieceMoves(MoveWriter& w) {
    const Position& pos = w.pos;
    const int from = w.current.From;
    const int kind = ops::Cell(pos, from).Kind;
    w.current.Special = 0;
    w.current.Piece = static_cast<std::uint8_t>(kind);
    w.current.Captured = 0;
    auto emptyTarget = [&pos](int t) { return OnBoard(t) && ops::Cell(pos, t).Kind == 0; };
    switch (kind) {
        case kKing:
        case kKnight: {
            const auto& steps = kind == kKing ? Directions : KnightOffsets;
            for (int n = 7; n >= 0; --n) {
                const int t = from + steps[static_cast<std::size_t>(n)];
                if (!emptyTarget(t)) continue;
                w.current.To = static_cast<std::uint8_t>(t);
                w.Add();
            }
            break;
        }
        case kQueen:
        case kRook:
        case kBishop: {
            const int high = kind == kRook ? 3 : 7;
            const int low = kind == kBishop ? 4 : 0;
            for (int n = high; n >= low; --n) {
                const int d = Directions[static_cast<std::size_t>(n)];
                for (int t = from + d; emptyTarget(t); t += d) {
                    w.current.To = static_cast<std::uint8_t>(t);
                    w.Add();
                }
            }
            break;
        }
        case kPawn: {
            const int step = PawnStep[static_cast<std::size_t>(Side(pos))];
            const int t = from + step;
            if (!emptyTarget(t)) break;
            w.current.To = static_cast<std::uint8_t>(t);
            if (IsBackRank(t)) {
                w.AddPromotions();
                break;
            }
            w.Add();
            if (from < 24 || from >= 96) {
                const int t2 = from + 2 * step;
                if (emptyTarget(t2)) {
                    w.current.To = static_cast<std::uint8_t>(t2);
                    w.Add();
                }
            }
            break;
        }
        default:
            break;
    }
}

const Move& LastMoveMade(const Position& pos) {
    return pos.GameHistory[pos.Ply - 1];
}

bool IsDoubleStep(const Move& m) {
    const int d = m.To - m.From;
    return m.Piece == kPawn && (d >= 32 || d <= -32);
}

bool PieceUnmoved(const Position& pos, int square, int kind, int colour, int lastPly) {
    const BoardCell& cell = ops::Cell(pos, square);
    if (cell.Kind != kind || cell.Colour != colour) return false;
    for (int i = lastPly; i >= kHistoryLow && pos.GameHistory[i].Piece != 0; --i) {
        if (pos.GameHistory[i].To == square) return false;
    }
    return true;
}

bool CastlingPossible(const Position& pos, const Move& m) {
    const int side = Side(pos);
    const int wing = m.To > m.From ? 1 : 0;
    const auto& squares = CastlingSquares[static_cast<std::size_t>(side)][static_cast<std::size_t>(wing)];
    // The move must be this side's own castling, not one remembered from the other colour.
    if (m.To != squares[0] || m.From != squares[1] || m.Captured != 0) return false;
    if ((CastlingRights(pos, side) & (wing == 1 ? 2 : 1)) == 0) return false;
    const int mid = (m.To + m.From) / 2;
    if (ops::Cell(pos, m.To).Kind != 0 || ops::Cell(pos, mid).Kind != 0) return false;
    if (wing == 0 && ops::Cell(pos, m.To - 1).Kind != 0) return false;
    const int opponent = pos.Opponent;
    return !ops::AttackedBy(pos, opponent, m.From) && !ops::AttackedBy(pos, opponent, m.To) &&
           !ops::AttackedBy(pos, opponent, mid);
}

bool EnPassantPossible(const Position& pos, const Move& m) {
    const Move& last = LastMoveMade(pos);
    if (!IsDoubleStep(last) || m.Captured != 0) return false;
    if (m.To != (last.To + last.From) / 2) return false;
    // Only a pawn beside the one that stepped twice can take it.
    if (m.From != last.To - 1 && m.From != last.To + 1) return false;
    if (!OnBoard(m.From)) return false;
    const BoardCell& cell = ops::Cell(pos, m.From);
    return cell.Kind == kPawn && cell.Colour == Side(pos);
}

bool PawnMovePossible(const Position& pos, const Move& m) {
    const int step = PawnStep[static_cast<std::size_t>(Side(pos))];
    const int d = m.To - m.From;
    // A promotion is exactly a pawn move onto the first or eighth rank.
    if ((m.Special == 1) != IsBackRank(m.To)) return false;
    if (m.Captured != 0) return d == step - 1 || d == step + 1;
    if (d == step) return true;
    return d == 2 * step && (m.From < 24 || m.From >= 96) && ops::Cell(pos, m.From + step).Kind == 0;
}

}  // namespace

void GenerateMoves(Position& pos) {
    MoveWriter w{pos, pos.CurrentMove};
    const int side = Side(pos);
    const int opponent = pos.Opponent;

    const auto& victims = pos.PieceList[static_cast<std::size_t>(opponent)];
    for (int i = 1; i <= pos.LastPiece[static_cast<std::size_t>(opponent)]; ++i) {
        const PieceListEntry& entry = victims[static_cast<std::size_t>(i)];
        if (entry.Kind > 0) GenerateCapturesOf(w, entry.Square);
    }

    w.current.Special = 1;
    w.current.Piece = kKing;
    w.current.Captured = 0;
    for (int wing = 1; wing >= 0; --wing) {
        const auto& squares = CastlingSquares[static_cast<std::size_t>(side)][static_cast<std::size_t>(wing)];
        w.current.To = squares[0];
        w.current.From = squares[1];
        if (CastlingPossible(pos, w.current)) w.Add();
    }

    const auto& own = pos.PieceList[static_cast<std::size_t>(side)];
    for (int i = pos.LastPiece[static_cast<std::size_t>(side)]; i >= 0; --i) {
        const PieceListEntry& entry = own[static_cast<std::size_t>(i)];
        if (entry.Kind == 0) continue;
        w.current.From = entry.Square;
        GeneratePieceMoves(w);
    }

    const Move& last = LastMoveMade(pos);
    if (IsDoubleStep(last)) {
        w.current.Special = 1;
        w.current.Piece = kPawn;
        w.current.Captured = 0;
        w.current.To = static_cast<std::uint8_t>((last.To + last.From) / 2);
        for (const int f : {last.To - 1, last.To + 1}) {
            if (!OnBoard(f)) continue;
            w.current.From = static_cast<std::uint8_t>(f);
            if (EnPassantPossible(pos, w.current)) w.Add();
        }
    }

    pos.CurrentMove = w.current;
    pos.MoveCount = static_cast<std::uint8_t>(w.count);
    pos.MoveCursor = 0;
}

void NextMove(Position& pos) {
    if (pos.MoveCursor >= pos.MoveCount) {
        pos.CurrentMove = NullMove;
        return;
    }
    ++pos.MoveCursor;
    pos.CurrentMove = pos.MoveList[pos.MoveCursor];
}

bool IsMovePossible(const Position& pos, const Move& m) {
    if (!OnBoard(m.From) || !OnBoard(m.To) || m.Special > 1) return false;
    if (m.Special == 1 && m.Piece == kKing) return CastlingPossible(pos, m);
    if (m.Special == 1 && m.Piece == kPawn) return EnPassantPossible(pos, m);
    const bool promotion = m.Special == 1;
    if (promotion && (m.Piece < kQueen || m.Piece > kKnight)) return false;
    if (!promotion && (m.Piece < kKing || m.Piece > kPawn)) return false;
    const int side = Side(pos);
    const int kind = promotion ? static_cast<int>(kPawn) : m.Piece;
    const BoardCell& from = ops::Cell(pos, m.From);
    if (from.Kind != kind || from.Colour != side) return false;
    const BoardCell& to = ops::Cell(pos, m.To);
    if (to.Kind != m.Captured) return false;
    if (m.Captured != 0 && (to.Colour != pos.Opponent || m.Captured == kKing)) return false;
    if (kind == kPawn) return PawnMovePossible(pos, m);
    return PieceAttacksSquare(pos, kind, side, m.From, m.To);
}

int CastlingRightsAt(const Position& pos, int colour, int lastPly) {
    const int home = colour == kWhite ? 0 : 112;
    int rights = 0;
    if (PieceUnmoved(pos, home + 4, kKing, colour, lastPly)) {
        if (PieceUnmoved(pos, home + 0, kRook, colour, lastPly)) rights |= 1;
        if (PieceUnmoved(pos, home + 7, kRook, colour, lastPly)) rights |= 2;
    }
    return rights & ~pos.CastlingDenied[static_cast<std::size_t>(colour)];
}

int CastlingRights(const Position& pos, int colour) {
    return CastlingRightsAt(pos, colour, pos.Ply - 1);
}

int GenerateLegalMoves(Position& pos, std::array<Move, kMaxMoves>& moves) {
    ++pos.Ply;
    GenerateMoves(pos);
    int n = 0;
    for (int i = 1; i <= pos.MoveCount; ++i) {
        const Move& m = pos.MoveList[static_cast<std::size_t>(i)];
        if (!ops::LeavesInCheck(pos, m)) moves[static_cast<std::size_t>(n++)] = m;
    }
    --pos.Ply;
    return n;
}

}  // namespace velmarik
