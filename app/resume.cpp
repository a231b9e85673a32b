#include "app/resume.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/clocks.h"
#include "app/game_record.h"
#include "app/play_move.h"
#include "display/board.h"
#include "display/layout.h"
#include "display/move_list.h"
#include "files/pgn.h"
#include "rules/fen.h"
#include "rules/rules.h"
#include "rules/san.h"

namespace velmarik {

namespace {

// The tags the record writes from its own fields; the game's other tags go on as they were.
bool IsRecordTag(const std::string& name) {
    for (const char* own :
         {"Event", "Site", "Date", "Round", "White", "Black", "Result", "TimeControl", "SetUp", "FEN"})
        if (name == own) return true;
    return false;
}

// A whole number of at most nine digits: the largest settings of the time dialog in seconds take eight.
bool WholeNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The players as the tags name them: the program's side, the player's, or a name of another program's
// game, which stays.
void TakePlayers(GameRecord& r, GameState& g, const PgnGameCheck& game) {
    ByColour<bool> ours{}, theirs{};
    for (const Colour s : {kWhite, kBlack}) {
        const std::string name = PgnTagValue(game, s == kWhite ? "White" : "Black");
        ours[s] = name == kPgnProgram;
        theirs[s] = name == kPgnPlayer;
        r.ProgramPlayed[s] = ours[s];
        r.PlayerPlayed[s] = theirs[s];
        r.KeptNames[s] = ours[s] || theirs[s] ? std::string() : name;
    }
    // Both sides the player's: the moves were all entered, so the program answers none.
    g.Search.Multi = theirs[kWhite] && theirs[kBlack];
}

}  // namespace

bool TimeControlOfTag(const std::string& tag, TimeControl& control, double& setting) {
    if (tag == "-") {
        control = TimeControl::kAnalyse;
        setting = 0;
        return true;
    }
    int first = 0;
    const std::size_t slash = tag.find('/');
    const std::size_t colon = tag.find(':');
    if (slash == 2 && tag.starts_with("40/") && colon != std::string::npos &&
        WholeNumber(std::string_view(tag).substr(3, colon - 3), first) && first > 0) {
        const double perMove = first / 40.0;
        // What the program writes for that setting, and nothing else.
        if (PgnAveragePerMove(perMove) != tag) return false;
        control = TimeControl::kNormal;
        setting = perMove;
        return true;
    }
    if (WholeNumber(tag, first) && first > 0) {
        control = TimeControl::kTurnier;
        setting = first / 60.0;
        return true;
    }
    return false;
}

GameMode ResumeGame(Program& program, const PgnGameToResume& resumed) {
    Platform& p = program.Machine;
    Position& pos = program.Pos;
    GameState& g = program.Game;
    const PgnGameCheck& game = resumed.Game;
    assert(game.Error.empty() && game.Moves.size() == game.Clocks.size());

    const std::string fen = PgnTagValue(game, "FEN");
    if (!fen.empty()) {
        std::string error;
        [[maybe_unused]] const bool set = SetFromFen(pos, fen, error);
        assert(set);
        program.Book.BookPlyLimit = 0;  // the book knows games from the initial position only
    }
    TimeControl control = g.Control;
    double setting = g.TimeSetting;
    const std::string timeControl = PgnTagValue(game, "TimeControl");
    if (TimeControlOfTag(timeControl, control, setting)) {
        g.Control = control;
        g.TimeSetting = setting;
        if (control == TimeControl::kAnalyse) g.SearchLevel = kInitialSearchLevel;
    }

    // The record: the game's own tags, and its place in the file, so that the next write replaces it.
    PgnGameStart start;
    start.StartFen = fen;
    start.Date = PgnTagValue(game, "Date");
    if (start.Date.empty()) start.Date = PgnDate(std::time(nullptr));
    start.Site = PgnTagValue(game, "Site");
    if (start.Site.empty()) start.Site = "?";
    PgnRecord& pgn = program.Record.Pgn;
    StartPgnGame(pgn, start);
    pgn.Path = resumed.Path;
    for (const char* tag : {"Event", "Round"}) {
        const std::string value = PgnTagValue(game, tag);
        if (!value.empty()) (tag[0] == 'E' ? pgn.Event : pgn.Round) = value;
    }
    for (const auto& [name, value] : game.Tags)
        if (!IsRecordTag(name)) pgn.OtherTags.emplace_back(name, value);
    ContinuePgnGame(pgn, resumed.Text, game.Begin, game.End);
    TakePlayers(program.Record, g, game);
    // A time control of another program's stays in the record while the setting is the one it gave.
    program.Record.KeptTimeControl = TimeControlOfTag(timeControl, control, setting) ? "" : timeControl;
    program.Record.KeptControl = g.Control;
    program.Record.KeptSetting = g.TimeSetting;

    // The moves, as PlayMove makes them: listed, made, kept in the history; the clock each side had.
    for (std::size_t i = 0; i < game.Moves.size(); ++i) {
        const Move& m = game.Moves[i];
        std::string san = ToSan(pos, m);
        ListAndPrintMove(p, program.Display, pos.PlyCount, m);
        PlayAndCommitMove(pos, m);
        AddPgnMove(pgn, std::move(san), game.Clocks[i]);
        if (game.Clocks[i]) g.Clocks[pos.Opponent].Seconds = std::floor(*game.Clocks[i]);
    }
    SetPgnResult(pgn, game.Result);
    UpdateBoard(p, program.Display, pos);
    ShowSideToMove(p, pos.SideToMove);
    ClearExpectedReply(program.Game);
    AnnounceGameState(program.Machine, program.Pos, program.Game);

    g.ResumedGameEnded = game.Result != "*";
    // The clock of the side to move runs from now, as after any move; a game ended keeps both still.
    if (!game.Moves.empty() && !g.ResumedGameEnded) SwitchClock(p, program.Display, g, pos.GameSide);
    const ByColour<bool>& played = program.Record.ProgramPlayed;
    const bool programsTurn = played[pos.GameSide] && !played[OtherColour(pos.GameSide)];
    return programsTurn && !g.ResumedGameEnded ? GameMode::kProgramTurn : GameMode::kAwaitInput;
}

}  // namespace velmarik
