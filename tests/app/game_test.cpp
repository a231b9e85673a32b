#include <gtest/gtest.h>

#include "app/clocks.h"
#include "display/glyphs.h"
#include "game_fixture.h"

namespace velmarik {
namespace {

TEST(GameStart, Dump) {
    ScratchDirectory dir;
    Platform p;
    HeadlessHost host;
    host.Keys("e2e4").Key(46, 3).WhileBusy();
    EXPECT_EQ(RunGame(p, host, {}), 0);
    for (int r = 1; r <= 25; ++r) std::printf("%2d|%s|\n", r, ScreenText(p, r).c_str());
}

}  // namespace
}  // namespace velmarik
