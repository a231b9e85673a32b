// The whole interactive program's state, held once: the machine it runs on and every subsystem's struct.
// Every function of the game takes it by reference, so a test builds a fresh program in one line.
#pragma once

#include "app/game_record.h"
#include "app/game_state.h"
#include "book/book.h"
#include "display/display_state.h"
#include "eval/eval.h"
#include "files/game_log.h"
#include "input/input_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "rules/position.h"
#include "search/search.h"

namespace velmarik {

struct Program {
    Program(Platform& platform, Host& host) : Machine(platform), Frontend(host) {}

    Platform& Machine;  // the screen, keyboard, mouse, speaker and clock the program talks to
    Host& Frontend;     // what shows the screen and feeds the keyboard

    Position Pos{};
    EvalTables Eval{};
    SearchResults Results{};
    DisplayState Display{};
    InputState Input{};
    GameState Game{};
    GameLog Log{};
    BookState Book{};
    GameRecord Record{};  // partie.pgn
};

// The SEL switch lives in both the search's inputs and the display state; this sets both.
inline void SetSelective(GameState& g, DisplayState& d, bool on) {
    g.Search.Selective = on;
    d.Selective = on;
}

}  // namespace velmarik
