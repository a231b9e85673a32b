#include "app/editor.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/game_record.h"
#include "app/line_input.h"
#include "app/play_move.h"
#include "app/program.h"
#include "display/board.h"
#include "display/layout.h"
#include "files/paths.h"
#include "files/position_file.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

constexpr int kFailureWaitMs = 1500;
constexpr int kMaxPiecesPerColour = 16;

// What went wrong with a file stays on the message line until the editor is left. The line is short, so
// a long name is shown by its last component.
void ShowFileMessage(Platform& p, const std::string& typed, std::string text) {
    if (text.size() > kMessageWidth && text.starts_with(typed)) {
        const std::size_t slash = typed.find_last_of('/');
        if (slash != std::string::npos) text.erase(0, slash + 1);
    }
    ClearMessageLine(p);
    ShowMessage(p, FileMessage(std::move(text)));
}

// The name typed at " Datei: "; the prompt and the name disappear once one was typed.
EntryResult AskFileName(Platform& p, std::string& typed) {
    ClearMessageLine(p);
    ShowFileNamePrompt(p);
    if (ReadFileName(p, kFileNameWidth, typed) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
    if (!typed.empty()) BlankPromptField(p);
    return EntryResult::kEntered;
}

// The same file, or for one not yet made (the printer's, the game record before the first move) the
// same name, whatever its case, as typed names are.
bool IsProgramFile(const std::string& path, const std::string& own) {
    if (own.empty()) return false;
    if (IsSameFile(path, own)) return true;
    std::error_code ignored;
    auto folded = [&ignored](const std::string& name) {
        std::string text = std::filesystem::absolute(name, ignored).lexically_normal().string();
        for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    return folded(path) == folded(ResolvePath(own));
}

// The game log, the book, the game record and the printer are the program's own files: a position must
// not be written over them, and reading one as a position would only clear the board.
bool RefuseProgramFile(Program& program, const std::string& typed) {
    const std::string path = ResolvePath(typed);
    std::string what;
    if (IsProgramFile(path, program.Log.Path))
        what = ": Partieprotokoll";
    else if (IsProgramFile(path, program.Book.Path) || IsProgramFile(path, std::string(kBookFileName)))
        what =
            ": Er\x94"
            "ffnungsbuch";
    else if (IsProgramFile(path, program.Record.Pgn.Path))
        what = ": Partien (PGN)";
    else if (IsProgramFile(path, program.Machine.Printer.Path))
        what = ": Drucker";
    if (what.empty()) return false;
    ShowFileMessage(program.Machine, typed, typed + what);
    return true;
}

void SetSide(Platform& p, Position& pos, Colour side) {
    SetSideToMove(pos, side);
    ShowSideToMove(p, side);
}

// KE1 puts a king of the current colour on e1; a character that is no piece letter empties the square.
void PlacePiece(Position& pos, const std::string& line) {
    if (line.size() != 3) return;
    const int square = SquareFromText(line[1], line[2]);
    if (square < 0) return;
    PutPiece(pos, KindOfLetter(line[0]), pos.GameSide, ToSquare(square));
}

// One king and at most 16 pieces of each colour: only then can the piece lists hold the position.
bool PiecesFitTheLists(const Position& pos) {
    int pieces[2] = {0, 0}, kings[2] = {0, 0};
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind == 0) continue;
        const int colour = cell.Colour & 1;
        ++pieces[colour];
        if (cell.Kind == kKing) ++kings[colour];
    }
    for (int colour = 0; colour < 2; ++colour)
        if (pieces[colour] > kMaxPiecesPerColour || kings[colour] != 1) return false;
    return true;
}

// Leaving is allowed unchanged, or with a possible position whose side not to move is not in check.
bool TryToLeave(Position& pos, BookState& book, GameState& g, bool changed) {
    if (!changed) return true;
    if (!PiecesFitTheLists(pos)) return false;
    AcceptEditedPosition(pos, book, g);
    return !AttackedBySideToMove(pos, KingSquare(pos, pos.Opponent));
}

}  // namespace

void AcceptEditedPosition(Position& pos, BookState& book, GameState& g) {
    ResetHistory(pos);
    RebuildPieceLists(pos);
    book.BookPlyLimit = 0;
    ClearExpectedReply(g);
}

EntryResult SavePosition(Program& program) {
    std::string typed;
    if (AskFileName(program.Machine, typed) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
    std::string error;
    if (typed.empty() || RefuseProgramFile(program, typed)) {
        Wait(program.Machine, kFailureWaitMs);
    } else if (!WritePositionFile(program.Pos, program.Display.BoardFlipped, typed, error)) {
        ShowFileMessage(program.Machine, typed, error);
        Wait(program.Machine, kFailureWaitMs);
    }
    ShowEditorCommands(program.Machine);
    return EntryResult::kEntered;
}

EntryResult LoadPosition(Program& program, bool& changed) {
    std::string typed;
    if (AskFileName(program.Machine, typed) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
    if (!typed.empty() && !RefuseProgramFile(program, typed)) {
        std::string error;
        const ReadPositionResult result =
            ReadPositionFile(program.Pos, program.Display.BoardFlipped, typed, error);
        if (result != ReadPositionResult::kNotOpened) {
            // The board was cleared: whatever the file held, the position has changed.
            changed = true;
            if (program.Display.BoardFlipped) {
                DrawBoard(program.Machine, program.Display, program.Game.FullRedraw);
                UpdateBoard(program.Machine, program.Display, program.Pos);
            }
            ShowSideToMove(program.Machine, program.Pos.SideToMove);
        }
        if (result != ReadPositionResult::kOk) ShowFileMessage(program.Machine, typed, error);
    }
    ShowEditorCommands(program.Machine);
    return EntryResult::kEntered;
}

EntryResult PositionEditor(Program& program) {
    Platform& p = program.Machine;
    bool done = false, changed = false;
    ShowEditorCommands(p);
    while (!done) {
        UpdateBoard(p, program.Display, program.Pos);
        do {
            if (Prompt(p, program.Display, program.Input, " ", Menu::kEditor) == EntryResult::kStopProgram)
                return EntryResult::kStopProgram;
        } while (program.Input.InputLine.empty());
        switch (program.Input.CommandCode) {
            case Command::kEditQuit:
                done = TryToLeave(program.Pos, program.Book, program.Game, changed);
                break;
            case Command::kEditWhite:
            case Command::kEditSchwarz:
                SetSide(p, program.Pos, program.Input.CommandCode == Command::kEditWhite ? kWhite : kBlack);
                changed = true;
                break;
            case Command::kEditClear:
                ClearBoard(program.Pos);
                changed = true;
                break;
            case Command::kEditLaden:
                if (LoadPosition(program, changed) == EntryResult::kStopProgram)
                    return EntryResult::kStopProgram;
                break;
            case Command::kEditAbspeicher:
                if (SavePosition(program) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
                break;
            default:
                PlacePiece(program.Pos, program.Input.InputLine);
                changed = true;
                break;
        }
    }
    ClearPanelBelowClocks(p);
    StartPlyCount(program.Pos, program.Game.Search.ClockSide);
    // A position changed here starts a game record of its own, from the position as the game now sees it.
    if (changed) StartGameRecord(program.Record, program.Pos, true);
    ShowMainCommands(p);
    return EntryResult::kEntered;
}

}  // namespace velmarik
