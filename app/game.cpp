/*
 * Takes the program from its log to its exit. RunGame makes the log ready first, StartProgram then
 * draws a first game, and RunMainLoop repeats RunGameMode until a mode names no successor. The
 * modes share one Program object and hand control on through Game.Mode: PlayerTurn reads a line,
 * ExecuteCommand carries it out and ProgramTurn lets the program move. NewGame puts the per-game
 * state back and serves the start as well as later games.
 */
#include "app/game.h"

#include <cstdio>
#include <utility>

#include "app/clocks.h"
#include "app/commands.h"
#include "app/play_move.h"
#include "app/program_turn.h"
#include "app/resume.h"
#include "display/board.h"
#include "display/glyphs.h"
#include "display/layout.h"
#include "input/events.h"
#include "rules/rules.h"

namespace velmarik {

void StartUp(Program& program, const GameOptions& options) {
    StartMouse(program.Machine, program.Input);
    BuildAttackTable();
    program.Game.Search.Multi = false;
    program.Game.AutoPlay = false;
    // A missing or unusable book only means that the program always searches.
    const std::string book =
        options.BookPath.empty() ? FindBookFile(options.ExecutablePath) : options.BookPath;
    if (!book.empty()) OpenBook(program.Book, book);
    if (options.BookSeed) SeedBookRandom(program.Book, *options.BookSeed);
}

void NewGame(Program& program) {
    Platform& p = program.Machine;
    Position& pos = program.Pos;
    GameState& g = program.Game;

    g.InBook = false;
    g.ResumedGameEnded = false;
    g.SearchLevel = kInitialSearchLevel;
    SetUpInitialPosition(pos);
    program.Display.BoardFlipped = false;
    DrawBoard(p, program.Display, g.FullRedraw);
    UpdateBoard(p, program.Display, pos);
    // Cleared once DrawBoard has used it, so that later new games do not repeat the full drawing
    // unless it is set again.
    g.FullRedraw = false;
    ResetHistory(pos);
    // A limit of 0 keeps the game out of the book. The editor leaves it at 0 for a changed
    // position, so it is set again here for each new game.
    program.Book.BookPlyLimit = program.Book.BookAvailable ? kBookPlyLimit : 0;
    MarkInitialPosition(pos);
    ResetClocks(program.Game);
    SetSideToMove(pos, kWhite);
    StartPlyCount(pos, kWhite);
    ClearExpectedReply(program.Game);
    // Until these tables are filled again, ShowValues shows 0 on every square.
    program.Eval.PieceSquare = {};
    g.LastPlayerMove = NullMove;
    program.Results.NodeCount = 0;
    program.Results.SearchStopwatch.Seconds = 0.0;
    DrawPanels(p, program.Display);
    // Comes after the position is complete, because the record is started from it.
    StartGameRecord(program.Record, pos, false);
}

GameMode FirstMode(const GameState& game) {
    return game.AutoPlay ? GameMode::kProgramTurn : GameMode::kAwaitInput;
}

GameMode ModeAfterEntry(const InputState& input) {
    return input.InputLine.empty() ? GameMode::kAwaitInput : GameMode::kExecuteCommand;
}

NextMode PlayerTurn(Program& program) {
    GameState& g = program.Game;
    // ImmediateCommand parses a move only while Thinking is false, so a flag left over from a
    // search would keep the player's move from being read.
    g.Search.Thinking = false;
    g.Search.Pondering = false;
    do {
        if (Prompt(program.Machine, program.Display, program.Input, " Zug:  ", Menu::kMain) ==
            EntryResult::kStopProgram)
            return std::nullopt;
    } while (program.Input.InputLine.empty());
    if (ImmediateCommand(program) == EntryResult::kStopProgram) return std::nullopt;
    return ModeAfterEntry(program.Input);
}

EntryResult RunGameMode(Program& program) {
    NextMode next;
    switch (program.Game.Mode) {
        case GameMode::kAwaitInput:
            next = PlayerTurn(program);
            break;
        case GameMode::kExecuteCommand:
            next = ExecuteCommand(program);
            break;
        case GameMode::kProgramTurn:
            next = ProgramTurn(program);
            break;
    }
    // A missing mode means stop: Game.Mode keeps its old value and the side marker is not redrawn.
    if (!next) return EntryResult::kStopProgram;
    program.Game.Mode = *next;
    ShowSideToMove(program.Machine, program.Pos.SideToMove);
    return EntryResult::kEntered;
}

void WriteGameLogLine(Program& program) {
    const Position& pos = program.Pos;
    const SearchResults& r = program.Results;
    LogLine line;
    line.PlyCount = pos.PlyCount;
    line.LastPlayerMove = program.Game.LastPlayerMove;
    line.ProgramMove = pos.GameHistory[0];
    line.MovedColour = pos.Opponent;  // the side that has just moved
    line.BestScore = r.BestScore;
    line.IterationDepth = r.IterationDepth;
    line.RootMovesSearched = r.RootMovesSearched;
    line.Seconds = r.SearchStopwatch.Seconds;
    // A line that cannot be written is reported; the game goes on and the next line is tried again.
    if (!WriteLogLine(program.Log, line))
        ShowFailure(program.Machine, program.Pos, program.Game, program.Log.Path, program.Log.Error);
}

namespace {

// Returns false in order to stand after an "or": when the call before it fails, the message is
// filled in and the whole expression is still false.
bool LogFailure(const GameLog& log, std::string& error) {
    error = "cannot create the game log: " + log.Error;
    return false;
}

// A game taken up again goes on in the log it was played with, after a separator line.
bool StartGameLogForRun(GameLog& log, std::string& error, bool resuming) {
    return (resuming ? ContinueGameLog(log) : StartGameLog(log)) || LogFailure(log, error);
}

}  // namespace

bool CreateGameLogForRun(GameLog& log, std::string& error) {
    return OpenGameLogForRun(log, error) && StartGameLogForRun(log, error, false);
}

bool OpenGameLogForRun(GameLog& log, std::string& error) {
    return OpenGameLog(log, kGameLogName) || LogFailure(log, error);
}

void StopProgram(Program& program) {
    CloseGameLog(program.Log);
    if (program.Game.QuitRequested) LeaveProgram(program.Machine);
    PlaceCursorForSystem(program.Machine);
}

void StartProgram(Program& program, const GameOptions& options) {
    BuildGlyphs(program.Machine);
    StartUp(program, options);
    program.Game.NodesPerSecond = options.NodesPerSecond;
    // Set before NewGame, which hands it to DrawBoard and then clears it.
    program.Game.FullRedraw = true;
    NewGame(program);
    // A resumed game is laid over the new one just set up, so NewGame has to run first in both
    // cases.
    program.Game.Mode =
        options.Resume != nullptr ? ResumeGame(program, *options.Resume) : FirstMode(program.Game);
    ShowBothClocks(program.Machine, program.Display, program.Game);
}

void RunMainLoop(Program& program) {
    while (RunGameMode(program) == EntryResult::kEntered) {
    }
    StopProgram(program);
}

int RunGame(Platform& platform, Host& host, const GameOptions& options, std::string* startFailure) {
    AttachHost(platform, &host);
    Program program(platform, host);
    // Without its log the program does not start; this is said before anything is drawn.
    std::string error;
    if (options.Log != nullptr) {
        program.Log = std::move(*options.Log);
        *options.Log = GameLog{};  // one owner, so it is closed once
    }
    const bool resuming = options.Resume != nullptr;
    // Three cases meet here. A log handed over and already started is used as it is, one merely
    // opened is started now, and without one it is opened and then started. Starting is tried only
    // if opening succeeded, so error holds the message of the step that failed.
    const bool ready = (options.Log != nullptr || OpenGameLogForRun(program.Log, error)) &&
                       (program.Log.Started || StartGameLogForRun(program.Log, error, resuming));
    if (!ready) {
        CloseGameLog(program.Log);
        if (startFailure != nullptr)
            *startFailure = error;
        else
            std::fprintf(stderr, "velmarik: %s\n", error.c_str());
        return 1;
    }
    StartProgram(program, options);
    RunMainLoop(program);
    return 0;
}

}  // namespace velmarik
