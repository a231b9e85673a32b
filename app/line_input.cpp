#include "app/line_input.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "display/console.h"
#include "display/layout.h"

namespace velmarik {

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCtrlC = 3;

// One key as ReadChar gives it. A key without a character reads as 0 and its scan code follows; a
// scan code of 0 after it is Ctrl+Break, which is taken here so that both editors can stop on it.
struct LineKey {
    std::uint8_t Char = 0;
    bool Stop = false;
};

LineKey ReadLineKey(Platform& p) {
    LineKey k;
    k.Char = ReadChar(p);
    if (k.Char == kCtrlC) k.Stop = true;
    if (k.Char == 0 && p.Keys.ScanHeld && p.Keys.HeldScan == 0) {
        ReadChar(p);
        k.Stop = true;
    }
    return k;
}

std::uint8_t UpperCase(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}

void CursorLeft(Platform& p, int n) {
    PlaceCursor(p, CursorColumn(p) - n, CursorRow(p));
}

void RubOut(Platform& p) {
    CursorLeft(p, 1);
    WriteChar(p, ' ');
    CursorLeft(p, 1);
}

void ShowNameEnd(Platform& p, int x0, const std::string& name, int width) {
    PlaceCursor(p, x0, CursorRow(p));
    WriteText(p, std::string_view(name).substr(name.size() - ToSize(width)));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void SoundBell(Platform& p) {
    StartTone(p, kBellHertz);
    Wait(p, kBellMs);
    StopTone(p);
}

EntryResult ReadFileName(Platform& p, int width, std::string& name) {
    name.clear();
    if (width < 1) width = 1;
    const int x0 = CursorColumn(p);
    WriteText(p, "", width);
    PlaceCursor(p, x0, CursorRow(p));
    for (;;) {
        const LineKey k = ReadLineKey(p);
        if (k.Stop) return EntryResult::kStopProgram;
        const std::uint8_t c = UpperCase(k.Char);
        if (c == kEnter) return EntryResult::kEntered;
        if (c == 0) {
            if (KeyWaiting(p)) ReadChar(p);  // the scan code of a key without a character
        } else if (c >= 32 && c <= 127) {
            if (static_cast<int>(name.size()) >= kMaxFileName) continue;
            name += static_cast<char>(c);
            if (static_cast<int>(name.size()) < width)
                WriteChar(p, c);
            else
                ShowNameEnd(p, x0, name, width);
        } else if (c == kBackspace && !name.empty()) {
            name.pop_back();
            RubOut(p);
            if (static_cast<int>(name.size()) >= width) ShowNameEnd(p, x0, name, width);
        }
        // Escape and every other control key are dropped.
    }
}

EntryResult EditNumberLine(Platform& p, int maxLength, std::string& line) {
    line.clear();
    for (;;) {
        const LineKey k = ReadLineKey(p);
        if (k.Stop) return EntryResult::kStopProgram;
        const std::uint8_t c = k.Char;
        if (c == kEnter) return EntryResult::kEntered;
        if (c == kEscape) {
            if (KeyWaiting(p)) ReadChar(p);
        } else if (c >= 32 && c <= 127) {
            if (static_cast<int>(line.size()) >= maxLength) continue;
            const std::uint8_t upper = UpperCase(c);
            WriteChar(p, upper);
            line += static_cast<char>(upper);
        } else if (c == kBackspace && !line.empty()) {
            RubOut(p);
            line.pop_back();
        }
        // Anything else, the 0 of a key without a character included, is dropped; that key's scan code
        // then arrives as a key of its own.
    }
}

void RejectNumber(Platform& p, int n) {
    SoundBell(p);
    CursorLeft(p, n);
    WriteText(p, "", n);
    CursorLeft(p, n);
}

bool ConvertNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t number = i;
    int digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    double v = 0.0;
    const char* first = text.data() + number;
    const char* last = text.data() + text.size();
#if defined(__cpp_lib_to_chars)
    auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(v)) return false;
#else
    // A library without floating-point from_chars (the browser build's): its C locale is fixed, so strtod
    // reads the point as the decimal point; the text is checked above and ends at `last`.
    const std::string unsignedText(first, last);
    char* end = nullptr;
    v = std::strtod(unsignedText.c_str(), &end);
    if (end != unsignedText.c_str() + unsignedText.size() || !std::isfinite(v)) return false;
#endif
    value = negative ? -v : v;
    return true;
}

EntryResult ReadNumber(Platform& p, int maxLength, double& value) {
    SetColours(p, PromptField.Background, PromptField.Foreground);
    for (;;) {
        std::string line;
        if (EditNumberLine(p, maxLength, line) == EntryResult::kStopProgram) return EntryResult::kStopProgram;
        if (line.empty()) {
            value = 0.0;
            return EntryResult::kEntered;
        }
        double v = 0.0;
        if (ConvertNumber(line, v) && v > 0.0 && v <= kMaxNumber) {
            value = v;
            return EntryResult::kEntered;
        }
        RejectNumber(p, static_cast<int>(line.size()));
    }
}

}  // namespace velmarik
