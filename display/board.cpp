/*
 * Draws the chess board into text cells and keeps a record of what each square shows. Every
 * conversion between squares and cells goes through DrawnSquare, the one place where a flipped
 * board is mirrored. DrawBoard blanks the squares and empties the record in ShownBoard;
 * UpdateBoard then compares the position with that record and redraws only the differences. After
 * a change of orientation both are needed, in that order, because the record is kept by real
 * square and does not notice the flip.
 */
#include "display/board.h"

#include "display/console.h"
#include "display/layout.h"

namespace velmarik {

namespace {

constexpr int kSquareWidth = 5;

// The XOR with 77h turns file and rank n into 7 - n, so a1 and h8 change places; a second XOR
// restores the square.
Square DrawnSquare(const DisplayState& d, Square square) {
    return d.BoardFlipped ? ToSquare(square ^ 0x77) : square;
}

// Takes the real square, not the drawn one. Mirroring turns the sum s into 14 - s, which has the
// same parity, so the shade is right on a flipped board too.
bool IsDarkSquare(Square square) {
    return (FileOf(square) + RankOf(square)) % 2 == 0;
}

void UseBlackPair(Platform& p) {
    SetColours(p, 0, 0);
}

// The shifted starts and ends keep a corner from being added twice. The first ring adds 8 + 7 + 7
// + 6 = 28 squares, the next ones 20, 12 and 4, which fills the 64 entries exactly.
constexpr std::array<Square, 64> MakeSpiral() {
    Indexed<Square, 64> order{};
    int n = 0, file = 0, rank = 0;
    int low = 0, high = 7;
    auto add = [&](int f, int r) { order[n++] = MakeSquare(r, f); };
    // Up the left file, along the top rank, down the right file, back along the bottom, then one ring in.
    while (low <= high) {
        for (rank = low; rank <= high; ++rank) add(low, rank);
        for (file = low + 1; file <= high; ++file) add(file, high);
        for (rank = high - 1; rank >= low; --rank) add(high, rank);
        for (file = high - 1; file > low; --file) add(file, low);
        ++low;
        --high;
    }
    return order;
}

}  // namespace

// Indexed by PieceKind, so the rows must follow the order of that enumeration. The bishop and pawn
// strings have blanks at both ends because the glyphs cut from those columns serve as frame
// characters.
const std::array<std::array<PieceGlyphRow, 2>, 7> PieceGlyphs{{
    {{{0, ""}, {0, ""}}},
    {{{0, "\xEC\xED\xEE\xEF\xF0"}, {0, "\xF1\xF2\xF3\xF4\xF5"}}},  // king
    {{{0, "\xE2\xE3\xE4\xE5\xE6"}, {0, "\xE7\xE8\xE9\xEA\xEB"}}},  // queen
    {{{0, "\x9E\x9F\xA0\xA1\xA2"}, {0, "\xA3\xA4\xA5\xA6\xA7"}}},  // rook
    {{{0, " \x95\x96\x97 "}, {0, " \x9A\x9B\x9C "}}},              // bishop
    {{{0, "\x8A\x8B\x8C\x8D\x8E"}, {0, "\x8F\x90\x91\x92\x93"}}},  // knight
    {{{0, " \x81\x82\x83 "}, {0, " \x86\x87\x88 "}}},              // pawn
}};

const std::array<Square, 64> SquareSpiral = MakeSpiral();

// On an unflipped board e4 has file 4 and rank 3: column 5 * 4 + 2 = 22, and row 2 * (7 - 3) + 3 =
// 11 in SquareRow.
int SquareColumn(const DisplayState& d, Square square) {
    return kSquareWidth * FileOf(DrawnSquare(d, square)) + 2;
}

int SquareRow(const DisplayState& d, Square square) {
    return 2 * (7 - RankOf(DrawnSquare(d, square))) + 3;
}

std::optional<Square> SquareAtCell(const DisplayState& d, int column, int row) {
    // The range test must precede the divisions: they round towards zero, so column 0 would give
    // (0 - 2) / 5 = 0 and pass for the first file.
    if (column < 2 || column >= 2 + 8 * kSquareWidth || row < 3 || row >= 3 + 8 * 2) return std::nullopt;
    // Mirroring is its own inverse: the square drawn here is the mirror of the one that would stand here.
    return DrawnSquare(d, MakeSquare(7 - (row - 3) / 2, (column - 2) / kSquareWidth));
}

void PlaceOnSquare(Platform& p, const DisplayState& d, Square square, int dx, int dy) {
    PlaceCursor(p, SquareColumn(d, square) + dx, SquareRow(d, square) + dy);
}

void WriteOnSquare(Platform& p, const DisplayState& d, Square square, int dx, int dy, std::string_view text) {
    PlaceOnSquare(p, d, square, dx, dy);
    WriteText(p, text.substr(0, 6));
}

void DrawEmptySquare(Platform& p, const DisplayState& d, Square square) {
    int colour = IsDarkSquare(square) ? kDarkSquareColour : kLightSquareColour;
    SetColours(p, colour, colour);
    WriteOnSquare(p, d, square, 0, 0, "     ");
    WriteOnSquare(p, d, square, 0, 1, "     ");
    UseBlackPair(p);
}

void DrawPiece(Platform& p, const DisplayState& d, Square square, PieceKind kind, Colour colour) {
    // Turns away kNone and keeps the index into PieceGlyphs within the table.
    if (kind < kKing || kind > kPawn) return;
    SetColours(p, IsDarkSquare(square) ? kDarkSquareColour : kLightSquareColour,
               colour == kWhite ? kWhitePieceColour : kBlackPieceColour);
    int row = 0;
    for (const PieceGlyphRow& glyphs : PieceGlyphs[kind])
        WriteOnSquare(p, d, square, glyphs.Offset, row++, glyphs.Text);
    UseBlackPair(p);
}

void DrawBoard(Platform& p, DisplayState& d, bool& fullRedraw) {
    UseBlackPair(p);
    if (fullRedraw) {
        fullRedraw = false;
        ClearScreen(p);
        ShowSideToMove(p, kWhite);
        ShowMainCommands(p);
    }
    for (Square square : SquareSpiral) DrawEmptySquare(p, d, square);
    // The record must be emptied together with the screen. Otherwise UpdateBoard would find old
    // and new pieces equal and leave their squares blank.
    for (ShownSquare& shown : d.ShownBoard) shown.Kind = kNone;
}

void UpdateBoard(Platform& p, DisplayState& d, const Position& pos) {
    for (const Square s : AllSquares) {
        const BoardCell& cell = CellOf(pos, s);
        ShownSquare& shown = d.ShownBoard[s];
        // The colour counts only for an occupied square; on an empty one it has no visible effect
        // and may differ.
        if (shown.Kind == cell.Kind && (cell.Kind == 0 || shown.Colour == cell.Colour)) continue;
        if (shown.Kind != 0) DrawEmptySquare(p, d, s);
        shown = {cell.Kind, cell.Colour};
        if (cell.Kind != 0) DrawPiece(p, d, s, cell.Kind, cell.Colour);
    }
    GoToField(p, PromptField);
}

void HighlightSquare(Platform& p, const DisplayState& d, Square square) {
    HideMousePointer(p);
    const int c = SquareColumn(d, square), r = SquareRow(d, square);
    // Flips the low three bits of both colours and leaves the two high bits alone: 60h becomes
    // 17h, and a second call brings 60h back. The cells are addressed on the screen itself, so
    // they match the drawn square only while the text window starts at column 1, row 1.
    for (int row = r; row <= r + 1; ++row)
        for (int column = c; column < c + kSquareWidth; ++column) p.Screen.At(column, row).Attr ^= 0x77;
    ShowMousePointer(p);
}

// Overwrites the lower row of the square without a note in ShownBoard, so UpdateBoard does not
// restore a piece there unless the square's contents change. The colours stay at 7 on 0
// afterwards.
void ShowSquareValue(Platform& p, const DisplayState& d, Square square, int value) {
    PlaceOnSquare(p, d, square, 0, 1);
    SetColours(p, 7, 0);
    WriteInteger(p, value, 4);
}

}  // namespace velmarik
