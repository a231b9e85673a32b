/*
 * Paints the fixed parts of the text screen by moving the cursor, setting colours and writing
 * characters through Platform. DrawPanels lays down the blank areas, frames and title, and the
 * Show and Clear functions then overwrite single fields in place. ShowPrompt and
 * ShowFileNamePrompt omit the ParkCursor that ends the other Show functions, because typing
 * continues after their text. ShowPrompt also records its length in the DisplayState, and
 * ClearInputArea works out from it where the typed text begins.
 */
#include "display/layout.h"

#include <algorithm>

#include "display/console.h"
#include "display/glyphs.h"

namespace velmarik {

namespace {

constexpr std::uint8_t kSideMarker = 16;  // the right-pointing triangle
constexpr int kSideMarkerColour = 4;
constexpr int kPanelLastColumn = 78;

void Repeat(Platform& p, std::uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) WriteChar(p, ch);
}

}  // namespace

void GoToField(Platform& p, const ScreenField& field, int dx, int dy) {
    PlaceCursor(p, field.Column + dx, field.Row + dy);
    SetColours(p, field.Background, field.Foreground);
}

void ParkCursor(Platform& p) {
    PlaceCursor(p, kScreenColumns, kScreenRows);
}

void DrawFrame(Platform& p, int left, int top, int right, int bottom) {
    SetColours(p, kFrameBackground, kFrameForeground);
    PlaceCursor(p, left, top);
    WriteChar(p, FrameChars.TopLeft);
    // The corners take one column each: from 1 to 79 this leaves 77 characters between them.
    Repeat(p, FrameChars.Top, right - left - 1);
    WriteChar(p, FrameChars.TopRight);
    for (int row = top + 1; row < bottom; ++row) {
        PlaceCursor(p, left, row);
        WriteChar(p, FrameChars.Left);
        PlaceCursor(p, right, row);
        WriteChar(p, FrameChars.Right);
    }
    PlaceCursor(p, left, bottom);
    WriteChar(p, FrameChars.BottomLeft);
    Repeat(p, FrameChars.Bottom, right - left - 1);
    WriteChar(p, FrameChars.BottomRight);
}

// The right-hand frame's borders on columns 43 and 79 leave columns 44 to 78 inside, the 35
// columns that the panel's blanking loops write.
void DrawFrames(Platform& p) {
    DrawFrame(p, 1, 20, 79, 25);
    DrawFrame(p, 1, 2, 42, 19);
    DrawFrame(p, 43, 2, 79, 19);
}

void DrawPanels(Platform& p, const DisplayState& d) {
    for (int row = 21; row <= 24; ++row) {
        // Subtracting the field's own row makes `row` absolute, so the field supplies just the
        // column and colours.
        GoToField(p, InfoField, 0, row - InfoField.Row);
        Repeat(p, ' ', 77);
    }
    for (int row = 3; row <= 18; ++row) {
        GoToField(p, PanelField, 0, row - PanelField.Row);
        Repeat(p, ' ', 35);
    }
    DrawFrames(p);
    // The title's 20 characters fill columns 51 to 70, so the digit at offset 27 (column 71)
    // follows directly. Changing the title's length means moving the digit too.
    GoToField(p, PanelField, 7);
    WriteText(p, kTitle);
    ShowSelectiveDigit(p, d);
}

void ShowSelectiveDigit(Platform& p, const DisplayState& d) {
    GoToField(p, PanelField, 27);
    WriteChar(p, d.Selective ? '1' : '0');
    ParkCursor(p);
}

void ShowMainCommands(Platform& p) {
    GoToField(p, CommandBarField);
    WriteText(p, kMainCommands);
    ParkCursor(p);
}

void ShowTimingCommands(Platform& p) {
    GoToField(p, CommandBarField);
    WriteText(p, kTimingCommands);
    ParkCursor(p);
}

void ShowEditorCommands(Platform& p) {
    GoToField(p, CommandBarField);
    WriteText(p, kEditorCommands);
    ParkCursor(p);
}

void ShowSideToMove(Platform& p, Colour side) {
    for (const Colour s : {kWhite, kBlack}) {
        GoToField(p, s == kWhite ? WhiteClockField : BlackClockField);
        WriteChar(p, ' ');
        if (s == side) {
            SetForeground(p, kSideMarkerColour);
            WriteChar(p, kSideMarker);
        } else {
            WriteChar(p, ' ');
        }
    }
    // On the second pass GoToField resets the colours, but after Black's marker nothing has, so
    // later text would inherit the marker's colour.
    SetForeground(p, 0);
    ParkCursor(p);
}

void ShowPrompt(Platform& p, DisplayState& d, std::string_view text) {
    text = text.substr(0, 80);
    GoToField(p, PromptField);
    WriteText(p, text);
    // The length after the cut is stored, so it matches what was written.
    d.PromptLength = static_cast<int>(text.size());
}

void ShowMessage(Platform& p, std::string_view text) {
    GoToField(p, MessageField, 1);
    WriteText(p, text.substr(0, 80));
    ParkCursor(p);
}

void ClearMessageLine(Platform& p) {
    GoToField(p, MessageField);
    // One blank more than the message width, as ShowMessage starts one column after the field:
    // columns 50 to 78.
    WriteText(p, std::string(kMessageWidth + 1, ' '));
    ParkCursor(p);
}

void ShowAmbiguousMove(Platform& p) {
    GoToField(p, MessageField, 7);
    WriteText(p, "? ? ? ?");
    ParkCursor(p);
}

void ShowFileNamePrompt(Platform& p) {
    GoToField(p, PromptField);
    WriteText(p, " Datei: ");
}

void BlankPromptField(Platform& p) {
    GoToField(p, PromptField);
    WriteText(p, "", kPromptWidth);
    ParkCursor(p);
}

void ClearPanelBelowClocks(Platform& p) {
    SetColours(p, 7, 0);
    for (int row = 7; row <= 18; ++row) {
        PlaceCursor(p, 44, row);
        WriteText(p, "", 35);
    }
}

void ClearInputArea(Platform& p, const DisplayState& d) {
    // Kept inside the panel, so that a long prompt cannot wipe the frame or wrap to the next row.
    const int start = PromptField.Column + d.PromptLength;
    // A prompt of 10 characters clears columns 60 to 71; one of 20 starts at 70 and clears 9; from
    // 29 on nothing is left to clear.
    const int count = std::min(12, kPanelLastColumn - start + 1);
    if (count > 0) {
        GoToField(p, PromptField, d.PromptLength);
        Repeat(p, ' ', count);
    }
    ParkCursor(p);
}

void Beep(Platform& p, const DisplayState& d) {
    if (d.SoundOff) return;
    StartTone(p, 800);
    Wait(p, 50);
    StopTone(p);
}

void ClearScreen(Platform& p) {
    SetColours(p, 0, 0);
    ClearWindow(p);
}

void LeaveProgram(Platform& p) {
    SetForeground(p, 15);
    SetBackground(p, 0);
    DimForeground(p);
    ClearWindow(p);
    SetTextMode80x25(p);
}

void PlaceCursorForSystem(Platform& p) {
    PlaceCursor(p, 1, kScreenRows);
}

}  // namespace velmarik
