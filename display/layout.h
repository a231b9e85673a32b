// The fixed screen layout: where every field stands and in which colours, the frames and panels, the
// help lines, the side-to-move marker, prompts and messages, the beep and leaving the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/display_state.h"
#include "platform/platform.h"
#include "rules/position.h"

namespace velmarik {

struct ScreenField {
    std::uint8_t Column, Row, Background, Foreground;
};

inline constexpr ScreenField CommandBarField{1, 1, 7, 0};
inline constexpr ScreenField WhiteClockField{50, 5, 7, 0};
inline constexpr ScreenField BlackClockField{50, 6, 7, 0};
inline constexpr ScreenField PanelField{44, 3, 7, 9};
inline constexpr ScreenField WhiteMoveField{50, 8, 7, 0};
inline constexpr ScreenField BlackMoveField{63, 8, 7, 0};
inline constexpr ScreenField PromptField{50, 17, 7, 0};
inline constexpr ScreenField MessageField{50, 18, 7, 0};
inline constexpr ScreenField InfoField{2, 21, 7, 0};
inline constexpr ScreenField ProgressField{8, 21, 7, 0};
inline constexpr ScreenField SearchTimeField{27, 21, 7, 0};
inline constexpr ScreenField SecondTimeField{34, 21, 7, 0};
inline constexpr ScreenField NodesField{50, 21, 7, 0};
inline constexpr ScreenField LineField{4, 23, 7, 0};

// The panel's fields as wide as the app's texts must know: the message's text from the column after
// MessageField's to the panel's edge, the prompt field that the blanks below clear, and the scrolling
// file name after ShowFileNamePrompt.
inline constexpr std::size_t kMessageWidth = 28;
inline constexpr int kPromptWidth = 21;
inline constexpr int kFileNameWidth = 12;

inline constexpr int kFrameForeground = 8;
inline constexpr int kFrameBackground = 7;

inline constexpr std::string_view kTitle = " Velmarik 5.01/Sel. ";
inline constexpr std::string_view kMainCommands =
    "n=neu   z=zeit   e=edit   s=spiel   t=ton   i=info   a=auto   m=multi   q=ende ";
inline constexpr std::string_view kTimingCommands =
    " n=normal (sekunden/zug)    t=turnier (minuten/partie)    a=analyse    q=quit  ";
inline constexpr std::string_view kEditorCommands =
    " c=clear   w=wei\xE1 am zug   s=schwarz am zug   a=abspeichern   l=Laden   q=quit ";

// The cursor to the field plus an offset, in the field's colours.
void GoToField(Platform& p, const ScreenField& field, int dx = 0, int dy = 0);
// The cursor to (80, 25), where displays leave it.
void ParkCursor(Platform& p);

void DrawFrame(Platform& p, int left, int top, int right, int bottom);
void DrawFrames(Platform& p);
void DrawPanels(Platform& p, const DisplayState& d);
void ShowSelectiveDigit(Platform& p, const DisplayState& d);  // "1" or "0" after the title

void ShowMainCommands(Platform& p);
void ShowTimingCommands(Platform& p);
void ShowEditorCommands(Platform& p);

void ShowSideToMove(Platform& p, Colour side);
// The cursor stays right after the prompt, where the number and file-name editors type.
void ShowPrompt(Platform& p, DisplayState& d, std::string_view text);
void ShowMessage(Platform& p, std::string_view text);
// Blanks the message line to the panel's edge: a file error or "Remis 3x" reaches past its 21 columns.
void ClearMessageLine(Platform& p);
// "? ? ? ?" on the message line: the piece and square typed fit more than one move.
void ShowAmbiguousMove(Platform& p);
// " Datei: " in the prompt field; the cursor stays after it, where the name is typed.
void ShowFileNamePrompt(Platform& p);
// Blanks the prompt field, the number or name typed in it included.
void BlankPromptField(Platform& p);
// Blanks the right-hand panel below the clocks: move list, prompt and messages.
void ClearPanelBelowClocks(Platform& p);
void ClearInputArea(Platform& p, const DisplayState& d);

void Beep(Platform& p, const DisplayState& d);
void ClearScreen(Platform& p);
// Restores the screen for the system: light grey on black, cleared, the text mode (and with it the
// built-in font) set afresh. The caller then ends the program (StopProgram).
void LeaveProgram(Platform& p);
// The cursor to the start of the last row, where the system's prompt follows the program.
void PlaceCursorForSystem(Platform& p);

}  // namespace velmarik
