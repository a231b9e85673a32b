// PC keyboard scan codes, as the BIOS keyboard service reports them, for hosts that turn the keys of
// the operating system into (scan code, character) pairs. Letters are placed as on a German keyboard,
// whose Alt combinations the program's shortcuts are made for (Alt+Z is scan code 21, Alt+- is 53).
#pragma once

#include <cstdint>

namespace velmarik::keys {

inline constexpr std::uint8_t kEscape = 1;
inline constexpr std::uint8_t kBackspace = 14;
inline constexpr std::uint8_t kTab = 15;
inline constexpr std::uint8_t kEnter = 28;
inline constexpr std::uint8_t kSpace = 57;
// The function keys: F1..F10 are 59..68, F11 and F12 (of the enhanced keyboard) 133 and 134.
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF6 = 64;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
// With a shift key the BIOS reports other codes: F1..F10 from these on, F11 and F12 from the F11 ones.
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kAltF11 = 139;

// The code the BIOS reports for function key F`number` (1-12) with the shift keys held; Alt counts
// before Ctrl, and Ctrl before Shift.
constexpr std::uint8_t FunctionKey(int number, bool shift, bool ctrl, bool alt) {
    if (number <= 10) {
        const int f = number - 1;
        return static_cast<std::uint8_t>(alt     ? kAltF1 + f
                                         : ctrl  ? kCtrlF1 + f
                                         : shift ? kShiftF1 + f
                                                 : kF1 + f);
    }
    const int f = number - 11;
    return static_cast<std::uint8_t>(alt     ? kAltF11 + f
                                     : ctrl  ? kCtrlF11 + f
                                     : shift ? kShiftF11 + f
                                             : kF11 + f);
}
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;

inline constexpr std::uint8_t kCtrlC = 3;  // the character of Ctrl+C; its scan code is that of C

// The scan code of the key that carries this character (letters either case, digits, + and -, and
// the control characters of Enter, Backspace, Tab and Escape); 0 for other characters.
constexpr std::uint8_t ScanCodeOf(int ch) {
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    switch (ch) {
        case 'Q':
            return 16;
        case 'W':
            return 17;
        case 'E':
            return 18;
        case 'R':
            return 19;
        case 'T':
            return 20;
        case 'Z':
            return 21;
        case 'U':
            return 22;
        case 'I':
            return 23;
        case 'O':
            return 24;
        case 'P':
            return 25;
        case '+':
            return 27;
        case 'A':
            return 30;
        case 'S':
            return 31;
        case 'D':
            return 32;
        case 'F':
            return 33;
        case 'G':
            return 34;
        case 'H':
            return 35;
        case 'J':
            return 36;
        case 'K':
            return 37;
        case 'L':
            return 38;
        case 'Y':
            return 44;
        case 'X':
            return 45;
        case 'C':
            return 46;
        case 'V':
            return 47;
        case 'B':
            return 48;
        case 'N':
            return 49;
        case 'M':
            return 50;
        case '-':
            return 53;
        case '1':
            return 2;
        case '2':
            return 3;
        case '3':
            return 4;
        case '4':
            return 5;
        case '5':
            return 6;
        case '6':
            return 7;
        case '7':
            return 8;
        case '8':
            return 9;
        case '9':
            return 10;
        case '0':
            return 11;
        case ' ':
            return kSpace;
        case 13:
            return kEnter;
        case 8:
            return kBackspace;
        case 9:
            return kTab;
        case 27:
            return kEscape;
        case 3:
            return 46;
        default:
            return 0;
    }
}

}  // namespace velmarik::keys
