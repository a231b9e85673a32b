// The one entry routine for moves and commands: four typed characters (E2E4, no Enter needed), two
// clicks on the board, a word or its first letters with Enter, or an Alt-key; then the matching of the
// entry against the command words by prefix.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/display_state.h"
#include "input/input_state.h"
#include "platform/platform.h"
#include "rules/notation.h"

namespace velmarik {

// Ctrl+C and Ctrl+Break typed into an entry end the program at once: the caller then runs StopProgram.
enum class EntryResult { kEntered, kStopProgram };

// The word lists of the three prompts.
enum class Menu : std::uint8_t { kMain, kTime, kEditor };

// What a matched word means. The numbers are the words' codes of old, kept as they were.
enum class Command : std::uint8_t {
    kNone = 0,  // no word matched
    // The main command words.
    kMultiMove = 1,
    kAutoPlay = 2,
    kMove = 3,
    kZeit = 4,
    kTakeBack = 5,
    kReplay = 6,
    kBrettdrehe = 7,
    kEdit = 8,
    kNewGame = 9,
    kSpiel = 10,
    kInfo = 11,
    kTon = 12,
    kValue = 13,
    kSel = 14,
    kData = 15,
    kAn = 16,
    kBd = 17,
    kZu = 18,
    kDr = 19,
    kQuit = 20,
    // The position editor's words.
    kEditWhite = 21,
    kEditSchwarz = 22,
    kEditClear = 23,
    kEditLaden = 24,
    kEditAbspeicher = 25,
    kEditQuit = 26,
    // The time dialog's words.
    kTimeNormal = 27,
    kTimeTurnier = 28,
    kTimeAnalyse = 29,
    kTimeQuit = 30,
};

struct CommandWord {
    std::string_view Word;
    Menu MenuMode;
    Command Code;
};
// The 30 words in table order: main commands, timing menu, position editor.
extern const std::array<CommandWord, 30> CommandWords;

struct AltKeyLetter {
    std::uint8_t ScanCode;
    char Letter;
};
extern const std::array<AltKeyLetter, 13> AltKeyLetters;

[[nodiscard]] EntryResult ReadEntry(Platform& p, const DisplayState& d, InputState& in, std::string& text);
// ClearInputArea, ReadEntry into InputLine, ClearInputArea.
[[nodiscard]] EntryResult ReadInput(Platform& p, const DisplayState& d, InputState& in);
// Empties InputLine and sets the main menu; reads an entry only when a key is waiting or a mouse button is
// down, so it never waits when the user has done nothing.
[[nodiscard]] EntryResult PollInput(Platform& p, const DisplayState& d, InputState& in);
// Shows the prompt, reads an entry and matches it against the words of the menu.
[[nodiscard]] EntryResult Prompt(Platform& p, DisplayState& d, InputState& in, std::string_view text,
                                 Menu menu);

// The line, upper-cased and not empty, is the beginning of the upper-cased word.
bool MatchesWord(std::string_view line, std::string_view word);
Command MatchMainCommand(InputState& in);
Command MatchTimeCommand(InputState& in);
Command MatchEditCommand(InputState& in);

}  // namespace velmarik
