/*
 * Turns text and numbers into coloured cells inside a window of the text screen. The cursor and
 * the window's edges are stored in screen coordinates; PlaceCursor, CursorColumn and CursorRow
 * convert to and from the window's own. Numbers are first made into text, and all written text
 * passes through PutChar, which stores a cell in the current attribute, moves the cursor and lets
 * NewLine scroll at the bottom. Colours must therefore be set before writing, clearing or
 * scrolling.
 */
#include "display/console.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/index.h"

namespace velmarik {

namespace {

Cell Blank(const Platform& p) {
    return Cell{' ', p.Screen.Attribute};
}

// Copies from the top down, so each row is read before it is overwritten. NewLine passes the
// window's top row, DeleteLine the cursor's; if that is the bottom row, nothing is copied and the
// row is only blanked.
void ScrollUp(Platform& p, int top) {
    TextScreen& s = p.Screen;
    for (int row = top; row < s.WindowBottom; ++row)
        for (int c = s.WindowLeft; c <= s.WindowRight; ++c) s.At(c, row) = s.At(c, row + 1);
    for (int c = s.WindowLeft; c <= s.WindowRight; ++c) s.At(c, s.WindowBottom) = Blank(p);
}

void NewLine(Platform& p) {
    TextScreen& s = p.Screen;
    s.CursorColumn = s.WindowLeft;
    if (s.CursorRow < s.WindowBottom) {
        ++s.CursorRow;
    } else {
        ScrollUp(p, s.WindowTop);
    }
}

void PutChar(Platform& p, std::uint8_t ch) {
    TextScreen& s = p.Screen;
    s.At(s.CursorColumn, s.CursorRow) = Cell{ch, s.Attribute};
    // The line changes as soon as the last column is filled, not at the next character. Writing
    // the window's bottom right cell therefore scrolls it at once.
    if (++s.CursorColumn > s.WindowRight) NewLine(p);
}

// A negative count writes nothing; WriteText relies on this when the text is longer than the
// width.
void PutBlanks(Platform& p, int count) {
    for (int i = 0; i < count; ++i) PutChar(p, ' ');
}

}  // namespace

void SetWindow(Platform& p, int left, int top, int right, int bottom) {
    // A rectangle off the screen or turned inside out changes neither window nor cursor. An
    // accepted one also sends the cursor to its top left cell, but leaves the cells as they are.
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right || top > bottom)
        return;
    TextScreen& s = p.Screen;
    s.WindowLeft = left;
    s.WindowTop = top;
    s.WindowRight = right;
    s.WindowBottom = bottom;
    s.CursorColumn = left;
    s.CursorRow = top;
}

void PlaceCursor(Platform& p, int column, int row) {
    TextScreen& s = p.Screen;
    int x = s.WindowLeft + column - 1, y = s.WindowTop + row - 1;
    // Refusing outside positions keeps the cursor inside the window, which PutChar takes for
    // granted when it stores a cell. In a window starting at column 10, column 3 is screen column
    // 12.
    if (column < 1 || row < 1 || x > s.WindowRight || y > s.WindowBottom) return;
    s.CursorColumn = x;
    s.CursorRow = y;
}

int CursorColumn(const Platform& p) {
    return p.Screen.CursorColumn - p.Screen.WindowLeft + 1;
}
int CursorRow(const Platform& p) {
    return p.Screen.CursorRow - p.Screen.WindowTop + 1;
}

void SetForeground(Platform& p, int colour) {
    // The attribute holds the background in bits 4-6 and the foreground in bits 0-3: background 1
    // with foreground 15 is 1Fh. The masks here and in SetBackground keep the other colour, and
    // both setters leave bit 7 clear where they find it clear; this one also clears it.
    p.Screen.Attribute = static_cast<std::uint8_t>((p.Screen.Attribute & 0x70) | (colour & 15));
}

void SetBackground(Platform& p, int colour) {
    p.Screen.Attribute = static_cast<std::uint8_t>((p.Screen.Attribute & 0x0F) | (colour & 7) << 4);
}

