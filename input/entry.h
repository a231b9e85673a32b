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

struct CommandWord {
    std::string_view Word;
    int MenuMode;
    int Code;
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
// Empties InputLine and sets MenuMode 0; reads an entry only when a key is waiting or a mouse button is
// down, so it never waits when the user has done nothing.
[[nodiscard]] EntryResult PollInput(Platform& p, const DisplayState& d, InputState& in);
// Shows the prompt, reads an entry and matches it against the words of the mode (0, 1 or 2).
[[nodiscard]] EntryResult Prompt(Platform& p, DisplayState& d, InputState& in, std::string_view text,
                                 int mode);

// The line, upper-cased and not empty, is the beginning of the upper-cased word.
bool MatchesWord(std::string_view line, std::string_view word);
int MatchMainCommand(InputState& in);
int MatchTimeCommand(InputState& in);
int MatchEditCommand(InputState& in);

}  // namespace velmarik
