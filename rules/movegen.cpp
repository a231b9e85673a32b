// The pseudo-legal move generator of the game level, the test for remembered moves and the castling rights.
#include <algorithm>
#include <bit>
#include <cstring>

#include "rules/board_ops.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// Scratch lists on the stack hold moves packed five bytes apart in the Move's field order, each written with
// one eight-byte store through a pointer kept in a register (hence the slack of eight bytes). They are sized
// for the most moves any position can give, so writing needs no test; only the first kMaxMoves reach the
// caller's buffer, so a position from the editor with more pseudo-legal moves loses the rest instead of
// writing past the list.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Move) == 5);

constexpr int kMaxQuietMoves = 16 * 27;          // no piece has more than a queen's 27 steps
constexpr int kMaxCaptures = 15 * (2 * 4 + 16);  // per victim two promoting pawns and 16 pieces
constexpr int kMaxListed = kMaxCaptures + 2 + kMaxQuietMoves + 2;

constexpr std::uint64_t Pack(int to, int from, int special, int piece, int captured) {
    return static_cast<std::uint64_t>(to) | static_cast<std::uint64_t>(from) << 8 |
           static_cast<std::uint64_t>(special) << 16 | static_cast<std::uint64_t>(piece) << 24 |
           static_cast<std::uint64_t>(captured) << 32;
}

inline std::uint8_t* Put(std::uint8_t* out, std::uint64_t packed) {
    std::memcpy(out, &packed, sizeof(packed));
    return out + sizeof(Move);
}

// Queen, rook, bishop, knight; `packed` carries To, From and Captured.
inline std::uint8_t* PutPromotions(std::uint8_t* out, std::uint64_t packed) {
    for (int kind = kQueen; kind <= kKnight; ++kind) out = Put(out, packed | Pack(0, 0, 1, kind, 0));
    return out;
}

// Who captures what, collected while the non-capturing moves are walked, so that the captures can be
// listed grouped by victim without a second walk.
struct CaptureMap {
    Indexed<std::uint16_t, 16> Pieces{};  // per victim: bits of the list indices of our capturing pieces
    Indexed<std::uint8_t, 16> Pawns{};    // per victim: 1 a pawn on the lower file, 2 on the higher
    unsigned Victims = 0;                 // bits of the victims' list indices
};

// The non-capturing moves of the piece on `from` in the order of its steps; its captures of enemy pieces
// other than the king go into the map.
inline std::uint8_t* WalkPiece(const BoardCell* board, int side, int from, int kind, int index,
                               std::uint8_t* out, CaptureMap& captures) {
    const int opponent = side ^ 1;
    const auto victimAt = [board, opponent](int t) {
        const BoardCell& cell = board[t];
        const bool victim =
            cell.Kind != 0 && cell.Kind != kKing && cell.Colour == opponent && cell.ListIndex < 16;
        return victim ? static_cast<int>(cell.ListIndex) : -1;
    };
    const auto noteCapture = [&](int t) {
        const int victim = victimAt(t);
        if (victim < 0) return;
        captures.Pieces[victim] |= static_cast<std::uint16_t>(1u << index);
        captures.Victims |= 1u << victim;
    };
    const std::uint64_t base = Pack(0, from, 0, kind, 0);
    switch (kind) {
        case kKing:
        case kKnight: {
            const auto& steps = kind == kKing ? Directions : KnightOffsets;
            for (int n = 7; n >= 0; --n) {
                const int t = from + steps[n];
                if (!OnBoard(t)) continue;
                if (board[t].Kind == 0) {
                    out = Put(out, base | static_cast<std::uint64_t>(t));
                } else {
                    noteCapture(t);
                }
            }
            break;
        }
        case kQueen:
        case kRook:
        case kBishop: {
            const DirectionRange range = SliderDirections(ToKind(kind));
            for (int n = range.High; n >= range.Low; --n) {
                const int d = Directions[n];
                int t = from + d;
                for (; OnBoard(t) && board[t].Kind == 0; t += d)
                    out = Put(out, base | static_cast<std::uint64_t>(t));
                if (OnBoard(t)) noteCapture(t);
            }
            break;
        }
        case kPawn: {
            const int step = PawnStep[side];
            const int t = from + step;
            // Seen from the victim, a pawn capturing toward the higher file stands on the lower one.
            for (const int c : {1, 2}) {
                const int target = c == 1 ? t + 1 : t - 1;
                if (!OnBoard(target)) continue;
                const int victim = victimAt(target);
                if (victim < 0) continue;
                captures.Pawns[victim] |= static_cast<std::uint8_t>(c);
                captures.Victims |= 1u << victim;
            }
            if (!OnBoard(t) || board[t].Kind != 0) break;
            if (OnBackRank(t)) {
                out = PutPromotions(out, Pack(t, from, 0, 0, 0));
                break;
            }
            out = Put(out, base | static_cast<std::uint64_t>(t));
            // A pawn on its second rank (or, placed by the editor, on its first).
            if (InOuterTwoRanks(from)) {
                const int t2 = t + step;
                if (board[t2].Kind == 0) out = Put(out, base | static_cast<std::uint64_t>(t2));
            }
            break;
        }
        default:
            break;
    }
    return out;
}

