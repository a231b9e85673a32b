// The board and its piece lists: clearing, placing, rebuilding the lists, the initial position.
#include "rules/board_ops.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// a1, h8, a2, h7, ...: each square followed by its mirror image through the centre, outer files first.
constexpr std::array<Square, 64> MakeListOrder() {
    std::array<Square, 64> order{};
    int square = 0;
    std::size_t n = 0;
    for (;;) {
        order[n++] = ToSquare(square);
        int x = square ^ 0x77;
        if ((x & 4) == 0) x = x < 0x70 ? x + 16 : (x + 17) & 0x73;
        if (x == 0 || n == order.size()) break;
        square = x;
    }
    return order;
}

constexpr std::array<Square, 64> kListOrder = MakeListOrder();
static_assert(kListOrder[1] == 0x77 && kListOrder[15] == 0x07 && kListOrder[16] == 0x01 &&
              kListOrder[63] == 0x04);

}  // namespace

const std::array<Square, 64>& ListOrder() {
    return kListOrder;
}

void ClearBoard(Position& pos) {
    for (BoardCell& cell : pos.Board) {
        cell.Kind = kNone;
        cell.Colour = kWhite;
    }
}

void PutPiece(Position& pos, PieceKind kind, Colour colour, Square square) {
    if (square >= pos.Board.size()) return;  // no cell there
    BoardCell& cell = CellOf(pos, square);
    cell.Kind = kind;
    cell.Colour = colour;
}

void RebuildPieceLists(Position& pos) {
    for (BoardCell& cell : pos.Board) cell.ListIndex = 16;
    for (auto& list : pos.PieceList) {
        for (PieceListEntry& entry : list) entry.Kind = kNone;
    }
    pos.LastPiece = {-1, -1};
    pos.LastOfficer = {-1, -1};
    for (int k = kKing; k <= kPawn; ++k) {
        const PieceKind kind = ToKind(k);
        if (kind == kPawn) pos.LastOfficer = pos.LastPiece;
        for (const Square square : kListOrder) {
            BoardCell& cell = CellOf(pos, square);
            if (cell.Kind != kind) continue;
            // A colour outside 0..1 or a seventeenth piece has no list entry: it stays off the lists.
            if (cell.Colour != kWhite && cell.Colour != kBlack) continue;
            std::int8_t& last = pos.LastPiece[cell.Colour];
            if (last >= 15) continue;
            ++last;
            PieceListEntry& entry = ops::Entry(pos, cell.Colour, last);
            entry.Square = square;
            entry.Kind = kind;
            cell.ListIndex = last;
        }
    }
}

void SetUpInitialPosition(Position& pos) {
    ClearBoard(pos);
    for (int f = 0; f < 8; ++f) {
        const PieceKind officer = InitialBackRank[f];
        PutPiece(pos, officer, kWhite, MakeSquare(0, f));
        PutPiece(pos, kPawn, kWhite, MakeSquare(1, f));
        PutPiece(pos, kPawn, kBlack, MakeSquare(6, f));
        PutPiece(pos, officer, kBlack, MakeSquare(7, f));
    }
    RebuildPieceLists(pos);
    pos.SideToMove = kWhite;
    pos.Opponent = kBlack;
    // Showing the side to move and redrawing the board belong to the display; the caller does both.
}

}  // namespace velmarik
