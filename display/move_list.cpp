#include "display/move_list.h"

#include "display/console.h"
#include "display/layout.h"
#include "display/notation.h"

namespace velmarik {

bool ListAndPrintMove(Platform& p, DisplayState& d, int ply, const Move& move) {
    const bool opensPair = ply % 2 == 0;
    if (opensPair) {
        SetWindow(p, 50, 8, 78, 16);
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

}  // namespace velmarik
