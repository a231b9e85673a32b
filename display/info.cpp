/*
 * Shows the clocks, the search's figures and the expected line in fixed fields of the screen. The
 * console pads numbers with blanks, so several displays write the number first and then go back to
 * put a "0" over the blank in the tens place; their column offsets depend on the widths written
 * before. SplitTime serves both the game clocks and the search times. The switch InfoOff silences
 * the line, the progress and the search times, but not the clocks or the node count.
 */
#include "display/info.h"

#include <cmath>

#include "display/console.h"
#include "display/layout.h"
#include "display/notation.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

void ShowTimeField(Platform& p, const ScreenField& field, double seconds) {
    TimeParts t = SplitTime(seconds);
    GoToField(p, field, 2);
    WriteInteger(p, t.Minutes, 3);
    WriteText(p, ":");
    WriteText(p, t.Rest);
    // The minutes fill offsets 2-4, so the tens place is offset 3: 5 minutes and 7 seconds first
    // appear as "  5:07", then as " 05:07".
    if (t.Minutes <= 9) {
        GoToField(p, field, 3);
        WriteText(p, "0");
    }
}

}  // namespace

TimeParts SplitTime(double seconds) {
    TimeParts t;
    t.Minutes = static_cast<std::int64_t>(std::trunc(seconds / 60));
    // For 125.4 seconds the minutes are 2 and the rest 5.4, formatted as " 5" and then changed to
    // "05".
    t.Rest = FormatReal(seconds - static_cast<double>(t.Minutes) * 60, 2, 0);
    if (!t.Rest.empty() && t.Rest[0] == ' ') t.Rest[0] = '0';
    return t;
}

void ShowClock(Platform& p, const DisplayState& d, Colour side, double seconds) {
    if (side != kWhite && side != kBlack) return;
    const ScreenField& field = side == kWhite ? WhiteClockField : BlackClockField;
    TimeParts t = SplitTime(seconds);
    GoToField(p, field, 2);
    WriteText(p, side == kWhite ? " Wei\xE1   : " : " Schwarz: ");
    WriteInteger(p, t.Minutes, 3);
    WriteText(p, " : ");
    WriteText(p, t.Rest);
    WriteText(p, " ");
    // Both labels are ten characters long, so the minutes start at offset 12 and their tens place
    // is 13 for either side. A change to one label's length must be matched here.
    if (t.Minutes < 10) {
        GoToField(p, field, 13);
        WriteText(p, "0");
    }
    ClearInputArea(p, d);
}

void ShowBookMark(Platform& p, const DisplayState& d) {
    GoToField(p, InfoField, 1);
    WriteText(p, d.InfoOff ? "           " : "opening.bok");
    ParkCursor(p);
}

void ShowLine(Platform& p, const DisplayState& d, std::span<const Move> line, int score) {
    if (d.InfoOff) return;
    // Both rows are blanked first, since a shorter line would otherwise leave moves of the
    // previous one standing.
    for (int row = 0; row < 2; ++row) {
        GoToField(p, LineField, 0, row);
        for (int i = 0; i < 75; ++i) WriteChar(p, ' ');
    }
    GoToField(p, LineField);
    // The size is tested before the element is read, so a line without an end mark is fine. Moves
    // 0-8 fill the first row and 9-17 the second; moves 0 and 9 start a row and get no separator.
    for (std::size_t i = 0; i < 18 && i < line.size() && line[i].Piece != 0; ++i) {
        if (i != 0 && i != 9) WriteText(p, "  ");
        WriteText(p, MoveText(line[i]));
        if (i == 8) GoToField(p, LineField, 0, 1);
    }
    GoToField(p, InfoField);
    WriteReal(p, static_cast<double>(score) / kPawnScore, 7, 3);
    WriteText(p, " ");
    ClearInputArea(p, d);
}

void ShowProgress(Platform& p, const DisplayState& d, int depth, int current, int total,
                  const Move& rootMove) {
    if (depth < 2 || d.InfoOff) return;
    GoToField(p, ProgressField, 2);
    WriteInteger(p, depth, 2);
    WriteText(p, ".");
    WriteInteger(p, current, 2);
    WriteText(p, "/");
    WriteInteger(p, total, 2);
    WriteText(p, "  (");
    WriteText(p, MoveText(rootMove));
    WriteText(p, ")  ");
    // Depth takes offsets 2-3, the point 4, current 5-6, the slash 7 and total 8-9. Depth 6 with
    // move 7 of 31 thus reads " 6.07/31".
    if (current < 10) {
        GoToField(p, ProgressField, 5);
        WriteText(p, "0");
    }
    if (total < 10) {
        GoToField(p, ProgressField, 8);
        WriteText(p, "0");
    }
    ClearInputArea(p, d);
}

void ShowSearchTime(Platform& p, const DisplayState& d, double seconds) {
    if (!d.InfoOff) ShowTimeField(p, SearchTimeField, seconds);
}

void ShowSecondTime(Platform& p, const DisplayState& d, double seconds) {
    if (!d.InfoOff) ShowTimeField(p, SecondTimeField, seconds);
}

void ShowNodes(Platform& p, std::uint64_t nodes, double seconds) {
    GoToField(p, NodesField);
    WriteInteger(p, static_cast<std::int64_t>(nodes), 9);
    WriteText(p, " Pos  ");
    // Guards the division. At 0 seconds the rate's place is not rewritten, so an earlier rate
    // stays visible there.
    if (seconds != 0) {
        GoToField(p, NodesField, 14);
        WriteReal(p, static_cast<double>(nodes) / seconds, 7, 0);
        WriteText(p, " Pos/s ");
    }
    ParkCursor(p);
}

}  // namespace velmarik