bool CastlingPossible(const Position& pos, const Move& m) {
    const Colour side = pos.SideToMove;
    const int wing = m.To > m.From ? 1 : 0;
    const auto& squares = CastlingSquares[side][wing];
    // The move must be this side's own castling, not one remembered from the other colour.
    if (m.To != squares[0] || m.From != squares[1] || m.Captured != kNone) return false;
    // The cheap tests first; all of them must hold.
    const Square mid = ToSquare((m.To + m.From) / 2);
    if (CellOf(pos, m.To).Kind != kNone || CellOf(pos, mid).Kind != kNone) return false;
    if (wing == 0 && ops::At(pos, m.To - 1).Kind != kNone) return false;
    if ((CastlingRights(pos, side) & (wing == 1 ? 2 : 1)) == 0) return false;
    const Colour opponent = pos.Opponent;
    return !ops::AttackedBy(pos, opponent, m.From) && !ops::AttackedBy(pos, opponent, m.To) &&
           !ops::AttackedBy(pos, opponent, mid);
}

bool EnPassantPossible(const Position& pos, const Move& m, int lastPly) {
    const Move& last = pos.GameHistory[lastPly];
    if (!IsDoubleStep(last) || m.Captured != 0) return false;
    if (m.To != (last.To + last.From) / 2) return false;
    // Only a pawn beside the one that stepped twice can take it.
    if (m.From != last.To - 1 && m.From != last.To + 1) return false;
    if (!OnBoard(m.From)) return false;
    const BoardCell& cell = CellOf(pos, m.From);
    return cell.Kind == kPawn && cell.Colour == pos.SideToMove;
}

bool PawnMovePossible(const Position& pos, const Move& m) {
    const int step = PawnStep[pos.SideToMove];
    const int d = m.To - m.From;
    // A promotion is exactly a pawn move onto the first or eighth rank.
    if ((m.Special == 1) != OnBackRank(m.To)) return false;
    if (m.Captured != kNone) return d == step - 1 || d == step + 1;
    if (d == step) return true;
    return d == 2 * step && InOuterTwoRanks(m.From) && ops::At(pos, m.From + step).Kind == kNone;
}

// Castling, king side first: the tests of IsMovePossible, with the rights and the king's own square looked
// up at most once for both wings. `put(to, from)` hears each castling move.
template <typename Hear>
inline void ForEachCastling(const Position& pos, int lastPly, Hear&& put) {
    const Colour side = pos.SideToMove;
    const Colour opponent = pos.Opponent;
    const BoardCell* board = pos.Board.data();
    int rights = -1;
    int kingAttacked = -1;
    for (int wing = 1; wing >= 0; --wing) {
        const auto& squares = CastlingSquares[side][wing];
        const Square to = squares[0];
        const Square from = squares[1];
        const Square mid = ToSquare((to + from) / 2);
        if (board[to].Kind != 0 || board[mid].Kind != 0 || (wing == 0 && board[to - 1].Kind != 0)) continue;
        if (rights < 0) rights = CastlingRightsAt(pos, side, lastPly);
        if ((rights & (wing == 1 ? 2 : 1)) == 0) continue;
        if (kingAttacked < 0) kingAttacked = ops::AttackedBy(pos, opponent, from) ? 1 : 0;
        if (kingAttacked == 1) break;
        if (ops::AttackedBy(pos, opponent, to) || ops::AttackedBy(pos, opponent, mid)) continue;
        put(to, from);
    }
}

