// The player's commands: the three that act at once (quit, Multi, AutoPlay), and the command words that
// the main loop carries out in the mode ExecuteCommand.
#pragma once

#include "app/program.h"
#include "input/entry.h"

namespace velmarik {

// Codes of the main command words.
inline constexpr int kCommandMultiMove = 1;
inline constexpr int kCommandAutoPlay = 2;
inline constexpr int kCommandMove = 3;
inline constexpr int kCommandZeit = 4;
inline constexpr int kCommandTakeBack = 5;
inline constexpr int kCommandReplay = 6;
inline constexpr int kCommandBrettdrehe = 7;
inline constexpr int kCommandEdit = 8;
inline constexpr int kCommandNewGame = 9;
inline constexpr int kCommandSpiel = 10;
inline constexpr int kCommandInfo = 11;
inline constexpr int kCommandTon = 12;
inline constexpr int kCommandValue = 13;
inline constexpr int kCommandSel = 14;
inline constexpr int kCommandData = 15;
inline constexpr int kCommandAn = 16;
inline constexpr int kCommandBd = 17;
inline constexpr int kCommandZu = 18;
inline constexpr int kCommandDr = 19;
inline constexpr int kCommandQuit = 20;
// Codes of the position editor's words.
inline constexpr int kEditWhite = 21;
inline constexpr int kEditSchwarz = 22;
inline constexpr int kEditClear = 23;
inline constexpr int kEditLaden = 24;
inline constexpr int kEditAbspeicher = 25;
inline constexpr int kEditQuit = 26;
// Codes of the time dialog's words.
inline constexpr int kTimeNormal = 27;
inline constexpr int kTimeTurnier = 28;
inline constexpr int kTimeAnalyse = 29;
inline constexpr int kTimeQuit = 30;

// Right after a line was read (at the prompt, or by the search): quit, Multi and AutoPlay at once, and a
// line that is no command word handed to the move parser. kStopProgram for Quit.
[[nodiscard]] EntryResult ImmediateCommand(Program& program);
[[nodiscard]] EntryResult ExecuteCommand(Program& program);
[[nodiscard]] EntryResult ShowValues(Program& program);

// Take back one ply; with the move list on screen kept in step ("-") or not ("ZU").
void TakeBackPly(Program& program, bool keepMoveList);
// Replay one ply taken back.
void ReplayPly(Program& program);

}  // namespace velmarik
