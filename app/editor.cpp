#include "app/editor.h"

#include <string>
#include <string_view>

#include "app/line_input.h"
#include "app/program.h"
#include "display/board.h"
#include "display/console.h"
#include "display/layout.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

constexpr int kCodeWhite = 21;
constexpr int kCodeSchwarz = 22;
constexpr int kCodeClear = 23;
constexpr int kCodeLaden = 24;
constexpr int kCodeAbspeicher = 25;
constexpr int kCodeQuit = 26;

constexpr int kFieldWidth = 21;     // of the prompt and the message field
constexpr int kMessageWidth = 28;   // from the message's column to the panel's edge
constexpr int kFileNameWidth = 12;  // the scrolling name field
constexpr int kFailureWaitMs = 1500;
constexpr int kMaxPiecesPerColour = 16;

void ForgetExpectedReply(GameState& game) {
    game.ExpectedReply() = NullMove;
    game.AnnouncedScore = 0;
}

void SetSide(Program& program, int side) {
    Position& pos = program.Pos;
    pos.GameSide = pos.SideToMove = static_cast<std::uint8_t>(side);
    pos.Opponent = static_cast<std::uint8_t>(side ^ 1);
    ShowSideToMove(program.Machine, side);
}

// KE1 puts a king of the current colour on e1; a character that is no piece letter empties the square.
void PlacePiece(Program& program, const std::string& line) {
    if (line.size() != 3) return;
    const int square = SquareFromText(line[1], line[2]);
    if (square < 0) return;
    std::size_t kind = std::string_view(PieceLetters).find(line[0]);
    if (kind == std::string_view::npos) kind = 0;
    PutPiece(program.Pos, static_cast<int>(kind), program.Pos.GameSide, square);
}

// One king and at most 16 pieces of each colour: only then can the piece lists hold the position.
bool PiecesFitTheLists(const Position& pos) {
    int pieces[2] = {0, 0}, kings[2] = {0, 0};
    for (int square = 0; square < 120; ++square) {
        if (!OnBoard(square)) continue;
        const BoardCell& cell = pos.Board[static_cast<std::size_t>(square)];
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
bool TryToLeave(Program& program, bool changed) {
    if (!changed) return true;
    if (!PiecesFitTheLists(program.Pos)) return false;
    AcceptEditedPosition(program);
    const Position& pos = program.Pos;
    return !AttackedBySideToMove(pos, pos.PieceList[pos.Opponent & 1][0].Square);
}

}  // namespace

void AcceptEditedPosition(Program& program) {
    ResetHistory(program.Pos);
    RebuildPieceLists(program.Pos);
    ForgetExpectedReply(program.Game);
}

EntryResult SavePosition(Program&) {
    return EntryResult::kEntered;
}

EntryResult LoadPosition(Program&, bool&) {
    return EntryResult::kEntered;
}

EntryResult PositionEditor(Program& program) {
    Platform& p = program.Machine;
    bool done = false, changed = false;
    ShowEditorCommands(p);
    while (!done) {
        UpdateBoard(p, program.Display, program.Pos);
        do {
            if (Prompt(p, program.Display, program.Input, " ", 2) == EntryResult::kStopProgram)
                return EntryResult::kStopProgram;
        } while (program.Input.InputLine.empty());
        switch (program.Input.CommandCode) {
            case kCodeQuit:
                done = TryToLeave(program, changed);
                break;
            case kCodeWhite:
            case kCodeSchwarz:
                SetSide(program, program.Input.CommandCode == kCodeWhite ? kWhite : kBlack);
                changed = true;
                break;
            case kCodeClear:
                ClearBoard(program.Pos);
                changed = true;
                break;
            case kCodeLaden:
                if (LoadPosition(program, changed) == EntryResult::kStopProgram)
                    return EntryResult::kStopProgram;
                break;
            case kCodeAbspeicher:
                if (SavePosition(program) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
                break;
            default:
                PlacePiece(program, program.Input.InputLine);
                changed = true;
                break;
        }
    }
    // The right-hand panel below the clocks is blanked: move list, prompt and messages.
    SetColours(p, 7, 0);
    for (int row = 7; row <= 18; ++row) {
        PlaceCursor(p, 44, row);
        WriteText(p, "", 35);
    }
    program.Pos.PlyCount = program.Game.Search.ClockSide == kWhite ? 0 : 1;
    ShowMainCommands(p);
    return EntryResult::kEntered;
}

}  // namespace velmarik
