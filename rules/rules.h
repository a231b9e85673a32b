// The chess rules on a Position: board set-up, attack tests, make and take back, history and draw counts,
// move generation.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <span>

#include "rules/position.h"

namespace velmarik {

// Constant step and square tables shared by the rules, the evaluation and the search.
inline constexpr Indexed<int, 8> Directions{{1, -1, 16, -16, 17, -17, 15, -15}};
inline constexpr Indexed<int, 8> KnightOffsets{{14, -14, 18, -18, 31, -31, 33, -33}};
inline constexpr Indexed<int, 2> PawnStep{{16, -16}};
inline constexpr std::array<std::uint8_t, 7> KindBit{0, 1, 2, 4, 8, 16, 32};
// [colour][wing: 0 queen side, 1 king side] = {king destination, king origin}
using WingSquares = Indexed<std::array<Square, 2>, 2>;
inline constexpr std::array<WingSquares, 2> CastlingSquares{
    {WingSquares{{{{ToSquare(2), ToSquare(4)}, {ToSquare(6), ToSquare(4)}}}},
     WingSquares{{{{ToSquare(114), ToSquare(116)}, {ToSquare(118), ToSquare(116)}}}}}};
inline constexpr Indexed<PieceKind, 8> InitialBackRank{
    {kRook, kKnight, kBishop, kQueen, kKing, kBishop, kKnight, kRook}};
inline constexpr const char* PieceLetters = " KDTLSB";
// The kind that a German piece letter (K D T L S B, upper case) names; kNone for any other character.
inline constexpr PieceKind KindOfLetter(char letter) {
    for (int kind = kKing; kind <= kPawn; ++kind)
        if (PieceLetters[kind] == letter) return ToKind(kind);
    return kNone;
}
// The unit of every score, in the evaluation, the search and wherever a score is shown: a pawn is 256.
inline constexpr int kPawnScore = 256;

// The first and the last rank: where a pawn promotes.
inline constexpr bool OnBackRank(int square) {
    return square < 8 || square >= 112;
}
// The two outer ranks on either side: a pawn here may step twice (from its second rank, or from its first
// where the editor put it), or stands one step before promoting.
inline constexpr bool InOuterTwoRanks(int square) {
    return square < 24 || square >= 96;
}
inline constexpr bool IsDoubleStep(const Move& m) {
    const int d = m.To - m.From;
    return m.Piece == kPawn && (d >= 32 || d <= -32);
}
// The three special moves (Special 1), told apart by Piece. Only 0 and 1 are moves: the generator makes
// nothing else and IsMovePossible refuses any other value.
inline constexpr bool IsCastling(const Move& m) {
    return m.Special == 1 && m.Piece == kKing;
}
inline constexpr bool IsEnPassant(const Move& m) {
    return m.Special == 1 && m.Piece == kPawn;
}
inline constexpr bool IsPromotion(const Move& m) {  // Piece is the new kind
    return m.Special == 1 && m.Piece >= kQueen && m.Piece <= kKnight;
}
// The indices into Directions that a slider walks, from High down to Low: queen 7..0, rook 3..0 (the
// straight lines), bishop 7..4 (the diagonals).
struct DirectionRange {
    int High;
    int Low;
};
inline constexpr DirectionRange SliderDirections(PieceKind kind) {
    return {kind == kRook ? 3 : 7, kind == kBishop ? 4 : 0};
}

struct AttackEntry {
    std::uint8_t Kinds = 0;
    std::int16_t Step = 0;
};

// Indexed by a square difference -119..119. The table is complete at compile time and read-only; the
// start-up step BuildAttackTable checks that it is the table the rules build.
struct AttackTableType {
    Indexed<AttackEntry, 239> Entries{};
    constexpr const AttackEntry& operator[](int difference) const { return Entries[difference + 119]; }
    constexpr AttackEntry& operator[](int difference) { return Entries[difference + 119]; }
};
extern const AttackTableType AttackTable;

// Board and piece lists.
void ClearBoard(Position& pos);
void PutPiece(Position& pos, PieceKind kind, Colour colour, Square square);
void RebuildPieceLists(Position& pos);
// The board part of a new game; the caller redraws the screen.
void SetUpInitialPosition(Position& pos);
// The 64 squares in the order RebuildPieceLists visits them.
const std::array<Square, 64>& ListOrder();

// Attack tests.
// The table is the one the rules build: every entry of every relation, and nothing else.
bool IsBuiltAttackTable(const AttackTableType& table);
// The start-up step: asserts IsBuiltAttackTable(AttackTable) and returns its answer.
bool BuildAttackTable();
bool PieceReaches(const Position& pos, PieceKind kind, Square pieceSquare, Square target);
bool AttackedByOpponent(const Position& pos, Square square);
bool AttackedBySideToMove(const Position& pos, Square square);
bool PieceAttacksSquare(const Position& pos, PieceKind kind, Colour colour, Square from, Square to);
bool InCheck(const Position& pos);  // SideToMove's king attacked

// Make and take back, history, draw counts.
void ApplyMove(Position& pos, const Move& move, int direction);  // 0 make, 1 take back
bool LeavesKingInCheck(Position& pos, const Move& move);
// The check state of SideToMove's king in one position, for testing many moves of that position.
struct CheckContext {
    Square KingSquare{};
    bool InCheck = false;
    // Our pieces that alone stand between the king and an enemy queen, rook or bishop on the line; bit
    // rank * 8 + file.
    std::uint64_t Pinned = 0;
};
CheckContext MakeCheckContext(const Position& pos);
// LeavesKingInCheck with the position's CheckContext: the same answer, but most moves of a king not in
// check are settled with one table read instead of an attack test.
bool LeavesKingInCheck(Position& pos, const Move& move, const CheckContext& context);
void MakeMove(Position& pos, const Move& move);
void TakeBackMove(Position& pos, const Move& move);
// Whether the piece lists and the board describe the same pieces; debug builds assert it after every
// MakeMove and TakeBackMove.
bool BoardAndListsAgree(const Position& pos);
void ResetHistory(Position& pos);
// The side to move of a position set up by hand (the editor, a position file): SideToMove, Opponent and
// GameSide.
void SetSideToMove(Position& pos, Colour side);
// The game's count of plies starts afresh at a position where `first` is to move: 0 for White, 1 for Black,
// so that the move list numbers the game's moves from 1 and Black's move completes a pair.
void StartPlyCount(Position& pos, Colour first);
// The start mark: the history entry before a game's first move is a null move, and one whose Captured is
// kKing says that the game began at the initial position, so that the opening book may follow it.
inline void MarkInitialPosition(Move& start) {
    start.Captured = kKing;
}
// The mark on a game that starts now, in the slot of the last move played (the start of a fresh history).
inline void MarkInitialPosition(Position& pos) {
    MarkInitialPosition(pos.GameHistory[pos.Ply]);
}
inline constexpr bool BeganAtInitialPosition(const Move& start) {
    return start.Piece == kNone && start.Captured == kKing;
}
// Ply has two readings. At the game level it is the index of the last move played: -1, or below once moves
// are taken back, with the moves to replay above it. At the search's root it is 0, the slot of the move to be
// found, with the game's moves below it. EnterSearchRoot goes from the game level, its moves to replay
// discarded, to the root, where GameSide is the side to move; BackToGameLevel returns after the search.
void EnterSearchRoot(Position& pos);
void BackToGameLevel(Position& pos);
// The move to play next at the game level, written into GameHistory[Ply + 1], the slot MakeMove expects its
// move in; returns that slot.
Move& StageNextMove(Position& pos, const Move& move);
void CommitMove(Position& pos);
void DiscardRedoMoves(Position& pos);
// The game level's whole step for one move: DiscardRedoMoves when moves were taken back, then the move into
// GameHistory[Ply + 1], MakeMove and CommitMove, leaving Ply = -1.
void PlayAndCommitMove(Position& pos, const Move& move);
bool IsReversible(const Move& move);
int FiftyMoveCount(const Position& pos);
int RepetitionCount(const Position& pos);

// Move generation.
//
// The order of the generated moves is fixed and must not change: the opening book names each of its moves
// by the move's index in this list, so a different order would make every book entry mean another move.
// The groups are: captures by victim (in the victim's list order; pawns on the lower file, then pieces
// from the highest list index down), castling (king side first), the non-capturing moves of the pieces
// from the highest list index down, en passant (capturer on the lower file first).
//
// MoveBuffer holds the moves of one generation. It is left uninitialised, so that declaring one costs
// nothing (perft and the tools declare one per position): only the part a generator wrote may be read.
class MoveBuffer {
  public:
    static constexpr int kCapacity = kMaxMoves;
    Move* data() { return std::launder(reinterpret_cast<Move*>(Storage)); }
    const Move* data() const { return std::launder(reinterpret_cast<const Move*>(Storage)); }
    Move& operator[](int i) { return data()[i]; }
    const Move& operator[](int i) const { return data()[i]; }
    Move* begin() { return data(); }
    const Move* begin() const { return data(); }
    // The first n moves, for a range-for over what a generator wrote.
    std::span<const Move> First(int n) const { return {data(), ToSize(n)}; }

