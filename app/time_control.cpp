/*
 * Turns the time control, its number and the time a side has used into the allowance for the next
 * search, and lets the player change control and number. AllocateTime reads the clock of the side
 * to move and leaves the result in the search inputs. TimeDialog sets the control before the
 * number is read, then restarts both clocks to suit it, so the next allowance starts from the new
 * values.
 */
#include "app/time_control.h"

#include "app/commands.h"
#include "app/line_input.h"
#include "app/program.h"
#include "display/layout.h"

namespace velmarik {

namespace {

// The number for the chosen control; an empty line keeps the control that was set before.
EntryResult ReadTimeSetting(Platform& p, DisplayState& d, GameState& g, std::string_view prompt,
                            int maxLength, TimeControl old) {
    ShowPrompt(p, d, prompt);
    double value = 0.0;
    if (ReadNumber(p, maxLength, value) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
    // Zero counts as no number: the setting stays, and the control the caller has already switched
    // goes back.
    if (value > 0.0)
        g.TimeSetting = value;
    else
        g.Control = old;
    // The number that was typed stays after the prompt otherwise, and the shorter move prompt that
    // follows does not cover its last digits.
    BlankPromptField(p);
    return EntryResult::kEntered;
}

void SetBothClocks(GameState& g, double seconds) {
    for (ClockRecord& clock : g.Clocks) clock.Seconds = seconds;
}

}  // namespace

double MoveAllowanceFor(TimeControl control, double timeSetting, int plyCount, double usedSeconds) {
    switch (control) {
        case TimeControl::kNormal: {
            const int m = plyCount / 2;
            // The next control after m full moves: 40 up to m = 39, 60 from m = 40, so n - m is at
            // least 1. With 10 seconds a move, m = 25 and 250 seconds used, the result is (380 -
            // 250) / 15, about 8.7 seconds.
            int n = (m + 20) / 20 * 20;
            if (n < 40) n = 40;
            return (0.95 * timeSetting * n - usedSeconds) / (n - m);
        }
        case TimeControl::kTurnier:
            // The setting is in minutes: 30 with 600 seconds used gives 1200 / 60 = 20 seconds.
            return (timeSetting * 60.0 - usedSeconds) / 60.0;
        case TimeControl::kAnalyse:
            break;
    }
    return kUnlimitedAllowance;
}

void AllocateTime(Program& program) {
    ShowPrompt(program.Machine, program.Display, "");
    SearchInputs& search = program.Game.Search;
    search.Thinking = true;
    search.Pondering = false;
    const double used = program.Game.Clocks[program.Pos.GameSide & 1].Seconds;
    search.MoveAllowance =
        MoveAllowanceFor(program.Game.Control, program.Game.TimeSetting, program.Pos.PlyCount, used);
}

EntryResult TimeDialog(Program& program) {
    GameState& game = program.Game;
    const TimeControl old = game.Control;
    ShowTimingCommands(program.Machine);
    if (Prompt(program.Machine, program.Display, program.Input, " Stufe:  ", Menu::kTime) ==
        EntryResult::kStopProgram)
        return EntryResult::kStopProgram;
    const Command code = program.Input.CommandCode;
    // Leaves control, setting and clocks untouched. The range test relies on the three time
    // commands being adjacent in the enumeration.
    if (program.Input.InputLine.empty() || code < Command::kTimeNormal || code > Command::kTimeAnalyse) {
        ShowMainCommands(program.Machine);
        return EntryResult::kEntered;
    }
    if (code == Command::kTimeNormal) {
        game.Control = TimeControl::kNormal;
        if (ReadTimeSetting(program.Machine, program.Display, game, " Zugzeit(Sek): ", 5, old) ==
            EntryResult::kStopProgram)
            return EntryResult::kStopProgram;
        // Both players are taken to have used exactly their nominal time so far.
        const int movesPlayed = program.Pos.PlyCount / 2;
        SetBothClocks(game, movesPlayed * game.TimeSetting);
    } else if (code == Command::kTimeTurnier) {
        game.Control = TimeControl::kTurnier;
        if (ReadTimeSetting(program.Machine, program.Display, game, " Gesamtzeit :  ", 6, old) ==
            EntryResult::kStopProgram)
            return EntryResult::kStopProgram;
        SetBothClocks(game, 0.0);
    } else {
        // No number is read and the clocks stay, as the allowance here depends on neither.
        game.Control = TimeControl::kAnalyse;
        game.SearchLevel = kInitialSearchLevel;
    }
    ShowMainCommands(program.Machine);
    return EntryResult::kEntered;
}

}  // namespace velmarik
