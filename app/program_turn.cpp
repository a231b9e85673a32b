#include "app/program_turn.h"

#include "app/commands.h"
#include "app/game.h"
#include "app/game_hooks.h"
#include "app/play_move.h"
#include "app/time_control.h"
#include "display/info.h"
#include "display/layout.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// Each step names the step after it in `step` and returns kProgramTurn while the turn goes on, the mode
// the main loop goes on in once it is over, or none when the program stops.
enum class Step { kThink, kPlay, kPonder };

void Search(Program& program) {
    GameHooks hooks(program);
    SearchBestMove(program.Pos, program.Eval, program.Results, program.Game.Search, hooks,
                   program.Game.SearchLevel);
}

// A read error switches the book off; the player learns why, after the move that the program then
// searched, so that its announcement does not wipe the message; and the game goes on.
void ReportBookError(Program& program) {
    if (program.Book.Error.empty()) return;
    ShowFailure(program.Machine, program.Pos, program.Game, program.Book.Path, program.Book.Error);
    program.Book.Error.clear();
}

// At the game level: a book move for the position, in the search results as a search would leave its
// move. False when the book has none to offer, or only one that cannot be played: then the program
// searches.
bool TakeBookMove(BookState& book, Position& pos, SearchResults& r) {
    FindBookPosition(book, pos);
    if (book.BookPosition <= 0) return false;
    const Move move = ChooseBookMove(book, pos);
    if (move.Piece == 0) return false;
    r.BestLine[0] = move;
    r.BestLine[1] = NullMove;
    r.BestScore = 0;
    r.IterationDepth = 0;
    r.RootMovesSearched = 0;
    r.NodeCount = 0;
    return true;
}

NextMode ThinkStep(Program& program, Step& step) {
    Position& pos = program.Pos;
    AllocateTime(program);
    DiscardRedoMoves(pos);
    if (TakeBookMove(program.Book, pos, program.Results)) {
        EnterSearchRoot(pos);
        ShowBookMark(program.Machine, program.Display);
        program.Game.InBook = true;
        if (program.Game.AutoPlay) {
            // The only chance to stop AutoPlay, or to quit, while the program plays from the book.
            EntryResult result = PollInput(program.Machine, program.Display, program.Input);
            if (result == EntryResult::kEntered && !program.Input.InputLine.empty()) {
                MatchMainCommand(program.Input);
                result = ImmediateCommand(program);
            }
            if (result == EntryResult::kStopProgram) {
                BackToGameLevel(pos);
                return std::nullopt;
            }
        }
    } else {
        EnterSearchRoot(pos);
        program.Game.InBook = false;
        Search(program);
        if (program.Game.Stopping) {
            BackToGameLevel(pos);
            return std::nullopt;
        }
    }
    BackToGameLevel(pos);
    step = Step::kPlay;
    return GameMode::kProgramTurn;
}

GameMode PlayStep(Program& program, Step& step) {
    Position& pos = program.Pos;
    GameState& g = program.Game;
    const SearchLine& best = program.Results.BestLine;

    const Move& move = StageNextMove(pos, best[0]);
    // The expected continuation ends at the first empty move of the line.
    bool ended = best[0].Piece == 0;
    for (int i = 1; i <= kExpectedLineLength; ++i) {
        ended = ended || best[i].Piece == 0;
        g.ExpectedLine[i - 1] = ended ? NullMove : best[i];
    }
    g.AnnouncedScore = program.Results.BestScore;

    if (move.Piece == 0) {  // no legal move: mate or stalemate was announced already
        g.ExpectedReply() = NullMove;
        if (!g.AutoPlay) return GameMode::kAwaitInput;
        NewGame(program);
        step = Step::kThink;
        return GameMode::kProgramTurn;
    }

    NoteMover(program.Record, pos, true);
    PlayMove(program, move);
    CommitMove(pos);
    ReportBookError(program);
    WriteGameLogLine(program);
    g.LastPlayerMove = NullMove;

    if (g.AutoPlay) {
        if (RepetitionCount(pos) >= 3 || program.Results.BestScore <= kAutoPlayResignScore) NewGame(program);
        step = Step::kThink;
    } else {
        step = Step::kPonder;
    }
    return GameMode::kProgramTurn;
}

NextMode PonderStep(Program& program, Step& step) {
    Position& pos = program.Pos;
    GameState& g = program.Game;
    if (g.ExpectedReply().Piece == 0 || g.Search.Multi) return GameMode::kAwaitInput;
    ShowPrompt(program.Machine, program.Display, " Zug:  ");
    g.Search.Thinking = false;
    g.Search.Pondering = true;
    // A line left from an earlier search must not be carried out as the player's.
    program.Input.InputLine.clear();

    PlayAndCommitMove(pos, g.ExpectedReply());
    DiscardRedoMoves(pos);
    EnterSearchRoot(pos);

    Search(program);

    BackToGameLevel(pos);
    g.Search.Pondering = false;
    if (g.Search.Thinking) {  // the player played the expected reply: the search was the real one
        step = Step::kPlay;
        return GameMode::kProgramTurn;
    }
    // The guess is taken back, and dropped from the moves to replay, so "+" cannot bring it back.
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    DiscardRedoMoves(pos);
    if (g.Stopping) return std::nullopt;
    return ModeAfterEntry(program.Input);
}

}  // namespace

NextMode ProgramTurn(Program& program) {
    Step step = Step::kThink;
    for (;;) {
        NextMode next;
        switch (step) {
            case Step::kThink:
                next = ThinkStep(program, step);
                break;
            case Step::kPlay:
                next = PlayStep(program, step);
                break;
            case Step::kPonder:
                next = PonderStep(program, step);
                break;
        }
        if (!next || program.Game.Stopping) return std::nullopt;
        ShowSideToMove(program.Machine, program.Pos.SideToMove);
        if (*next != GameMode::kProgramTurn) return next;
    }
}

}  // namespace velmarik
