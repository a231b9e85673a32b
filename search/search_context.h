// The inside of the search: the context of one SearchBestMove call, the node record and node state, and
// the procedures of the deepening loop, the node and the move ordering that work on them.
#pragma once

#include <array>
#include <cstdint>
#include <new>

#include "eval/eval.h"
#include "rules/position.h"
#include "rules/rules.h"
#include "search/search.h"

namespace velmarik {

inline constexpr std::int16_t kRootWindow = 32512;
inline constexpr int kQuiescenceFloor = -5;  // deeper moves are scored, not searched
inline constexpr std::int16_t kBareMaterial = 1104;

// Handed to each node by value: is it on the previous principal line, and the static score after the
// move that led to it, from the mover's view, plain (Static) and with the draw adjustments (Value).
struct NodeRecord {
    bool OnLine = false;
    std::int16_t Static = 0;
    std::int16_t Value = 0;
};

// The per-ply tables of the move ordering; they live for one search, all its iterations.
struct SearchTables {
    Indexed<Indexed<Move, 2>, kMaxSearchPly + 1> Killers{};      // slot 0 tried first; NullMove = empty
    Indexed<std::int16_t, kMaxSearchPly + 3> SeventhRankPawn{};  // pawn of the side to move on its 7th, or -1
    Indexed<std::uint8_t, kMaxSearchPly + 2> CheckGivenAt{};     // the move leading to the ply gives check
};

// The state of one SearchBestMove call, reached by everything below it.
struct SearchContext {
    SearchContext(Position& pos, EvalTables& eval, SearchResults& results, const SearchInputs& inputs,
                  SearchHooks& hooks)
        : Pos(pos), Eval(eval), Results(results), Inputs(inputs), Hooks(hooks) {}

    Position& Pos;
    EvalTables& Eval;
    SearchResults& Results;
    const SearchInputs& Inputs;
    SearchHooks& Hooks;

    RootFigures Root{};
    SearchTables Tables{};
    bool StopSearch = false;
    std::int16_t RootMoveTotal = 0;
    NodeRecord RootRecord{};
    std::int16_t BaseScore = 0;

    // How the search finds its way back after input, and when it next calls its hooks.
    int SavedPly = 0;           // UnwindToRoot to ReplayFromRoot
    bool InputMayBeSet = true;  // InputLine may hold an entry, so the next poll must run
    bool HardStop = false;      // a hook asked to end the search now, in any iteration
    int NodesInThousand = 0;    // NodeCount mod 1000, kept alongside for the clock update
    std::uint64_t NextNodeCheck = 0;
};

// Tells the hooks the best line so far with its score and iteration; `iterationEnd` when the iteration has
// been searched to its end.
inline void ReportBestLine(SearchHooks& hooks, const SearchResults& results, bool iterationEnd = false) {
    hooks.OnLine({.Line = results.BestLine,
                  .Score = results.BestScore,
                  .Depth = results.IterationDepth,
                  .IterationEnd = iterationEnd});
}

// The stages of SearchMoves, in the order they are tried (each kind of node has its own list of them in
// move_order.cpp); a node remembers which one offered its move.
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
};

// What TryMove tells the generator: offer the next move, or stop offering (a cut-off, or the search ends).
enum class TryResult : std::uint8_t { kNextMove, kStop };
// What PrepareMove decided: make and search the move, or skip it (pruned, illegal, or scored without a
// search). A searched move is on the board when PrepareMove returns.
enum class Preparation : std::uint8_t { kSearch, kSkip };

// One activation of SearchNode. TryMove, PrepareMove, CheckDraw and the generators work on it.
struct NodeState {
    std::int16_t Alpha = 0;
    std::int16_t Beta = 0;
    std::int16_t Depth = 0;
    SearchLine* Line = nullptr;  // the caller's line; (*Line)[Ply] is this node's line move
    NodeRecord Record{};
    // Handed to the children. Only the entries that TryMove and RecordBestLine write are ever read, so the
    // 31 moves are left uncleared: clearing them cost more than anything else a node does on entry.
    SearchLine& LocalLine() { return *std::launder(reinterpret_cast<SearchLine*>(LocalLineStorage)); }
    alignas(SearchLine) unsigned char LocalLineStorage[sizeof(SearchLine)];
    bool Quiescent = false;
    std::int16_t Best = 0;
    std::int16_t ChildDepth = 0;
    NodeRecord ChildRecord{};
    bool ZeroWindow = false;
    Stage Phase = Stage::kLineMove;  // the stage that offered the move

    // The side's pieces other than the pawns, gathered at the node's first capture in the order the
    // captures try them (from the highest list index down), and from the captures stage on, for each victim
    // by its list index, which of them reach it (bit k for Officers[k]). The board is the same whenever the
    // generator runs, so both hold for the whole node.
    struct Officer {
        velmarik::Square Square;
        PieceKind Kind;
    };
    Indexed<Officer, 16> Officers;  // the first OfficerCount are set
    std::int8_t OfficerCount = -1;  // -1: not gathered yet
    bool CaptureMapReady = false;
    Indexed<std::uint16_t, 16> Capturers;  // set when CaptureMapReady
};

// Deepening, time and input.
std::int16_t SearchIteration(SearchContext& c, std::int16_t alpha, std::int16_t beta);
bool IterationTimeUp(SearchContext& c);
void SearchControlStep(SearchContext& c);
void HandleInputDuringSearch(SearchContext& c);
void UnwindToRoot(SearchContext& c);
void ReplayFromRoot(SearchContext& c);

// The node.
std::int16_t SearchNode(SearchContext& c, std::int16_t alpha, std::int16_t beta, std::int16_t depth,
                        NodeRecord record, SearchLine& line);
TryResult TryMove(SearchContext& c, NodeState& n);
Preparation PrepareMove(SearchContext& c, NodeState& n);
bool CheckDraw(SearchContext& c, NodeState& n);

// Move ordering and the search tables.
void SearchMoves(SearchContext& c, NodeState& n);
bool TryCapturesOn(SearchContext& c, NodeState& n, Square target);
bool TryQuietMoves(SearchContext& c, NodeState& n, Square origin);
bool TryPromotions(SearchContext& c, NodeState& n);
bool TryCastling(SearchContext& c, NodeState& n);
bool TryEnPassant(SearchContext& c, NodeState& n);
void StoreKiller(SearchContext& c, const Move& best);
void RecordBestLine(SearchContext& c, NodeState& n);
void ClearSearchTables(SearchContext& c);

// Inline: TryMove asks it first for every move offered.
inline bool AlreadySearched(const SearchContext& c, const NodeState& n) {
    const int ply = c.Pos.Ply;
    const Move& m = c.Pos.GameHistory[ply];
    if (n.Phase == Stage::kLineMove) return false;   // the line move itself
    if (MovesEqual(m, (*n.Line)[ply])) return true;  // searched as the line move
    if (n.Quiescent || n.Phase == Stage::kKillers)
        return false;  // no killers in quiescence; a killer is no duplicate of itself
    const auto& killers = c.Tables.Killers[ply];
    return MovesEqual(m, killers[0]) || MovesEqual(m, killers[1]);
}

}  // namespace velmarik