// En passant after a double step, the capturer on the lower file first; `put(move)` hears each.
template <typename Hear>
inline void ForEachEnPassant(const Position& pos, int lastPly, Hear&& put) {
    const Move& last = pos.GameHistory[lastPly];
    if (!IsDoubleStep(last)) return;
    Move ep{ToSquare((last.To + last.From) / 2), Square{}, 1, kPawn, kNone};
    for (const int f : {last.To - 1, last.To + 1}) {
        if (!OnBoard(f)) continue;
        ep.From = ToSquare(f);
        if (EnPassantPossible(pos, ep, lastPly)) put(ep);
    }
}

// Every pseudo-legal move of the piece on `from` that GenerateMoves lists, in no particular order:
// `hear(to, captured, special, piece)` for each, promotions once per new kind. The victims are those of
// the capture map: enemy pieces other than the king that stand in the list.
template <typename Hear>
inline void ForEachMoveOf(const BoardCell* board, int side, int from, int kind, Hear&& hear) {
    const int opponent = side ^ 1;
    const auto isVictim = [board, opponent](int t) {
        const BoardCell& cell = board[t];
        return cell.Kind != 0 && cell.Kind != kKing && cell.Colour == opponent && cell.ListIndex < 16;
    };
    const auto promotions = [&hear](int t, int captured) {
        for (int promoted = kQueen; promoted <= kKnight; ++promoted) hear(t, captured, 1, promoted);
    };
    switch (kind) {
        case kKing:
        case kKnight: {
            const auto& steps = kind == kKing ? Directions : KnightOffsets;
            for (int n = 7; n >= 0; --n) {
                const int t = from + steps[n];
                if (!OnBoard(t)) continue;
                if (board[t].Kind == 0) {
                    hear(t, kNone, 0, kind);
                } else if (isVictim(t)) {
                    hear(t, board[t].Kind, 0, kind);
                }
            }
            break;
        }
        case kQueen:
        case kRook:
        case kBishop: {
            const DirectionRange range = SliderDirections(ToKind(kind));
            for (int n = range.High; n >= range.Low; --n) {
                const int d = Directions[n];
                int t = from + d;
                for (; OnBoard(t) && board[t].Kind == 0; t += d) hear(t, kNone, 0, kind);
                if (OnBoard(t) && isVictim(t)) hear(t, board[t].Kind, 0, kind);
            }
            break;
        }
        case kPawn: {
            const int step = PawnStep[side];
            const int t = from + step;
            for (const int target : {t - 1, t + 1}) {
                if (!OnBoard(target) || !isVictim(target)) continue;
                if (OnBackRank(target)) {
                    promotions(target, board[target].Kind);
                } else {
                    hear(target, board[target].Kind, 0, kPawn);
                }
            }
            if (!OnBoard(t) || board[t].Kind != 0) break;
            if (OnBackRank(t)) {
                promotions(t, kNone);
                break;
            }
            hear(t, kNone, 0, kPawn);
            if (InOuterTwoRanks(from) && board[t + step].Kind == 0) hear(t + step, kNone, 0, kPawn);
            break;
        }
        default:
            break;
    }
}