  private:
    alignas(Move) unsigned char Storage[kCapacity * sizeof(Move)];
};
// The pseudo-legal moves of SideToMove into the caller's buffer; returns their number (at most kMaxMoves,
// a position from the editor with more loses the rest). GameHistory[lastPly] is the last move made, which
// en passant and the castling rights read: the game level passes Ply (its last move played), the search's
// line Ply - 1.
int GenerateMoves(const Position& pos, int lastPly, MoveBuffer& out);
// The game's list of moves, which the player's entry is checked against and the opening book counts its
// moves in: the pseudo-legal moves of SideToMove in the generator's order, indexed from 0. Its caller keeps
// it, so listing the moves leaves the position untouched.
struct MoveList {
    MoveBuffer Moves;
    int MoveCount = 0;
    const Move* begin() const { return Moves.begin(); }
    const Move* end() const { return Moves.begin() + MoveCount; }
    // The move numbered `index`, or the NullMove past either end of the list.
    Move At(int index) const { return index >= 0 && index < MoveCount ? Moves[index] : NullMove; }
    // The number of `move` in the list, or -1 when it is not listed.
    int IndexOf(const Move& move) const;
};
// The moves at the game level, where Ply is the index of the last move played.
MoveList ListGameMoves(const Position& pos);
bool IsMovePossible(const Position& pos, const Move& move);
int CastlingRights(const Position& pos, Colour colour);  // 1 queen side, 2 king side
// CastlingRights with the history scan starting at GameHistory[lastPly] instead of [Ply - 1]; the game level
// passes Ply (its last move played).
int CastlingRightsAt(const Position& pos, Colour colour, int lastPly);
// The rights of `colour` that `move` takes for good (bits as CastlingRights): a move onto the king's or a
// rook's home square, which the history scan reads as the king or that rook having moved.
int CastlingRightsTakenBy(const Move& move, Colour colour);
// The legal moves at the game level (Ply = index of the last move played) in the generator's order; returns
// their number.
int GenerateLegalMoves(Position& pos, MoveBuffer& moves);
// How many legal moves SideToMove has with GameHistory[lastPly] as the last move made: the number of
// GenerateMoves' moves that LeavesKingInCheck passes, counted without building the list unless the king
// is in check. `context` is MakeCheckContext(pos).
int CountLegalMoves(Position& pos, int lastPly, const CheckContext& context);
inline bool MovesEqual(const Move& a, const Move& b) {
    return a == b;
}

}  // namespace velmarik
