/*
 * Carries out what the player types, in two steps. ImmediateCommand acts as soon as a line is read
 * and leaves its result in the shared input state: a line still filled means there is more to do,
 * and Entered names a legal move or the program's turn. ExecuteCommand takes Entered ahead of the
 * typed word, does the work and returns the next mode, or an empty value when the program has to
 * stop. TakeBackPly and ReplayPly step through GameHistory by way of Ply.
 */
#include "app/commands.h"

#include <cmath>

#include "app/clocks.h"
#include "app/editor.h"
#include "app/game.h"
#include "app/game_record.h"
#include "app/play_move.h"
#include "app/time_control.h"
#include "display/board.h"
#include "display/layout.h"
#include "display/move_list.h"
#include "rules/rules.h"
#include "rules/san.h"

namespace velmarik {

namespace {

void ToggleSwitch(bool& flag) {
    flag = !flag;
}

void RedrawBoard(Program& program) {
    DrawBoard(program.Machine, program.Display, program.Game.FullRedraw);
    UpdateBoard(program.Machine, program.Display, program.Pos);
}

// "Move": the player's move, unless Multi, answered by the program. Typed by hand the word may name a
// move parsed for another position, so it is played only when it is legal here and now.
GameMode CarryOutMove(Program& program) {
    if (!PlayerMoveLegalNow(program.Game, program.Pos)) return GameMode::kAwaitInput;
    // ReplayPly makes the move it finds in the history without testing its legality, so moves
    // taken back must be gone before a different move is played.
    DiscardRedoMoves(program.Pos);
    PlayPlayerMove(program);
    CommitMove(program.Pos);
    return program.Game.Search.Multi ? GameMode::kAwaitInput : GameMode::kProgramTurn;
}

// A new game as the command N starts it.
void StartNextGame(Program& program) {
    HideMousePointer(program.Machine);
    NewGame(program);
    ShowMousePointer(program.Machine);
    ShowBothClocks(program.Machine, program.Display, program.Game);
}

}  // namespace

EntryResult ImmediateCommand(Program& program) {
    InputState& in = program.Input;
    GameState& g = program.Game;
    EntryResult result = EntryResult::kEntered;
    switch (in.CommandCode) {
        case Command::kQuit:
            g.QuitRequested = true;
            result = EntryResult::kStopProgram;
            break;
        case Command::kMultiMove:
            ToggleSwitch(g.Search.Multi);
            // With the line empty, ModeAfterEntry asks the player again; left filled, it would
            // send the word on to ExecuteCommand.
            in.InputLine.clear();
            break;
        case Command::kAutoPlay:
            // Multi keeps the program from answering a move, which does not go with AutoPlay. The
            // line stays filled, and that is what brings ExecuteCommand to the kSpiel set below.
            g.Search.Multi = false;
            ToggleSwitch(g.AutoPlay);
            in.Entered = Command::kSpiel;  // the program moves next, also when AutoPlay was just switched off
            break;
        case Command::kNone:
            // A line that starts with a digit, such as 4, is dropped at once. One that starts with
            // E is tried as a move, except during thinking, when it is left as it stands.
            if (in.InputLine.empty() || in.InputLine[0] < 'A' || in.InputLine[0] > 'Z') {
                in.InputLine.clear();
            } else if (!g.Search.Thinking) {
                // The new game comes first, because the move has to be read against its initial
                // position and not the final one of the resumed game.
                if (g.ResumedGameEnded) StartNextGame(program);
                switch (ParsePlayerMove(program)) {
                    case PlayerEntry::kMove:
                        in.Entered = Command::kMove;
                        break;
                    case PlayerEntry::kRejected:
                        in.InputLine.clear();
                        break;
                    case PlayerEntry::kNoMove:  // the main loop finds no command in it
                        break;
                }
            }
            break;
        default:
            break;
    }
    ClearInputArea(program.Machine, program.Display);
    return result;
}

void TakeBackPly(Program& program, bool keepMoveList) {
    Position& pos = program.Pos;
    Platform& p = program.Machine;
    if (pos.PlyCount <= 0 || pos.GameHistory[pos.Ply].Piece == 0) return;
    // Unlisted while the count and the side still stand as they did after the move: with PlyCount
    // 3 and Black to move, it is ply 2, a move by White.
    if (keepMoveList) UnlistMove(p, pos.PlyCount - 1, OtherColour(pos.GameSide));
    TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    program.Game.ResumedGameEnded = false;  // the game goes on from here
    ClearExpectedReply(program.Game);
    UpdateBoard(p, program.Display, pos);
    AnnounceGameState(program.Machine, program.Pos, program.Game);
    RecordTakeBack(program);  // after the announcement, which would blank the record's failure
}

void ReplayPly(Program& program) {
    Position& pos = program.Pos;
    // The move to replay lies one slot above Ply: at -2 it is in slot -1, while at -1 or higher
    // there is none. An empty slot, Piece 0, ends the replay too.
    if (pos.Ply >= -1 || pos.GameHistory[pos.Ply + 1].Piece == 0) return;
    // Worked out before MakeMove, since algebraic notation depends on the position the move is
    // played from.
    std::string san = ToSan(pos, pos.GameHistory[pos.Ply + 1]);
    MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
    ClearExpectedReply(program.Game);
    UpdateBoard(program.Machine, program.Display, pos);
    AnnounceGameState(program.Machine, program.Pos, program.Game);
    RecordMove(program, std::move(san));
}

EntryResult ShowValues(Program& program) {
    Platform& p = program.Machine;
    InputState& in = program.Input;
    Colour colour = kWhite;
    PieceKind kind = kNone;
    bool shown = false;
    // Colour and kind outlive a pass, so an empty line switches between the board and the last
    // table: WK shows White's king values, Enter brings the pieces back, a second Enter shows the
    // values again.
    for (;;) {
        if (Prompt(p, program.Display, in, "", Menu::kMain) == EntryResult::kStopProgram)
            return EntryResult::kStopProgram;
        const std::string& line = in.InputLine;
        if (in.CommandCode == Command::kQuit || (line.empty() && shown)) {
            RedrawBoard(program);
            shown = false;
            if (!line.empty()) break;
            continue;
        }
        if (line.size() == 1) continue;
        if (line.size() >= 2) {
            kind = KindOfLetter(line[1]);
            if (line[0] == 'W') colour = kWhite;
            if (line[0] == 'S') colour = kBlack;
        }
        if (kind == kNone) {
            // No table is named: the board shows no values.
            if (shown) RedrawBoard(program);
            shown = false;
            continue;
        }
        for (const Square s : AllSquares) {
            const int value = program.Eval.PieceSquare[colour][kind][s];
            // The stored values are scaled so that 256 shows as 100, and rounded to the nearest
            // integer: 64 shows as 25, -3 as -1.
            ShowSquareValue(p, program.Display, s, static_cast<int>(std::lround(value / 2.56)));
        }
        shown = true;
    }
    in.InputLine.clear();
    // The Quit that ended the loop was meant for this display, so it must not remain in the shared
    // input as a request to stop the program.
    in.CommandCode = Command::kNone;
    UpdateBoard(p, program.Display, program.Pos);
    ShowMainCommands(p);
    return EntryResult::kEntered;
}

NextMode ExecuteCommand(Program& program) {
    Platform& p = program.Machine;
    InputState& in = program.Input;
    GameState& g = program.Game;
    DisplayState& d = program.Display;

    // A legal move, or AutoPlay's turn of the program, as ImmediateCommand left them; else the typed word.
    if (in.Entered != Command::kNone) {
        in.CommandCode = in.Entered;
    } else {
        MatchMainCommand(in);
    }
    GameMode next = GameMode::kAwaitInput;
    switch (in.CommandCode) {
        case Command::kMove:
            next = CarryOutMove(program);
            break;
        case Command::kZeit: {
            const EntryResult result = TimeDialog(program);
            in.CommandCode = Command::kNone;
            if (result == EntryResult::kStopProgram) return std::nullopt;
            break;
        }
        case Command::kTakeBack:
            TakeBackPly(program, true);
            break;
        case Command::kZu:
            TakeBackPly(program, false);
            break;
        case Command::kReplay:
            ReplayPly(program);
            break;
        case Command::kBrettdrehe:
        case Command::kBd:
            ToggleSwitch(d.BoardFlipped);
            RedrawBoard(program);
            break;
        case Command::kEdit: {
            const EntryResult result = PositionEditor(program);
            // The editor reads its own commands into the same Input, so its last code is cleared
            // on return.
            in.CommandCode = Command::kNone;
            if (result == EntryResult::kStopProgram) return std::nullopt;
            UpdateBoard(p, d, program.Pos);
            AnnounceGameState(program.Machine, program.Pos, program.Game);
            break;
        }
        case Command::kNewGame:
            StartNextGame(program);
            next = FirstMode(g);
            break;
        case Command::kSpiel:
            if (g.ResumedGameEnded) StartNextGame(program);
            next = GameMode::kProgramTurn;
            break;
        case Command::kInfo:
            ToggleSwitch(d.InfoOff);
            if (d.InfoOff) DrawPanels(p, d);
            break;
        case Command::kTon:
            ToggleSwitch(d.SoundOff);
            break;
        case Command::kValue: {
            if (ShowValues(program) == EntryResult::kStopProgram) return std::nullopt;
            UpdateBoard(p, d, program.Pos);
            AnnounceGameState(program.Machine, program.Pos, program.Game);
            break;
        }
        case Command::kSel:
            SetSelective(g, d, !d.Selective);
            ShowSelectiveDigit(p, d);
            break;
        case Command::kAn:
            NewGame(program);
            ShowBothClocks(program.Machine, program.Display, program.Game);
            next = FirstMode(g);
            break;
        case Command::kDr:
            ToggleSwitch(d.PrinterOn);
            break;
        default:  // Data, and a line that is no command: nothing
            break;
    }
    return next;
}

}  // namespace velmarik
