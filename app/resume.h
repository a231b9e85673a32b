// Taking up a game from partie.pgn (or another PGN file) where it stood: the game on the board as if it had
// been played here, and its record going on in the same game of the file.
#pragma once

#include "app/program.h"
#include "files/pgn_reader.h"

namespace velmarik {

// After the first new game of the run: the game's start (the initial position or its FEN), its moves into
// the history and the move list, the clocks from each side's last %clk, the time setting from its
// TimeControl where that is one the program writes, who played which side from the White and Black tags.
// A game with a result is shown at its end, and the next move entry starts a new game. The game was read
// and replayed by ReadGameToResume, so every move is legal here. Returns the mode it goes on in: the
// program's turn when it plays the side to move of a game still open, else the player's.
[[nodiscard]] GameMode ResumeGame(Program& program, const PgnGameToResume& resumed);

// The time setting a TimeControl tag names, when it is one the program writes ("40/400:20/200", "1800",
// "-"); false for any other.
bool TimeControlOfTag(const std::string& tag, TimeControl& control, double& setting);

}  // namespace velmarik
