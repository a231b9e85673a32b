// The alpha-beta node: SearchNode hands its moves to the staged generator, which calls TryMove for each;
// TryMove prepares, makes, searches and takes back the move. The static score is carried down in the
// NodeRecord and changed by MoveGain, so no position is ever evaluated as a whole.
#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

#include "rules/board_ops.h"
#include "rules/rules.h"
#include "search/search_context.h"

namespace velmarik {

namespace {

// Scores are 16-bit and wrap as such.
inline std::int16_t S16(int value) {
    return static_cast<std::int16_t>(value);
}

inline void SwapSides(Position& pos) {
    std::swap(pos.SideToMove, pos.Opponent);
}

// The report of a move offered at the root; it shows something only there and from depth 2.
inline void ReportProgressIfRoot(SearchContext& c) {
    if (c.Inputs.Thinking && c.Pos.Ply == 0 && c.Results.IterationDepth >= 2) {
        c.Hooks.OnProgress({.Depth = c.Results.IterationDepth,
                            .Current = c.Results.RootMovesSearched,
                            .Total = c.RootMoveTotal,
                            .RootMove = c.Pos.GameHistory[0]});
    }
}

inline bool IsRootMove(std::span<const Move> moves, const Move& m) {
    return std::any_of(moves.begin(), moves.end(), [&m](const Move& root) { return MovesEqual(root, m); });
}

inline TryResult StopIf(bool stop) {
    return stop ? TryResult::kStop : TryResult::kNextMove;
}

// A move skipped without being made.
inline Preparation SkipMove(SearchContext& c) {
    ReportProgressIfRoot(c);
    return Preparation::kSkip;
}

}  // namespace

std::int16_t SearchNode(SearchContext& c, std::int16_t alpha, std::int16_t beta, std::int16_t depth,
                        NodeRecord record, SearchLine& line) {
    Position& pos = c.Pos;
    ++c.Results.NodesEntered;
    NodeState n;
    n.Alpha = alpha;
    n.Beta = beta;
    n.Depth = depth;
    n.Line = &line;
    n.Record = record;
    const int ply = pos.Ply;

    // A side put in check by the move that led here is searched in full even below the horizon.
    n.Quiescent = n.Depth <= 0 && c.Tables.CheckGivenAt[ply] == 0;
    if (n.Quiescent) {
        n.Best = S16(-n.Record.Value);  // stand pat
        if (n.Alpha < n.Best) {
            n.Alpha = n.Best;
            if (n.Best >= n.Beta) return n.Best;
        }
    } else {
        n.Best = MatedScore(ply);
    }

    SearchMoves(c, n);

    if (c.StopSearch) return n.Best;
    if (n.Best == MatedScore(ply) && !AttackedByOpponent(pos, KingSquare(pos, pos.SideToMove))) return 0;
    StoreKiller(c, line[ply]);
    return n.Best;
}

TryResult TryMove(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    const int ply = pos.Ply;
    const Move& m = pos.GameHistory[ply];
    SearchLine& line = *n.Line;

    if (AlreadySearched(c, n)) return TryResult::kNextMove;
    if (ply >= kMaxSearchPly) return TryResult::kNextMove;
    if (ply == 0 && !c.Inputs.RootMoves.empty() && !IsRootMove(c.Inputs.RootMoves, m)) {
        return TryResult::kNextMove;
    }

    n.LocalLine()[ply + 1] = NullMove;
    if (n.Phase == Stage::kLineMove)
        n.LocalLine() = line;  // the child receives the rest of the principal line

    // Only nodes on the previous principal line use zero windows, and only for moves other than the line
    // move.
    n.ChildRecord.OnLine = false;
    n.ZeroWindow = false;
    if (n.Record.OnLine) {
        if (n.Phase == Stage::kLineMove) {
            n.ChildRecord.OnLine = line[ply + 1].Piece != 0;
        } else {
            n.ZeroWindow = n.Best >= n.Alpha;
        }
    }

#ifndef NDEBUG
    const auto boardBefore = pos.Board;
    const Colour sideBefore = pos.SideToMove;
#endif
    for (;;) {
        if (PrepareMove(c, n) == Preparation::kSkip) return TryResult::kNextMove;

        if (n.ChildDepth >= kQuiescenceFloor && !CheckDraw(c, n)) {
            SwapSides(pos);
            pos.Ply = static_cast<std::int16_t>(ply + 1);
            std::int16_t score;
            if (n.ZeroWindow) {
                score = S16(-SearchNode(c, S16(-n.Alpha - 1), S16(-n.Alpha), n.ChildDepth, n.ChildRecord,
                                        n.LocalLine()));
            } else {
                score = S16(
                    -SearchNode(c, S16(-n.Beta), S16(-n.Alpha), n.ChildDepth, n.ChildRecord, n.LocalLine()));
            }
            n.ChildRecord.Value = score;
            pos.Ply = static_cast<std::int16_t>(ply);
            SwapSides(pos);
        }

        ops::TakeBack(pos, m);
        assert(pos.Ply == ply && pos.SideToMove == sideBefore && pos.Board == boardBefore);
        assert(BoardAndListsAgree(pos));

        if (c.StopSearch) return TryResult::kStop;
        SearchControlStep(c);

        if (n.ChildRecord.Value > n.Best) n.Best = n.ChildRecord.Value;
        // The line move's continuation is carried up whether or not it raised Alpha.
        if (MovesEqual(m, line[ply])) RecordBestLine(c, n);
        if (n.Alpha >= n.Best) return StopIf(c.StopSearch);
        n.Alpha = n.Best;
        RecordBestLine(c, n);
        if (n.Best >= n.Beta) return TryResult::kStop;
        if (!n.ZeroWindow || c.StopSearch) return StopIf(c.StopSearch);

        // The zero-window search failed high: search the move again with the full window.
        if (n.Phase != Stage::kLineMove && ply == 0) {
            c.Hooks.OnNodesAndTimes(
                {.When = NodesAndTimes::Moment::kResearch, .Seconds = c.Results.SearchStopwatch.Seconds});
        }
        n.ZeroWindow = false;
    }
}

Preparation PrepareMove(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    SearchTables& t = c.Tables;
    const int ply = pos.Ply;
    const Move& m = pos.GameHistory[ply];
    const Colour side = pos.SideToMove;

    int selectiveMargin = 0;
    ++c.Results.NodeCount;
    if (++c.NodesInThousand == 1000) c.NodesInThousand = 0;
    n.ChildDepth = S16(n.Depth - 1);

    // In the first iteration the quiescence search skips captures of a victim that ranks no higher than
    // the capturer, unless offered as a recapture or made by the piece that moved two plies before.
    if (c.Results.IterationDepth <= 1 && n.Quiescent && ply >= 2 && m.Captured >= m.Piece &&
        n.Phase != Stage::kRecaptures && pos.GameHistory[ply - 2].To != m.From) {
        return SkipMove(c);
    }

    n.ChildRecord.Static =
        S16(MoveGain(c.Eval, pos, m, c.Results.BestScore, c.Inputs.ClockSide) - n.Record.Static);

    // Check extension; only a check by the moved piece itself is seen.
    const bool check = ops::PieceAttacks(pos, m.Piece, side, m.To, KingSquare(pos, pos.Opponent));
    t.CheckGivenAt[ply + 1] = check ? 1 : 0;
    if (check) n.ChildDepth = n.Depth;

    // Even recapture: the same kind takes back on the square where the opponent just captured.
    const Move& p = pos.GameHistory[ply - 1];
    if (p.Piece == m.Captured && m.Piece == m.Captured && p.To == m.To && p.Captured >= m.Captured) {
        n.ChildDepth = n.Depth;
    }

    // A pawn arriving on its seventh rank keeps the depth and is remembered for the same side two plies on.
    std::int16_t& seventh = t.SeventhRankPawn[ply + 2];
    seventh = t.SeventhRankPawn[ply];
    if (m.Piece == kPawn && InOuterTwoRanks(m.To)) {
        seventh = m.To;
        n.ChildDepth = n.Depth;
    }

    if (c.Inputs.Selective && seventh == -1) selectiveMargin = 1;

    // Futility pruning at and near the horizon; a checking move is never pruned here.
    if (n.ChildDepth <= selectiveMargin && !check && ply > 3 && n.ChildRecord.Static <= n.Alpha) {
        n.Best = std::max(n.Best, n.ChildRecord.Static);
        return SkipMove(c);
    }

    ops::Make(pos, m);
    if (ops::AttackedBy(pos, pos.Opponent, KingSquare(pos, side))) {
        ops::TakeBack(pos, m);
        return SkipMove(c);
    }

    if (seventh >= 0) {
        const BoardCell& cell = CellOf(pos, ToSquare(seventh));
        if (cell.Kind != kPawn || cell.Colour != side) seventh = -1;
    }

    if (ply == 0) {
        SearchResults& r = c.Results;
        StopClock(r.SearchStopwatch, c.Hooks.ReadClock());
        const double seconds = r.SearchStopwatch.Seconds;
        c.Hooks.OnNodesAndTimes({.When = NodesAndTimes::Moment::kRootMove,
                                 .Nodes = r.NodeCount,
                                 .Seconds = seconds,
                                 .FirstIteration = r.IterationDepth == 1});
        ++r.RootMovesSearched;
        if (r.IterationDepth == 1) c.RootMoveTotal = r.RootMovesSearched;
    }

    // Keeps the running game clock and its display up to date during long searches.
    if (c.NodesInThousand == 0) {
        c.Hooks.OnNodesAndTimes({.When = NodesAndTimes::Moment::kClock,
                                 .Nodes = c.Results.NodeCount,
                                 .ClockSide = c.Inputs.Thinking ? pos.GameSide : c.Inputs.ClockSide});
    }

    n.ChildRecord.Value = n.ChildRecord.Static;
    ReportProgressIfRoot(c);
    return Preparation::kSearch;
}

bool CheckDraw(SearchContext& c, NodeState& n) {
    Position& pos = c.Pos;
    const int ply = pos.Ply;

    if (ply == 1) {
        const int run = FiftyMoveCount(pos);
        if (RepetitionCount(pos) > 1) {
            n.ChildRecord.Value = 0;
            return true;
        }
        // A long reversible run pulls the root side's score toward a draw.
        const int factor = run >= 96 ? 3 : run >= 20 ? 1 : 0;
        const int shift = (c.BaseScore / 4) * factor;
        n.ChildRecord.Static = S16(n.ChildRecord.Static + shift);
        n.ChildRecord.Value = S16(n.ChildRecord.Value + shift);
    }
    if (ply >= 3) {
        if (RepetitionCount(pos) > 1) {
            n.ChildRecord.Value = 0;
            return true;
        }
        if (c.Root.OfficerMaterial <= kBareMaterial && c.Root.PawnCount == 0) {
            n.ChildRecord.Value = 0;
            return true;
        }
    }
    return false;
}

}  // namespace velmarik
