// A fresh program on the scripted host: the initial position on a drawn screen, the game's state as a
// new game leaves it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/line_input.h"
#include "app/program.h"
#include "display/display.h"
#include "hosts/headless.h"
#include "platform/keys.h"
#include "rules/rules.h"

namespace velmarik {

struct AppRig {
    AppRig() {
        AttachHost(p, &host);
        SetUpInitialPosition(prog.Pos);
        ResetHistory(prog.Pos);
        prog.Pos.GameSide = kWhite;
        prog.Pos.PlyCount = 0;
        bool full = true;
        DrawBoard(p, prog.Display, full);
        UpdateBoard(p, prog.Display, prog.Pos);
        DrawPanels(p, prog.Display);
    }
    std::string Text(int row, int from, int to) const { return ScreenText(p, row, from, to); }
    int Bells() const {
        return static_cast<int>(std::count_if(host.Tones().begin(), host.Tones().end(),
                                              [](const auto& t) { return t.Hertz == kBellHertz; }));
    }

    Platform p;
    HeadlessHost host;
    Program prog{p, host};
};

}  // namespace velmarik