// CountLegalMoves for a king not in check, or -1 when GenerateMoves would cut its list at kMaxMoves. An
// ordinary move of a piece other than the king that is not pinned cannot expose the king (the answer
// LeavesInCheck gives it without a look), so only the moves of the king and of pinned pieces, castling,
// en passant and promotions are tested.
int CountLegalMovesNotInCheck(Position& pos, int lastPly, const CheckContext& context) {
    const Colour side = pos.SideToMove;
    const BoardCell* board = pos.Board.data();
    const auto own = PieceListOf(pos, side);  // a copy: the tests below make and take back moves
    int listed = 0;
    int illegal = 0;
    const auto test = [&](const Move& m) {
        ++listed;
        if (ops::LeavesInCheck(pos, m, context)) ++illegal;
    };
    for (int i = pos.LastPiece[side]; i >= 0; --i) {
        const PieceListEntry& entry = own[i];
        if (entry.Kind == 0) continue;
        const Square from = entry.Square;
        if (entry.Kind == kKing || ((context.Pinned >> ops::Square64(from)) & 1) != 0) {
            ForEachMoveOf(board, side, from, entry.Kind, [&](int to, int captured, int special, int piece) {
                test(Move{ToSquare(to), from, static_cast<std::uint8_t>(special), ToKind(piece),
                          ToKind(captured)});
            });
        } else {
            ForEachMoveOf(board, side, from, entry.Kind, [&](int to, int captured, int special, int piece) {
                if (special == 0) {
                    ++listed;
                } else {
                    test(Move{ToSquare(to), from, 1, ToKind(piece), ToKind(captured)});
                }
            });
        }
    }
    ForEachCastling(pos, lastPly, [&](Square to, Square from) { test(Move{to, from, 1, kKing, kNone}); });
    ForEachEnPassant(pos, lastPly, [&](const Move& ep) { test(ep); });
    return listed > kMaxMoves ? -1 : listed - illegal;
}
}  // namespace

int GenerateMoves(const Position& pos, int lastPly, MoveBuffer& out) {
    const Colour side = pos.SideToMove;
    const Colour opponent = pos.Opponent;
    const BoardCell* board = pos.Board.data();
    // Copies of the lists: the list writes below are byte stores, which could otherwise alias them.
    const auto own = PieceListOf(pos, side);
    const auto victims = PieceListOf(pos, opponent);
    const int lastOwn = pos.LastPiece[side];

    // One walk over our pieces gives the non-capturing moves (group 4) and who captures what (group 2).
    std::uint8_t quiet[kMaxQuietMoves * sizeof(Move) + 8];  // uninitialised: only the written part is read
    std::uint8_t* q = quiet;
    CaptureMap captures;
    for (int i = lastOwn; i >= 0; --i) {
        const PieceListEntry& entry = own[i];
        if (entry.Kind != 0) q = WalkPiece(board, side, entry.Square, entry.Kind, i, q, captures);
    }

    std::uint8_t listed[kMaxListed * sizeof(Move) + 8];
    std::uint8_t* put = listed;

    // Captures grouped by victim in list order, the opponent's king never among them: pawns on the lower
    // file first, then the pieces from the highest list index down.
    const int pawnStep = PawnStep[side];
    for (unsigned hit = captures.Victims; hit != 0; hit &= hit - 1) {
        const int v = std::countr_zero(hit);
        const int target = victims[v].Square;
        const std::uint64_t capture = Pack(target, 0, 0, 0, board[target].Kind);
        const int b = target - pawnStep;
        const unsigned pawns = captures.Pawns[v];
        for (const int c : {1, 2}) {
            if ((pawns & static_cast<unsigned>(c)) == 0) continue;
            const std::uint64_t move = capture | Pack(0, c == 1 ? b - 1 : b + 1, 0, 0, 0);
            put = OnBackRank(target) ? PutPromotions(put, move) : Put(put, move | Pack(0, 0, 0, kPawn, 0));
        }
        for (unsigned mask = captures.Pieces[v]; mask != 0;) {
            const int index = static_cast<int>(std::bit_width(mask)) - 1;
            mask &= ~(1u << index);
            const PieceListEntry& capturer = own[index];
            put = Put(put, capture | Pack(0, capturer.Square, 0, capturer.Kind, 0));
        }
    }

    ForEachCastling(pos, lastPly,
                    [&put](Square to, Square from) { put = Put(put, Pack(to, from, 1, kKing, 0)); });

    std::memcpy(put, quiet, ToSize(q - quiet));
    put += q - quiet;

    ForEachEnPassant(pos, lastPly,
                     [&put](const Move& ep) { put = Put(put, Pack(ep.To, ep.From, 1, kPawn, 0)); });

    const int count =
        std::min(static_cast<int>((put - listed) / static_cast<std::ptrdiff_t>(sizeof(Move))), kMaxMoves);
    std::memcpy(static_cast<void*>(out.data()), listed, sizeof(Move) * ToSize(count));
    return count;
}