void SetColours(Platform& p, int background, int foreground) {
    SetBackground(p, background);
    SetForeground(p, foreground);
}

void DimForeground(Platform& p) {
    p.Screen.Attribute = static_cast<std::uint8_t>(p.Screen.Attribute & ~0x08);
}

void ClearWindow(Platform& p) {
    TextScreen& s = p.Screen;
    for (int row = s.WindowTop; row <= s.WindowBottom; ++row)
        for (int c = s.WindowLeft; c <= s.WindowRight; ++c) s.At(c, row) = Blank(p);
    s.CursorColumn = s.WindowLeft;
    s.CursorRow = s.WindowTop;
}

void InsertLine(Platform& p) {
    TextScreen& s = p.Screen;
    // Runs from the bottom up, the reverse of ScrollUp, so that no row is overwritten before it is
    // copied. The window's last row is lost, and the cursor stays on the new blank row.
    for (int row = s.WindowBottom; row > s.CursorRow; --row)
        for (int c = s.WindowLeft; c <= s.WindowRight; ++c) s.At(c, row) = s.At(c, row - 1);
    for (int c = s.WindowLeft; c <= s.WindowRight; ++c) s.At(c, s.CursorRow) = Blank(p);
}

void DeleteLine(Platform& p) {
    ScrollUp(p, p.Screen.CursorRow);
}

void WriteText(Platform& p, std::string_view text, int width) {
    PutBlanks(p, width - static_cast<int>(text.size()));
    for (char ch : text) PutChar(p, static_cast<std::uint8_t>(ch));
}

void WriteChar(Platform& p, std::uint8_t ch, int width) {
    PutBlanks(p, width - 1);
    PutChar(p, ch);
}

void WriteInteger(Platform& p, std::int64_t n, int width) {
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    WriteText(p, std::string_view(buffer, ToSize(result.ptr - buffer)), width);
}

void WriteReal(Platform& p, double x, int width, int decimals) {
    WriteText(p, FormatReal(x, width, decimals));
}

void WriteLine(Platform& p, std::string_view text) {
    WriteText(p, text);
    NewLine(p);
}

std::string FormatReal(double x, int width, int decimals) {
    // Limits the places to 0-15, which also bounds the text that the fallback below has to hold.
    decimals = decimals < 0 ? 0 : decimals > 15 ? 15 : decimals;
    std::string text;
    double scaled = x * std::pow(10.0, decimals);
    // Below this limit, just under 2 to the 53rd, a double holds every whole number exactly and
    // the result fits a long long. Larger values, infinities and NaN take the other branch.
    if (std::isfinite(scaled) && std::fabs(scaled) < 9.0e15) {
        // std::round rounds exact halves away from zero, which printf would round to even.
        long long units = std::llround(scaled);
        // The sign comes from the rounded number, so -0.001 to two places gives "0.00" without a
        // minus.
        if (units < 0) text += '-';
        std::string digits = std::to_string(std::llabs(units));
        if (decimals > 0) {
            // Pads until one digit stands before the point: 0.05 to two places gives units 5, then
            // "005", then "0.05".
            if (static_cast<int>(digits.size()) <= decimals)
                digits.insert(0, ToSize(decimals + 1) - digits.size(), '0');
            digits.insert(digits.size() - ToSize(decimals), 1, '.');
        }
        text += digits;
    } else {
        // The largest double has 309 digits before the point; with sign, point and 15 places that
        // makes 326 characters.
        char buffer[400];
#if defined(__cpp_lib_to_chars)
        auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
        text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
#else
        // A library without floating-point to_chars (the browser build's): its C locale is fixed, so
        // printf writes the same digits.
        const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
        text.assign(buffer, n > 0 && n < static_cast<int>(sizeof buffer) ? ToSize(n) : 0);
#endif
    }
    if (static_cast<int>(text.size()) < width) text.insert(0, ToSize(width) - text.size(), ' ');
    return text;
}

}  // namespace velmarik
