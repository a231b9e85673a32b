// The text console: a window on the 80 x 25 cells with a cursor and a current colour pair, and writing
// at the cursor. Columns and rows count from 1 and are relative to the window. Strings are code page
// 437 bytes, one cell each; every byte shows its glyph, control codes included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace velmarik {

void SetWindow(Platform& p, int left, int top, int right, int bottom);
// A position outside the window leaves the cursor where it is.
void PlaceCursor(Platform& p, int column, int row);
int CursorColumn(const Platform& p);
int CursorRow(const Platform& p);

void SetForeground(Platform& p, int colour);  // 0-15
void SetBackground(Platform& p, int colour);  // 0-7
void SetColours(Platform& p, int background, int foreground);
void DimForeground(Platform& p);  // clears the intensity bit

void ClearWindow(Platform& p);
void InsertLine(Platform& p);
void DeleteLine(Platform& p);

// Written at the cursor, which advances (to the next line at the window's right edge; the window
// scrolls up at its bottom). A width larger than the text puts blanks in front of it.
void WriteText(Platform& p, std::string_view text, int width = 0);
void WriteChar(Platform& p, std::uint8_t ch, int width = 0);
void WriteInteger(Platform& p, std::int64_t n, int width = 0);
void WriteReal(Platform& p, double x, int width, int decimals);
void WriteLine(Platform& p, std::string_view text);  // the text, then the cursor to the next line

// The value rounded to `decimals` places (halves away from zero, whatever the locale), right-aligned in
// `width`, without a point when decimals is 0.
std::string FormatReal(double x, int width, int decimals);

}  // namespace velmarik
