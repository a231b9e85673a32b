// The keys that carry no text (Enter, the arrows, F1-F12 ...) and the PC keys they give, in one table for
// the hosts that get named keys from their system: the window (SDL) and the browser (the DOM's key names,
// which are the names here). Keys with text come as text (platform/typed_keys.h), Alt and Ctrl combinations
// through TranslateKeyCombination.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velmarik {

struct NamedKey {
    std::string_view Name;  // as KeyboardEvent.key names it
    std::uint8_t ScanCode, CharCode;
};

std::span<const NamedKey> NamedKeys();
// The row of this name, or nullptr.
const NamedKey* FindNamedKey(std::string_view name);

// What a character key pressed with Alt or Ctrl gives (`ch` its character without Shift, as the layout
// gives it): a PC key (scanCode, charCode), nothing at all (Alt with a character that has no Alt key:
// neither a key nor its text), or the key's text as without the modifier. Alt with Ctrl is no Alt
// combination: that is how AltGr comes, with which a German keyboard types @ and \.
enum class Combination : std::uint8_t { kKey, kNothing, kText };
Combination TranslateKeyCombination(int ch, bool ctrl, bool alt, std::uint8_t& scanCode,
                                    std::uint8_t& charCode);

}  // namespace velmarik
