// The position editor: pieces typed onto the board, the side to move chosen, the board cleared, and
// positions saved to and loaded from text files. It works on the board cells alone; the piece lists and
// the history follow only when it is left with a possible position.
#pragma once

#include "input/entry.h"

namespace velmarik {

struct BookState;
struct GameState;
struct Position;
struct Program;

// Runs until the user leaves with "Quit"; the caller then redraws the pieces and announces the state.
[[nodiscard]] EntryResult PositionEditor(Program& program);

// The edited position becomes the start of a new history, without book and without an expected reply.
void AcceptEditedPosition(Position& pos, BookState& book, GameState& g);

// "Abspeicher" and "Laden": the name asked for at " Datei: ". A load that opened the file sets changed.
[[nodiscard]] EntryResult SavePosition(Program& program);
[[nodiscard]] EntryResult LoadPosition(Program& program, bool& changed);

}  // namespace velmarik
