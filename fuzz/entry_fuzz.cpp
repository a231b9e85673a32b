// Move and command entry fed arbitrary keys and clicks through the scripted host. The input is a first
// byte that picks the entry of each turn (prompt in the main, timing or editor mode, the file name or
// the number field), then steps of one kind byte and its arguments. Every entry ends, stays in its
// limits, matches a word of its own mode, and a move the player entered is legal and is played.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/line_input.h"
#include "app/play_move.h"
#include "app/program.h"
#include "display/display.h"
#include "fuzz/fuzz_support.h"
#include "hosts/headless.h"
#include "input/input.h"
#include "platform/keys.h"
#include "rules/rules.h"

using namespace velmarik;
using velmarik::fuzz::Require;

namespace {

// One step of the script from the bytes at `at`; false when they are used up.
bool AddStep(HeadlessHost& host, const std::uint8_t* data, std::size_t size, std::size_t& at) {
    if (at >= size) return false;
    const std::uint8_t kind = data[at++];
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    switch (kind % 8) {
        case 0:
        case 1:
        case 2: {  // a typed character, Ctrl+C seldom: it ends the program
            std::uint8_t c = next();
            if (c == keys::kCtrlC && (kind & 0x80) == 0) c = 'e';
            host.Key(keys::ScanCodeOf(c), c);
            break;
        }
        case 3:  // a key without a character: cursor and function keys, Alt letters, Ctrl+Break (0)
            host.Key(next(), 0);
            break;
        case 4: {
            const int column = next() % 80 + 1, row = next() % 25 + 1;
            host.Click(column, row);
            break;
        }
        case 5: {
            const int fromColumn = next() % 80 + 1, fromRow = next() % 25 + 1;
            const int toColumn = next() % 80 + 1, toRow = next() % 25 + 1;
            host.Drag(fromColumn, fromRow, toColumn, toRow);
            break;
        }
        case 6:
            if ((kind & 0x10) != 0) {
                const int column = next() % 80 + 1, row = next() % 25 + 1;
                host.Press(column, row);
            } else {
                host.Release();
            }
            break;
        default:
            if ((kind & 0x10) != 0) {
                host.ClockStep(std::int64_t{next()} * 100);
            } else {
                host.Enter();
            }
            break;
    }
    if ((kind & 0x40) != 0) host.WhileBusy();
    return true;
}

void CheckScreen(const Platform& p) {
    const TextScreen& s = p.Screen;
    Require(s.CursorColumn >= 1 && s.CursorColumn <= kScreenColumns && s.CursorRow >= 1 &&
                s.CursorRow <= kScreenRows,
            "the cursor left the screen");
    Require(s.WindowLeft >= 1 && s.WindowLeft <= s.WindowRight && s.WindowRight <= kScreenColumns &&
                s.WindowTop >= 1 && s.WindowTop <= s.WindowBottom && s.WindowBottom <= kScreenRows,
            "the window left the screen");
}

// The timing menu takes typed letters only, but a click on the board still gives its square there.
void CheckCommand(const InputState& in, Menu menu) {
    const std::string& line = in.InputLine;
    Require(line.size() <= 10, "an entry longer than ten characters", line);
    // Code page 437 shows 127 as a glyph of its own: it is typed like any other character.
    for (const char c : line) {
        const int code = static_cast<unsigned char>(c);
        Require(code >= 32 && code <= 127 && !(c >= 'a' && c <= 'z'), "an entry character", line);
    }
    if (in.CommandCode == Command::kNone) return;
    bool found = false;
    for (const CommandWord& w : CommandWords) {
        if (w.Code == in.CommandCode) {
            Require(w.MenuMode == menu && MatchesWord(line, w.Word), "the code names another word", line);
            found = true;
        }
    }
    Require(found, "an unknown command code", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Platform p;
    HeadlessHost host;
    Program program(p, host);
    AttachHost(p, &host);
    SetUpInitialPosition(program.Pos);
    ResetHistory(program.Pos);
    bool full = true;
    DrawBoard(p, program.Display, full);
    DrawPanels(p, program.Display);
    UpdateBoard(p, program.Display, program.Pos);
    StartMouse(p, program.Input);

    const std::uint8_t modes = data[0];
    std::size_t at = 1;
    while (AddStep(host, data, size, at)) {
    }
    // A click lasts until the button is let go, keys and all, as on the PC: so the script ends with it up.
    host.Release();

    for (int turn = 0;; ++turn) {
        const int pick = (modes >> (2 * (turn % 4))) & 3;
        const int entry = turn % 5 == 4 ? (pick & 1) + 3 : pick % 3;
        EntryResult result;
        if (entry == 3) {
            std::string name;
            result = ReadFileName(p, 12, name);
            Require(name.size() <= kMaxFileName, "a file name over its length", name);
        } else if (entry == 4) {
            double value = -1;
            result = ReadNumber(p, 5, value);
            if (result == EntryResult::kEntered)
                Require(value == 0 || (value > 0 && value <= kMaxNumber), "a number out of its range");
        } else {
            const Menu menu = static_cast<Menu>(entry);
            result = Prompt(p, program.Display, program.Input, " Zug:  ", menu);
            if (result == EntryResult::kEntered) CheckCommand(program.Input, menu);
        }
        CheckScreen(p);
        Require(program.Input.MarkedSquare == kNoSquare, "a square stays marked after the entry");
        if (result == EntryResult::kStopProgram) break;
        if (entry != 0) continue;

        if (ParsePlayerMove(program) != PlayerEntry::kMove) continue;
        Require(PlayerMoveLegalNow(program.Game, program.Pos), "an entered move is not legal",
                program.Input.InputLine);
        PlayAndCommitMove(program.Pos, program.Game.PlayerMove);
        Require(BoardAndListsAgree(program.Pos), "board and lists disagree after an entered move");
        UpdateBoard(p, program.Display, program.Pos);
    }
    return 0;
}
