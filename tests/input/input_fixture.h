// A fresh platform with the scripted host, a display with the board and panels drawn, and the input.
#pragma once

#include <gtest/gtest.h>

#include "display/display.h"
#include "hosts/headless.h"
#include "input/input.h"
#include "platform/keys.h"
#include "tests/support.h"

namespace velmarik {

struct InputRig {
    explicit InputRig(bool flipped = false) {
        AttachHost(p, &host);
        d.BoardFlipped = flipped;
        bool full = true;
        DrawBoard(p, d, full);
        DrawPanels(p, d);
        StartMouse(p, in);
    }
    std::string Text(int row, int from, int to) const { return ScreenText(p, row, from, to); }
    // The attribute of a square's top-left cell, by name ("e2").
    std::uint8_t SquareAttr(const char* name) const {
        const Square square = test::Sq(name);
        return p.Screen.At(SquareColumn(d, square), SquareRow(d, square)).Attr;
    }
    // A click in the middle of a square of the unflipped board.
    HeadlessHost& ClickOn(const char* name) {
        return host.Click(5 * (name[0] - 'a') + 4, 2 * (7 - (name[1] - '1')) + 4);
    }

    Platform p;
    HeadlessHost host;
    DisplayState d;
    InputState in;
};

}  // namespace velmarik
