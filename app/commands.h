// The player's commands: the three that act at once (quit, Multi, AutoPlay), and the command words that
// the main loop carries out in the mode ExecuteCommand.
#pragma once

#include "app/program.h"
#include "input/entry.h"

namespace velmarik {

// Right after a line was read (at the prompt, or by the search): quit, Multi and AutoPlay at once, and a
// line that is no command word handed to the move parser. kStopProgram for Quit.
[[nodiscard]] EntryResult ImmediateCommand(Program& program);
// A command word, the move or AutoPlay's turn of the program; returns the mode it leads to, or none when
// the program stops.
[[nodiscard]] NextMode ExecuteCommand(Program& program);
[[nodiscard]] EntryResult ShowValues(Program& program);

// Take back one ply; with the move list on screen kept in step ("-") or not ("ZU").
void TakeBackPly(Program& program, bool keepMoveList);
// Replay one ply taken back.
void ReplayPly(Program& program);

}  // namespace velmarik
