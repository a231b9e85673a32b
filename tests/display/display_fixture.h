// A fresh platform and display state per test, and short ways to read the cells back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "display/display.h"
#include "platform/platform.h"
#include "rules/rules.h"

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

inline Move MakeMove(int from, int to, int piece, int captured = 0, int special = 0) {
    return Move{static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(from),
                static_cast<std::uint8_t>(special), static_cast<std::uint8_t>(piece),
                static_cast<std::uint8_t>(captured)};
}

// Squares by name: Sq("e2").
inline int Sq(const char* name) {
    return (name[1] - '1') * 16 + (name[0] - 'a');
}

}  // namespace velmarik
