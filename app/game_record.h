// The game's PGN record in partie.pgn: told of every move played, taken back or replayed, started afresh
// by a new game and by a position the editor leaves, and written through after each change.
#pragma once

#include <array>
#include <string>

#include "app/game_state.h"
#include "files/pgn.h"
#include "rules/position.h"

namespace velmarik {

struct Program;

struct GameRecord {
    PgnRecord Pgn{};
    // Who has moved for each colour in this game, for the White and Black tags.
    ByColour<bool> ProgramPlayed{};
    ByColour<bool> PlayerPlayed{};
    // A game taken up from the file keeps what it said that the program would not: the players' names of
    // another program's game, and a TimeControl tag that is none of ours while the setting is unchanged.
    ByColour<std::string> KeptNames{};
    std::string KeptTimeControl;
    TimeControl KeptControl = TimeControl::kNormal;
    double KeptSetting = 0.0;
};

// A new record: from the initial position, or (fromBoard) from the position now on the board.
void StartGameRecord(GameRecord& r, const Position& pos, bool fromBoard);
// Who is about to move for the side to move: the program (PlayStep) or the player.
void NoteMover(GameRecord& r, const Position& pos, bool byProgram);
// After the move was made: it goes into the record with the result the position now shows, and the
// file is brought up to date.
void RecordMove(Program& program, std::string san);
// After a move was taken back.
void RecordTakeBack(Program& program);

}  // namespace velmarik