int MoveList::IndexOf(const Move& move) const {
    const Move* found = std::find(begin(), end(), move);
    return found == end() ? -1 : static_cast<int>(found - begin());
}

MoveList ListGameMoves(const Position& pos) {
    MoveList list;
    list.MoveCount = GenerateMoves(pos, pos.Ply, list.Moves);
    return list;
}

bool IsMovePossible(const Position& pos, const Move& m) {
    if (!OnBoard(m.From) || !OnBoard(m.To) || m.Special > 1) return false;
    if (IsCastling(m)) return CastlingPossible(pos, m);
    if (IsEnPassant(m)) return EnPassantPossible(pos, m, pos.Ply - 1);
    const bool promotion = m.Special == 1;
    if (promotion && (m.Piece < kQueen || m.Piece > kKnight)) return false;
    if (!promotion && (m.Piece < kKing || m.Piece > kPawn)) return false;
    const Colour side = pos.SideToMove;
    const PieceKind kind = promotion ? kPawn : m.Piece;
    const BoardCell& from = CellOf(pos, m.From);
    if (from.Kind != kind || from.Colour != side) return false;
    const BoardCell& to = CellOf(pos, m.To);
    if (to.Kind != m.Captured) return false;
    if (m.Captured != kNone && (to.Colour != pos.Opponent || m.Captured == kKing)) return false;
    if (kind == kPawn) return PawnMovePossible(pos, m);
    return PieceAttacksSquare(pos, kind, side, m.From, m.To);
}

// PieceUnmoved for the king and both rooks in one scan of the history.
int CastlingRightsAt(const Position& pos, Colour colour, int lastPly) {
    const int home = colour == kWhite ? 0 : 112;
    const auto at = [&](int square, PieceKind kind) {
        const BoardCell& cell = ops::At(pos, square);
        return cell.Kind == kind && cell.Colour == colour;
    };
    if (!at(home + 4, kKing)) return 0;
    int rights = (at(home + 0, kRook) ? 1 : 0) | (at(home + 7, kRook) ? 2 : 0);
    for (int i = lastPly; rights != 0 && i >= kHistoryLow && pos.GameHistory[i].Piece != 0; --i) {
        const int to = pos.GameHistory[i].To;
        if (to == home + 4) return 0;
        if (to == home + 0) rights &= ~1;
        if (to == home + 7) rights &= ~2;
    }
    return rights & ~pos.CastlingDenied[colour];
}

int CastlingRightsTakenBy(const Move& move, Colour colour) {
    const int home = colour == kWhite ? 0 : 112;
    const int to = move.To;
    if (move.Piece == 0) return 0;
    if (to == home + 4) return 3;
    return (to == home + 0 ? 1 : 0) | (to == home + 7 ? 2 : 0);
}

int CastlingRights(const Position& pos, Colour colour) {
    return CastlingRightsAt(pos, colour, pos.Ply - 1);
}

int GenerateLegalMoves(Position& pos, MoveBuffer& moves) {
    const int count = GenerateMoves(pos, pos.Ply, moves);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        if (!ops::LeavesInCheck(pos, m)) moves[n++] = m;
    }
    return n;
}

int CountLegalMoves(Position& pos, int lastPly, const CheckContext& context) {
    if (!context.InCheck) {
        const int count = CountLegalMovesNotInCheck(pos, lastPly, context);
        if (count >= 0) return count;
    }
    MoveBuffer moves;
    const int count = GenerateMoves(pos, lastPly, moves);
    int legal = 0;
    for (const Move& m : moves.First(count)) {
        if (!ops::LeavesInCheck(pos, m, context)) ++legal;
    }
    return legal;
}

}  // namespace velmarik
