/*
 * Gives PC key codes for keys that arrive without plain text, through a constant table searched by
 * name and a function that turns a character held with Alt or Ctrl into a scan code and character
 * code. Nothing here keeps state, and results that refer to the table stay valid for the whole
 * run.
 */
#include "hosts/key_map.h"

#include <array>

#include "platform/keys.h"
#include "platform/typed_keys.h"

namespace velmarik {

namespace {

constexpr std::array kNamedKeys{
    NamedKey{"Enter", keys::kEnter, 13},   NamedKey{"Backspace", keys::kBackspace, 8},
    NamedKey{"Tab", keys::kTab, 9},        NamedKey{"Escape", keys::kEscape, 27},
    NamedKey{"ArrowUp", keys::kUp, 0},     NamedKey{"ArrowDown", keys::kDown, 0},
    NamedKey{"ArrowLeft", keys::kLeft, 0}, NamedKey{"ArrowRight", keys::kRight, 0},
    NamedKey{"Home", keys::kHome, 0},      NamedKey{"End", keys::kEnd, 0},
    NamedKey{"PageUp", keys::kPageUp, 0},  NamedKey{"PageDown", keys::kPageDown, 0},
    NamedKey{"Insert", keys::kInsert, 0},  NamedKey{"Delete", keys::kDelete, 0},
    NamedKey{"F1", keys::kF1, 0},          NamedKey{"F2", keys::kF2, 0},
    NamedKey{"F3", keys::kF3, 0},          NamedKey{"F4", keys::kF4, 0},
    NamedKey{"F5", keys::kF5, 0},          NamedKey{"F6", keys::kF6, 0},
    NamedKey{"F7", keys::kF7, 0},          NamedKey{"F8", keys::kF8, 0},
    NamedKey{"F9", keys::kF9, 0},          NamedKey{"F10", keys::kF10, 0},
    NamedKey{"F11", keys::kF11, 0},        NamedKey{"F12", keys::kF12, 0},
};

}  // namespace

std::span<const NamedKey> NamedKeys() {
    return kNamedKeys;
}

// The match is exact in case: "Enter" is found, "enter" gives nullptr.
const NamedKey* FindNamedKey(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (k.Name == name) return &k;
    return nullptr;
}

Combination TranslateKeyCombination(int ch, bool ctrl, bool alt, std::uint8_t& scanCode,
                                    std::uint8_t& charCode) {
    if (alt && !ctrl && ch > 0 && ch < 128) {
        scanCode = AltScanCode(ch);
        charCode = 0;
        // A zero scan code means no such key; passed on as a key, the pair 0, 0 would read as
        // Ctrl+Break.
        return scanCode != 0 ? Combination::kKey : Combination::kNothing;
    }
    if (ctrl && !alt && ch >= 'a' && ch <= 'z') {
        scanCode = keys::ScanCodeOf(ch);
        // Control characters count from 1: 'c' gives 99 - 97 + 1 = 3, which is Ctrl+C.
        charCode = static_cast<std::uint8_t>(ch - 'a' + 1);
        return Combination::kKey;
    }
    if (ctrl && ch == '\\') {  // Ctrl+\, the terminal's Ctrl+Break
        scanCode = 0;
        charCode = 0;
        return Combination::kKey;
    }
    // Both outputs are left unwritten here, so the caller must not use them.
    return Combination::kText;
}

}  // namespace velmarik
