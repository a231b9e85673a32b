#include "display/move_list.h"

#include "display/console.h"
#include "display/layout.h"
#include "display/notation.h"

namespace velmarik {

namespace {

// The list's lines in the panel: pairs scroll up from the newest on row 15.
constexpr int kListLeft = 50, kListTop = 8, kListRight = 78, kNewestRow = 15;

}  // namespace

bool ListAndPrintMove(Platform& p, DisplayState& d, int ply, const Move& move) {
    const bool opensPair = ply % 2 == 0;
    if (opensPair) {
        // The blank row below the list moves up with it and becomes the new last line.
        SetWindow(p, kListLeft, kListTop, kListRight, kNewestRow + 1);
        SetColours(p, WhiteMoveField.Background,
                   WhiteMoveField.Foreground);  // the freed row in the panel's grey
        DeleteLine(p);
        SetWindow(p, 1, 1, kScreenColumns, kScreenRows);
    }
    GoToField(p, WhiteMoveField, 9, 7);
    SetForeground(p, 14);
    WriteInteger(p, ply / 2 + 1, 3);
    WriteText(p, "  ");
    if (ply < 18) {
        PlaceCursor(p, 60, 15);
        WriteText(p, "0");
    }
    if (ply < 198) {
        PlaceCursor(p, 59, 15);
        WriteText(p, "0");
    }
    if (opensPair) {
        GoToField(p, WhiteMoveField, 1, 7);
    } else {
        GoToField(p, BlackMoveField, 1, 7);
    }
    WriteText(p, MoveText(move));
    ParkCursor(p);
    if (!d.PrinterOn) return true;
    if (PrintLine(p, PrinterMoveText(move))) return true;
    d.PrinterOn = false;
    ShowMessage(p, PrinterFailure(p));
    return false;
}

void UnlistMove(Platform& p, int ply, Colour mover) {
    if (ply % 2 != 0) {  // Black's entry on the last line goes
        GoToField(p, BlackMoveField, 0, kNewestRow - BlackMoveField.Row);
        WriteText(p, "       ");
    }
    if (mover == kWhite) {  // White's move had opened the last line: scroll the list back
        SetWindow(p, kListLeft, kListTop, kListRight, kNewestRow);
        SetColours(p, WhiteMoveField.Background, WhiteMoveField.Foreground);
        InsertLine(p);
        SetWindow(p, 1, 1, kScreenColumns, kScreenRows);
    }
}

}  // namespace velmarik
