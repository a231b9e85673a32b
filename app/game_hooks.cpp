#include "app/game_hooks.h"

#include "app/clocks.h"
#include "app/commands.h"
#include "app/editor.h"
#include "app/play_move.h"
#include "app/time_control.h"
#include "display/info.h"
#include "display/layout.h"
#include "input/entry.h"

namespace velmarik {

namespace {

// The host refills the key queue this often, so that the search sees a key soon after it was pressed.
constexpr std::uint64_t kServiceInterval = 256;

}  // namespace

int MainCommandOf(const std::string& line) {
    for (const CommandWord& w : CommandWords)
        if (w.MenuMode == 0 && MatchesWord(line, w.Word)) return w.Code;
    return 0;
}

GameHooks::GameHooks(Program& program) : program_(program) {
    InputWaiting = &program.Machine.InputWaiting;
    NodeInterval = kServiceInterval;
}

bool GameHooks::PollInput() {
    if (!program_.Game.Stopping && velmarik::PollInput(program_.Machine, program_.Display, program_.Input) ==
                                       EntryResult::kStopProgram) {
        program_.Game.Stopping = true;
        program_.Input.InputLine.clear();
    }
    return program_.Game.Stopping;
}

SearchEntry GameHooks::Entry() {
    const std::string& line = program_.Input.InputLine;
    SearchEntry entry;
    entry.Empty = line.empty();
    // Matched afresh: ImmediateCommand may have replaced the line ("Move", "Spiel").
    const int code = MainCommandOf(line);
    entry.IsMove = code == kCommandMove;
    entry.PlayBestNow = code == kCommandSpiel;
    entry.PlayerMove = program_.Game.PlayerMove;
    return entry;
}

void GameHooks::ClearInputLine() {
    program_.Input.InputLine.clear();
}

void GameHooks::MatchMainCommand() {
    velmarik::MatchMainCommand(program_.Input);
}

void GameHooks::ImmediateCommand() {
    if (velmarik::ImmediateCommand(program_) == EntryResult::kStopProgram) {
        program_.Game.Stopping = true;
        program_.Input.InputLine.clear();
    }
}

void GameHooks::PlayPlayerMove() {
    velmarik::PlayPlayerMove(program_);
}

void GameHooks::AllocateTime() {
    velmarik::AllocateTime(program_);
}

void GameHooks::ShowSideToMove(Colour side) {
    velmarik::ShowSideToMove(program_.Machine, side);
}

bool GameHooks::AtNodeInterval(std::uint64_t) {
    ServiceHost(program_.Machine);
    return program_.Game.Stopping;
}

ClockTime GameHooks::ReadClock() {
    return ClockNow(program_.Machine);
}

void GameHooks::ShowNodes(std::uint64_t nodes, double seconds) {
    velmarik::ShowNodes(program_.Machine, nodes, seconds);
}

void GameHooks::ShowSearchTime(double seconds) {
    velmarik::ShowSearchTime(program_.Machine, program_.Display, seconds);
}

void GameHooks::ShowSecondTime(double seconds) {
    velmarik::ShowSecondTime(program_.Machine, program_.Display, seconds);
}

void GameHooks::ShowProgress(int depth, int current, int total, const Move& rootMove) {
    velmarik::ShowProgress(program_.Machine, program_.Display, depth, current, total, rootMove);
}

void GameHooks::ShowLine(const SearchLine& line, int score) {
    velmarik::ShowLine(program_.Machine, program_.Display, line, score);
}

void GameHooks::ClearInputArea() {
    velmarik::ClearInputArea(program_.Machine, program_.Display);
}

void GameHooks::SwitchClock(Colour side) {
    velmarik::SwitchClock(program_, side);
}

}  // namespace velmarik
