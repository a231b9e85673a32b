// The two small line editors for text that is no move or command word: the scrolling file-name field
// and the number field that refuses bad input with the bell. Both read the keyboard only, write at the
// cursor in the current colours, and hand Ctrl+C or Ctrl+Break back as kStopProgram.
#pragma once

#include <string>
#include <string_view>

#include "input/entry.h"
#include "platform/platform.h"

namespace velmarik {

inline constexpr int kMaxFileName = 64;
inline constexpr double kMaxNumber = 99999.0;

// A name of at most 64 characters, upper case, shown in a field of `width` columns that scrolls to
// show its end; may be empty.
[[nodiscard]] EntryResult ReadFileName(Platform& p, int width, std::string& name);

// A number 0 < n <= 99999, or 0 when the line was left empty; bad input is refused and typed again.
[[nodiscard]] EntryResult ReadNumber(Platform& p, int maxLength, double& value);

// One line of at most maxLength characters, upper-cased as typed.
[[nodiscard]] EntryResult EditNumberLine(Platform& p, int maxLength, std::string& line);

// The bell, and the last n columns before the cursor blanked for a new try.
void RejectNumber(Platform& p, int n);

// Decimal text as the number field takes it: optional leading blanks, an optional sign, digits with an
// optional point and fraction (at least one digit), an optional exponent; nothing after it. True with
// the value when the whole text converts to a finite number.
bool ConvertNumber(std::string_view text, double& value);

// The console bell that the number field sounds.
inline constexpr int kBellHertz = 896;
inline constexpr int kBellMs = 120;
void SoundBell(Platform& p);

}  // namespace velmarik
