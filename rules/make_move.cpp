// Making and taking back moves, the game history and the draw counts read from it.
#include <cassert>
#include <utility>

#include "rules/board_ops.h"
#include "rules/rules.h"

namespace velmarik {

void ApplyMove(Position& pos, const Move& move, int direction) {
    if (direction == 0) {
        ops::Make(pos, move);
    } else {
        ops::TakeBack(pos, move);
    }
}

bool LeavesKingInCheck(Position& pos, const Move& move) {
    return ops::LeavesInCheck(pos, move);
}

CheckContext MakeCheckContext(const Position& pos) {
    const Square king = KingSquare(pos, pos.SideToMove);
    CheckContext context{king, ops::AttackedBy(pos, pos.Opponent, king), 0};
    const auto& list = pos.PieceList[pos.Opponent];
    for (int i = pos.LastOfficer[pos.Opponent]; i >= 0; --i) {
        const PieceListEntry& entry = list[i];
        if (entry.Kind < kQueen || entry.Kind > kBishop) continue;
        const AttackEntry& line = AttackTable[entry.Square - king];
        if ((KindBit[entry.Kind] & line.Kinds) == 0) continue;
        int x = king + line.Step;
        while (x != entry.Square && ops::At(pos, x).Kind == kNone) x += line.Step;
        if (x == entry.Square || ops::At(pos, x).Colour != pos.SideToMove) continue;
        const Square shield = ToSquare(x);
        x += line.Step;
        while (x != entry.Square && ops::At(pos, x).Kind == kNone) x += line.Step;
        if (x == entry.Square) context.Pinned |= std::uint64_t{1} << ops::Square64(shield);
    }
    return context;
}

bool LeavesKingInCheck(Position& pos, const Move& move, const CheckContext& context) {
    return ops::LeavesInCheck(pos, move, context);
}

void MakeMove(Position& pos, const Move& move) {
    ++pos.Ply;
    ++pos.PlyCount;
    ops::Make(pos, move);
    std::swap(pos.SideToMove, pos.Opponent);
    pos.GameSide = pos.SideToMove;
    assert(BoardAndListsAgree(pos));
}

void TakeBackMove(Position& pos, const Move& move) {
    std::swap(pos.SideToMove, pos.Opponent);
    pos.GameSide = pos.SideToMove;
    ops::TakeBack(pos, move);
    --pos.PlyCount;
    --pos.Ply;
    assert(BoardAndListsAgree(pos));
}

bool BoardAndListsAgree(const Position& pos) {
    for (const Colour colour : {kWhite, kBlack}) {
        const int last = pos.LastPiece[colour];
        if (last < -1 || last > 15 || pos.LastOfficer[colour] > last) return false;
        for (int i = 0; i <= last; ++i) {
            const PieceListEntry& entry = PieceListOf(pos, colour)[i];
            if (entry.Kind == kNone) continue;
            if (!OnBoard(entry.Square)) return false;
            const BoardCell& cell = CellOf(pos, entry.Square);
            if (cell.Kind != entry.Kind || cell.Colour != colour || cell.ListIndex != i) return false;
        }
    }
    // Every piece on the board stands in its list, unless it is one the lists have no room for.
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind == kNone || cell.ListIndex >= 16) continue;
        const PieceListEntry& entry = PieceListOf(pos, cell.Colour)[cell.ListIndex];
        if (entry.Kind != cell.Kind || entry.Square != square) return false;
    }
    return true;
}

void ResetHistory(Position& pos) {
    pos.Ply = -1;
    pos.GameHistory[-1] = NullMove;
    // A castling right a FEN denied belongs to that position only: new games, the editor and loaded
    // positions start with every right that king and rooks at home give.
    pos.CastlingDenied = {0, 0};
    pos.HalfmovesBeforeHistory = 0;
}

void SetSideToMove(Position& pos, Colour side) {
    pos.SideToMove = side;
    pos.Opponent = OtherColour(side);
    pos.GameSide = side;
}

void StartPlyCount(Position& pos, Colour first) {
    pos.PlyCount = first == kWhite ? 0 : 1;
}

