// A fresh platform and display state per test, and short ways to read the cells back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "display/display.h"
#include "platform/platform.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {

class DisplayTest : public ::testing::Test {
  protected:
    std::string Text(int row, int from, int to) const { return ScreenText(p, row, from, to); }
    std::uint8_t Char(int column, int row) const { return p.Screen.At(column, row).Char; }
    std::uint8_t Attr(int column, int row) const { return p.Screen.At(column, row).Attr; }
    bool CursorParked() const { return p.Screen.CursorColumn == 80 && p.Screen.CursorRow == 25; }

    Platform p;
    DisplayState d;
};

// A move record from square indices, as the display tests write them.
inline Move MakeMove(Square from, Square to, PieceKind piece, PieceKind captured = kNone, int special = 0) {
    return Move{to, from, static_cast<std::uint8_t>(special), piece, captured};
}

using test::Sq;

}  // namespace velmarik
