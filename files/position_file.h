// The position file: a text file with the side to move, the side the program plays and one line per
// piece ("WK E1"), written by the editor's save and read, leniently, by its load.
#pragma once

#include <string>

#include "rules/position.h"

namespace velmarik {

// Writes "WHITE to play"/"BLACK to play", "WHITE=Program" when the board is flipped (else
// "BLACK=Program") and the pieces from a1 to h8, lines ended CR LF. The name is resolved regardless of case.
// False when the file cannot be created or written; `error` then names the file and the fault, and no
// half-written file is left behind.
bool WritePositionFile(const Position& pos, bool boardFlipped, const std::string& name, std::string& error);

enum class ReadPositionResult {
    kOk,         // the whole file was read
    kNotOpened,  // no such regular file: the position is untouched
    kRefused,    // the board was cleared; the content stopped at a line that is no piece, or had no pieces
    kIoError,    // the board was cleared; reading failed part way
};

// ClearBoard, then the side to move (GameSide, SideToMove, Opponent) from line 1, BoardFlipped set when
// line 2 begins with "W" (never cleared), and one PutPiece per piece line. Blanks and tabs are ignored and
// letters may be of either case; lines end CR LF or LF, a Ctrl-Z ends the text, only the first 80
// characters of a line count, and lines of blanks only are skipped after the header. A line 1 of blanks
// only names no side and is refused; a piece line that names no square or no piece letter stops the
// reading, as an invalid square does, and the pieces read so far stay. The piece lists are left to the
// caller. `error` is set for every result but kOk.
ReadPositionResult ReadPositionFile(Position& pos, bool& boardFlipped, const std::string& name,
                                    std::string& error);

}  // namespace velmarik
