#include "hosts/terminal_input.h"

#include <array>

#include "platform/keys.h"
#include "platform/typed_keys.h"

namespace velmarik {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 32;
constexpr int kKittyPause = 57362;  // the Pause key in the kitty keyboard protocol  // longer than any report
                                    // a terminal sends unasked

struct NumberedKey {
    int Number;
    std::uint8_t ScanCode;
};

// CSI number ~ (VT220 and xterm editing and function keys; rxvt's Home and End as 7 and 8).
constexpr std::array<NumberedKey, 20> kTildeKeys{
    {{1, keys::kHome},     {2, keys::kInsert}, {3, keys::kDelete}, {4, keys::kEnd},  {5, keys::kPageUp},
     {6, keys::kPageDown}, {7, keys::kHome},   {8, keys::kEnd},    {11, keys::kF1},  {12, keys::kF2},
     {13, keys::kF3},      {14, keys::kF4},    {15, keys::kF5},    {17, keys::kF6},  {18, keys::kF7},
     {19, keys::kF8},      {20, keys::kF9},    {21, keys::kF10},   {23, keys::kF11}, {24, keys::kF12}}};

struct FinalKey {
    char Final;
    std::uint8_t ScanCode;
    std::uint8_t CharCode;
};

// CSI [params] final: cursor keys, Home and End, the keypad's centre, F1-F4 with modifiers, Shift+Tab.
constexpr std::array<FinalKey, 12> kCsiKeys{{{'A', keys::kUp, 0},
                                             {'B', keys::kDown, 0},
                                             {'C', keys::kRight, 0},
                                             {'D', keys::kLeft, 0},
                                             {'H', keys::kHome, 0},
                                             {'F', keys::kEnd, 0},
                                             {'E', 76, 0},
                                             {'P', keys::kF1, 0},
                                             {'Q', keys::kF2, 0},
                                             {'R', keys::kF3, 0},
                                             {'S', keys::kF4, 0},
                                             {'Z', keys::kTab, 0}}};

// SS3 final: the same keys in the terminal's application mode, and the keypad in its application mode.
constexpr std::array<FinalKey, 29> kSs3Keys{
    {{'A', keys::kUp, 0},   {'B', keys::kDown, 0}, {'C', keys::kRight, 0}, {'D', keys::kLeft, 0},
     {'H', keys::kHome, 0}, {'F', keys::kEnd, 0},  {'E', 76, 0},           {'P', keys::kF1, 0},
     {'Q', keys::kF2, 0},   {'R', keys::kF3, 0},   {'S', keys::kF4, 0},    {'M', keys::kEnter, 13},
     {'j', 55, '*'},        {'k', 78, '+'},        {'l', 83, ','},         {'m', 74, '-'},
     {'n', 83, '.'},        {'o', 53, '/'},        {'p', 82, '0'},         {'q', 79, '1'},
     {'r', 80, '2'},        {'s', 81, '3'},        {'t', 75, '4'},         {'u', 76, '5'},
     {'v', 77, '6'},        {'w', 71, '7'},        {'x', 72, '8'},         {'y', 73, '9'},
     {'X', 13, '='}}};

// The Linux console's F1-F5: ESC [ [ A .. E.
constexpr std::array<std::uint8_t, 5> kConsoleFunctionKeys{keys::kF1, keys::kF2, keys::kF3, keys::kF4,
                                                           keys::kF5};

TerminalEvent Key(std::uint8_t scanCode, std::uint8_t charCode) {
    TerminalEvent e;
    e.Kind = TerminalEvent::Type::kKey;
    e.ScanCode = scanCode;
    e.CharCode = charCode;
    return e;
}

TerminalEvent KeyOf(const std::optional<KeyPress>& key) {
    return key ? Key(key->ScanCode, key->CharCode) : TerminalEvent{};
}

TerminalEvent AltKey(int ch) {
    std::uint8_t scan = AltScanCode(ch);
    return scan != 0 ? Key(scan, 0) : TerminalEvent{};
}

// A character typed on its own (or reported by CSI u): control characters as the keys that give them.
TerminalEvent CharKey(char32_t ch) {
    return KeyOf(CharacterKey(ch));
}

// A key with modifiers (CSI code ; mods u, or CSI 27 ; mods ; code ~): mods - 1 has 2 for Alt, 4 for Ctrl.
TerminalEvent ModifiedKey(int code, int mods) {
    int m = mods > 0 ? mods - 1 : 0;
    if (code < 0 || code > 0x10FFFF) return {};
    if ((m & 2) != 0 && code >= 0x20 && code < 0x7F) return AltKey(code);
    if ((m & 4) != 0 && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')))
        return CharKey(static_cast<char32_t>(code & 0x1F));
    if ((m & 4) != 0 && code == '\\') return CharKey(28);
    if (code == kKittyPause) return (m & 4) != 0 ? Key(0, 0) : TerminalEvent{};  // Ctrl+Pause is Ctrl+Break
    return CharKey(static_cast<char32_t>(code));
}

TerminalEvent Mouse(int column, int row, int button, bool pressed) {
    TerminalEvent e;
    if (column < 1 || row < 1) return e;
    e.Kind = TerminalEvent::Type::kMouse;
    e.Column = column;
    e.Row = row;
    e.Button = button;
    e.Pressed = pressed;
    return e;
}

// The button byte of the X10 and urxvt encodings (without its offset of 32).
TerminalEvent LegacyMouse(int b, int column, int row) {
    if ((b & 64) != 0 || (b & 128) != 0) return {};  // wheel and extra buttons
    int button = b & 3;
    if (button == 3) return (b & 32) != 0 ? TerminalEvent{} : Mouse(column, row, -1, false);
    return Mouse(column, row, button, true);
}

TerminalEvent SgrMouse(int b, int column, int row, bool release) {
    if ((b & 64) != 0 || (b & 128) != 0) return {};
    int button = b & 3;
    if (button == 3) return {};  // motion without a button
    return Mouse(column, row, button, !release);
}

constexpr bool IsDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// ESC [ ... : returns the bytes taken, 0 when unfinished and more may come.
std::size_t DecodeCsi(Bytes b, bool more, TerminalEvent& e) {
    const std::size_t n = b.size();
    std::size_t i = 2;
    if (n <= i) return more ? 0 : n;
    if (b[i] == 'M') {  // X10 mouse: three raw bytes follow
        if (n < 6) return more ? 0 : n;
        e = LegacyMouse(b[3] - 32, b[4] - 32, b[5] - 32);
        return 6;
    }
    if (b[i] == '[') {  // the Linux console's function keys
        if (n < 4) return more ? 0 : n;
        if (b[3] >= 'A' && b[3] <= 'E') e = Key(kConsoleFunctionKeys[b[3] - 'A'], 0);
        return 4;
    }
    std::uint8_t marker = 0;
    if (b[i] >= '<' && b[i] <= '?') marker = b[i++];
    Indexed<int, 4> params{};
    int count = 0;
    bool any = false;
    for (; i < n; ++i) {
        std::uint8_t c = b[i];
        if (IsDigit(c)) {
            if (count < static_cast<int>(params.size()) && params[count] < 100000)
                params[count] = params[count] * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            ++count;
            any = true;
        } else if (c >= 0x20 && c <= 0x2F) {
            // intermediate bytes: no key of ours has them
        } else if (c >= 0x40 && c <= 0x7E) {
            break;
        } else {
            return i;  // not a sequence after all: drop what was read, decode the rest anew
        }
        if (i + 1 >= kMaxSequence) return i + 1;
    }
    if (i >= n) return more ? 0 : n;
    const char final = static_cast<char>(b[i]);
    const std::size_t taken = i + 1;
    const int args = any ? count + 1 : 0;
    if (marker == '<') {
        if ((final == 'M' || final == 'm') && args >= 3)
            e = SgrMouse(params[0], params[1], params[2], final == 'm');
        return taken;
    }
    if (marker != 0) return taken;
    if (final == '~') {
        if (params[0] == 27 && args >= 3) {
            e = ModifiedKey(params[2], params[1]);
            return taken;
        }
        for (const NumberedKey& k : kTildeKeys)
            if (k.Number == params[0]) e = Key(k.ScanCode, 0);
        return taken;  // 200 and 201 (paste markers) and others: nothing
    }
    if (final == 'u') {
        if (args >= 1) e = ModifiedKey(params[0], args >= 2 ? params[1] : 1);
        return taken;
    }
    if (final == 'M' && args >= 3) {  // urxvt mouse
        e = LegacyMouse(params[0] - 32, params[1], params[2]);
        return taken;
    }
    for (const FinalKey& k : kCsiKeys)
        if (k.Final == final) e = Key(k.ScanCode, k.CharCode);
    return taken;  // focus reports (I, O), window reports (t) and the unknown: nothing
}

std::size_t DecodeSs3(Bytes b, bool more, TerminalEvent& e) {
    const std::size_t n = b.size();
    std::size_t i = 2;
    if (n <= i) {
        if (more) return 0;
        e = AltKey('O');
        return n;
    }
    while (i < n && IsDigit(b[i]) && i < kMaxSequence) ++i;  // modifiers
    if (i >= n) return more ? 0 : n;
    for (const FinalKey& k : kSs3Keys)
        if (k.Final == static_cast<char>(b[i])) e = Key(k.ScanCode, k.CharCode);
    return i + 1;
}

}  // namespace

std::size_t DecodeTerminalInput(Bytes b, bool more, TerminalEvent& e) {
    e = TerminalEvent{};
    const std::size_t n = b.size();
    if (n == 0) return 0;
    const std::uint8_t c = b[0];
    if (c == kEsc) {
        if (n == 1) {
            if (more) return 0;
            e = Key(keys::kEscape, 27);
            return 1;
        }
        const std::uint8_t next = b[1];
        if (next == '[') return DecodeCsi(b, more, e);
        if (next == 'O') return DecodeSs3(b, more, e);
        if (next >= 0x20 && next < 0x7F) {
            e = AltKey(next);
            return 2;
        }
        e = Key(keys::kEscape, 27);  // Esc, then whatever follows on its own
        return 1;
    }
    if (c < 0x80) {
        e = CharKey(c);
        return 1;
    }
    const int length = Utf8Length(c);
    if (length > 0) {
        std::size_t have = 1;
        while (have < n && have < ToSize(length) && (b[have] & 0xC0) == 0x80) ++have;
        if (have == ToSize(length)) {
            char32_t cp = 0;
            DecodeUtf8(b.first(have), cp);
            e = KeyOf(TextKey(cp));
            return have;
        }
        if (have == n && more) return 0;
        if (have == n && have > 1) return have;  // cut off and never completed: dropped
    }
    // Not UTF-8: a terminal that sends Meta as the eighth bit.
    const int plain = c & 0x7F;
    if (plain >= 0x20 && plain < 0x7F) e = AltKey(plain);
    return 1;
}

}  // namespace velmarik
