// The PC keys that characters give, for every host that gets text from its system: the terminal's bytes,
// the window's and the page's text input, the Windows console's characters. A character is the key that
// bears it on a German keyboard (whose Alt combinations the program's shortcuts are made for), its
// character code the byte of code page 437 that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/platform.h"

namespace velmarik {

// The scan code that Alt with this character gives: the key that bears it on a German keyboard, whatever
// keyboard sent it (Alt+Z 21, Alt++ 27, Alt+- 53), digits as the BIOS reports Alt+1 .. Alt+0 (120-129);
// 0 for characters without an Alt key.
std::uint8_t AltScanCode(int ch);

// The key that gives this character when it is typed on its own (control characters as the keys that
// give them); none for a character that code page 437 has not.
std::optional<KeyPress> CharacterKey(char32_t ch);

// A terminal that sends Meta as the eighth bit in a UTF-8 locale (xterm's default) sends Alt+B as the
// character U+00E2: the Alt key of a character from U+00A0 to U+00FF whose lower seven bits name one.
// The letters and signs of a German keyboard (ä, Ö, °, µ ...) stay what they are. None otherwise.
std::optional<KeyPress> EightBitMetaKey(char32_t ch);

// A character of typed text, as every host reads it: the Alt key that EightBitMetaKey makes of it, else
// the key that CharacterKey gives.
std::optional<KeyPress> TextKey(char32_t ch);

// The length of the UTF-8 sequence that this lead byte starts, 0 when it starts none (a continuation
// byte, an overlong lead, a lead past U+10FFFF).
int Utf8Length(std::uint8_t lead);

// The first character of UTF-8 `bytes` into `ch`, and how many bytes it took: 0 for no bytes, 1 (with no
// character, `ch` = 0) for a byte that starts no complete, well-formed character.
std::size_t DecodeUtf8(std::span<const std::uint8_t> bytes, char32_t& ch);

}  // namespace velmarik