void EnterSearchRoot(Position& pos) {
    assert(pos.Ply == -1);  // moves to replay above the game level would lie where the search's line goes
    pos.GameSide = pos.SideToMove;
    pos.Ply = 0;
}

void BackToGameLevel(Position& pos) {
    pos.Ply = -1;
}

Move& StageNextMove(Position& pos, const Move& move) {
    Move& slot = pos.GameHistory[pos.Ply + 1];
    slot = move;
    return slot;
}

void CommitMove(Position& pos) {
    // The oldest move leaves the history here (the NullMove at kHistoryLow ends the scan); a right it took
    // must not come back with it gone.
    for (const Colour colour : {kWhite, kBlack}) {
        pos.CastlingDenied[colour] |=
            static_cast<std::uint8_t>(CastlingRightsTakenBy(pos.GameHistory[kHistoryLow + 1], colour));
    }
    --pos.Ply;
    for (int i = kHistoryLow; i <= pos.Ply; ++i) pos.GameHistory[i] = pos.GameHistory[i + 1];
    pos.GameHistory[kHistoryLow] = NullMove;
}

void DiscardRedoMoves(Position& pos) {
    const int n = pos.Ply;
    if (n >= kHistoryLow) {
        for (int k = n; k >= kHistoryLow; --k) pos.GameHistory[k - n - 1] = pos.GameHistory[k];
    }
    pos.Ply = -1;
}

void PlayAndCommitMove(Position& pos, const Move& move) {
    if (pos.Ply < -1) DiscardRedoMoves(pos);
    MakeMove(pos, StageNextMove(pos, move));
    CommitMove(pos);
}

bool IsReversible(const Move& move) {
    return move.Special == 0 && move.Captured == 0 && move.Piece != kPawn && move.Piece != 0;
}

int FiftyMoveCount(const Position& pos) {
    int n = 0;
    int i = pos.Ply;
    for (; i >= kHistoryLow && IsReversible(pos.GameHistory[i]); --i) ++n;
    // The run reaches back to where the history starts: the plies counted before it belong to it.
    if (i < kHistoryLow || pos.GameHistory[i].Piece == 0) n += pos.HalfmovesBeforeHistory;
    return n;
}

// How often the position on the board has occurred, this time included. Only the run of reversible moves
// at the end of the history (GameHistory[first..top - 1]) can lead back to it, and an earlier position with
// the same side to move is one an even number of plies back. Instead of comparing boards, the walk follows
// pieces: the candidate position before move `candidate` equals the current one when every piece that
// moved since then stands on its square again.
// - For each move k from the newest down to the candidate, the piece that arrived on To(k) and did not move
//   on is traced back through its side's earlier moves until the candidate's time; a piece that stood
//   elsewhere then moves the candidate further back (to an even distance), and the test starts again.
// - When every piece passes, that is one more occurrence; the search goes on from that position two plies
//   further back, until the run is used up.
// Pieces are told apart one by one, so two knights that exchanged squares give no repetition.
int RepetitionCount(const Position& pos) {
    const HistoryArray& h = pos.GameHistory;
    int top = pos.Ply + 1;
    int first = top;
    while (first - 1 >= kHistoryLow && IsReversible(h[first - 1])) --first;
    int count = 1;
    if (top - first < 4) return 1;
    int candidate = top - 4;
    for (;;) {
        bool restart = false;
        for (int k = top - 1; k >= candidate; --k) {
            const int arrived = h[k].To;
            bool movedOn = false;
            for (int later = k + 2; later < top; later += 2) {
                if (h[later].From == arrived) {
                    movedOn = true;
                    break;
                }
            }
            if (movedOn) continue;
            int square = h[k].From;  // where the piece stood before move i
            int i = k;
            do {
                if (i - 2 < first) return count;
                i -= 2;
                if (h[i].To == square) square = h[i].From;
            } while (!(square == arrived && i <= candidate + 1));
            if (i < candidate) {
                candidate = i;
                if ((top - candidate) % 2 != 0) {
                    if (candidate == first) return count;
                    --candidate;
                }
                restart = true;
                break;
            }
        }
        if (restart) continue;
        ++count;
        if (candidate - 2 < first) return count;
        top = candidate;
        candidate -= 2;
    }
}

}  // namespace velmarik
