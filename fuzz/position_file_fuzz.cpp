// The position file reader on arbitrary bytes: every result is one of its four with a message where it
// is not kOk, the board holds only pieces on squares, and a position the editor would accept plays,
// writes and reads back as the same board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/position_file.h"
#include "fuzz/fuzz_support.h"
#include "rules/fen.h"
#include "rules/perft.h"
#include "rules/rules.h"

using namespace velmarik;
using velmarik::fuzz::Require;
using velmarik::fuzz::TempFile;

namespace {

// What the editor asks before it takes a position: one king and at most 16 pieces of each colour.
bool FitsTheLists(const Position& pos) {
    int pieces[2] = {0, 0}, kings[2] = {0, 0};
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind == kNone) continue;
        ++pieces[cell.Colour];
        if (cell.Kind == kKing) ++kings[cell.Colour];
    }
    return pieces[0] <= 16 && pieces[1] <= 16 && kings[0] == 1 && kings[1] == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TempFile file(data, size);
    Position pos;
    SetUpInitialPosition(pos);
    ResetHistory(pos);
    bool flipped = false;
    std::string error;
    const ReadPositionResult result = ReadPositionFile(pos, flipped, file.Path, error);
    Require(result == ReadPositionResult::kOk || result == ReadPositionResult::kRefused,
            "a readable file gave another result", error);
    Require((result == ReadPositionResult::kOk) == error.empty(), "the message does not fit the result",
            error);
    for (int square = 0; square < 120; ++square) {
        const BoardCell& cell = CellOf(pos, ToSquare(square));  // every cell, off the board too
        Require(cell.Kind <= kPawn && cell.Colour <= kBlack, "a cell holds no piece kind or colour");
        Require(OnBoard(square) || cell.Kind == kNone, "a piece stands off the board");
    }
    Require(pos.SideToMove != pos.Opponent && pos.GameSide == pos.SideToMove, "the sides do not fit");

    if (!FitsTheLists(pos)) return 0;
    ResetHistory(pos);
    RebuildPieceLists(pos);
    Require(BoardAndListsAgree(pos), "board and piece lists disagree");
    if (AttackedBySideToMove(pos, KingSquare(pos, pos.Opponent))) return 0;  // the editor refuses it too

    const std::string fen = ToFen(pos);
    Position again;
    Require(SetFromFen(again, fen, error), "an accepted position has no readable FEN", error);
    MoveBuffer legal;
    const int count = GenerateLegalMoves(pos, legal);
    Require(Perft(pos, 1) == static_cast<std::uint64_t>(count), "perft 1 differs from the legal moves", fen);

    // Written and read back: the same board, side and flip.
    const TempFile copy(nullptr, 0);
    Require(WritePositionFile(pos, flipped, copy.Path, error), "the position cannot be written", error);
    Position read;
    bool readFlipped = false;
    Require(ReadPositionFile(read, readFlipped, copy.Path, error) == ReadPositionResult::kOk,
            "a written position does not read back", error);
    Require(readFlipped == flipped && read.SideToMove == pos.SideToMove, "side or flip lost", fen);
    for (int square = 0; square < 120; ++square) {
        const BoardCell& a = CellOf(pos, ToSquare(square));
        const BoardCell& b = CellOf(read, ToSquare(square));
        Require(a.Kind == b.Kind && (a.Kind == kNone || a.Colour == b.Colour), "a piece changed", fen);
    }
    return 0;
}
