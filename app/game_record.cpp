#include "app/game_record.h"

#include <ctime>

#include "app/clocks.h"
#include "app/play_move.h"
#include "app/program.h"
#include "rules/fen.h"

namespace velmarik {

namespace {

std::string TimeControlTag(const GameState& g, const GameRecord& r) {
    if (!r.KeptTimeControl.empty() && g.Control == r.KeptControl && g.TimeSetting == r.KeptSetting)
        return r.KeptTimeControl;
    switch (g.Control) {
        case TimeControl::kNormal:
            return PgnAveragePerMove(g.TimeSetting);
        case TimeControl::kTurnier:
            return PgnWholeGame(g.TimeSetting * 60.0);
        case TimeControl::kAnalyse:
            break;
    }
    return "-";
}

// "Velmarik" for a side the program has played, "Player" for the other; both the same in AutoPlay and
// Multi.
const char* NameOf(const GameRecord& r, const GameState& g, Colour side) {
    const Colour other = OtherColour(side);
    if (!r.KeptNames[side].empty()) return r.KeptNames[side].c_str();
    if (g.AutoPlay || r.ProgramPlayed[side]) return kPgnProgram;
    if (g.Search.Multi || r.PlayerPlayed[side]) return kPgnPlayer;
    if (r.ProgramPlayed[other]) return kPgnPlayer;
    return r.PlayerPlayed[other] ? kPgnProgram : kPgnPlayer;
}

void Flush(Program& program) {
    PgnRecord& pgn = program.Record.Pgn;
    pgn.White = NameOf(program.Record, program.Game, kWhite);
    pgn.Black = NameOf(program.Record, program.Game, kBlack);
    pgn.TimeControl = TimeControlTag(program.Game, program.Record);
    const std::string before = pgn.Error;
    // A failure is shown once, not over every announcement while it lasts. The announcement before has
    // blanked the whole line, so nothing of an earlier failure is left to blank here.
    if (!FlushPgnRecord(pgn) && pgn.Error != before)
        ShowFailure(program.Machine, program.Pos, program.Game, pgn.Path, pgn.Error);
}

}  // namespace

void StartGameRecord(GameRecord& r, const Position& pos, bool fromBoard) {
    r.ProgramPlayed = {};
    r.PlayerPlayed = {};
    r.KeptNames = {};
    r.KeptTimeControl.clear();
    r.Pgn.Path = kPgnName;  // a game resumed from another file went on there; the new ones go here
    PgnGameStart start;
    start.StartFen = fromBoard ? ToFen(pos) : std::string();
    start.Date = PgnDate(std::time(nullptr));
    StartPgnGame(r.Pgn, start);
}

void NoteMover(GameRecord& r, const Position& pos, bool byProgram) {
    (byProgram ? r.ProgramPlayed : r.PlayerPlayed)[pos.SideToMove] = true;
}

void RecordMove(Program& program, std::string san) {
    // The side that has just moved: its clock, still running until the switch that follows, is the one
    // the move carries.
    AddPgnMove(program.Record.Pgn, std::move(san),
               ClockSecondsNow(program.Machine, program.Game, program.Pos.Opponent));
    SetPgnResult(program.Record.Pgn, PgnResultOf(program.Pos));
    Flush(program);
}

void RecordTakeBack(Program& program) {
    TakeBackPgnMove(program.Record.Pgn);
    // The position taken back to may itself be drawn, as the announcement after it says.
    SetPgnResult(program.Record.Pgn, PgnResultOf(program.Pos));
    Flush(program);
}

}  // namespace velmarik
