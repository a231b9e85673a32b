// The window host under SDL's offscreen video driver: what the window shows, read back from it, must be
// the screen's cells drawn with their glyphs and colours.
#include "hosts/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "display/display.h"
#include "platform/console_font.h"
#include "rules/rules.h"

namespace velmarik {
namespace {

// A screen with every kind of content: glyphs, frames, German text, colours, a marked square.
void DrawGame(Platform& p) {
    DisplayState d;
    Position pos;
    SetUpInitialPosition(pos);
    LoadDefaultBaseFont(p);
    BuildGlyphs(p);
    bool full = true;
    DrawBoard(p, d, full);
    UpdateBoard(p, d, pos);
    DrawPanels(p, d);
    ShowClock(p, d, kWhite, 307);
    ShowClock(p, d, kBlack, 65);
    ShowPrompt(p, d, " Zug:  ");
    ShowMessage(p, "Schach! ");
    HighlightSquare(p, d, 1 * 8 + 4);
}

class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        AttachHost(p, &host);
    }
    Platform p;
    WindowHost host;
};

TEST_F(WindowHostTest, ShowsEveryCellWithItsGlyphAndColours) {
    DrawGame(p);
    host.Present(p);
    PixelImage shot;
    ASSERT_TRUE(host.ReadWindowPixels(shot));
    const int s = host.Scale();
    ASSERT_EQ(shot.Width, 640 * s);
    ASSERT_EQ(shot.Height, 400 * s);
    int wrongCells = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            if (column == p.Screen.CursorColumn && row == p.Screen.CursorRow)
                continue;  // the blinking cursor
            const Cell cell = p.Screen.At(column, row);
            const auto& glyph = p.Video.Loaded.Glyphs[cell.Char];
            bool ok = true;
            for (int k = 0; k < 16 && ok; ++k) {
                for (int l = 0; l < 8 && ok; ++l) {
                    const bool set = (glyph[static_cast<std::size_t>(k)] & (0x80 >> l)) != 0;
                    const Rgb want = TextPalette[set ? Foreground(cell.Attr) : Background(cell.Attr)];
                    // every pixel of the whole-factor enlargement
                    for (int dy = 0; dy < s && ok; ++dy)
                        for (int dx = 0; dx < s && ok; ++dx)
                            ok = shot.At(((column - 1) * 8 + l) * s + dx, ((row - 1) * 16 + k) * s + dy) ==
                                 want;
                }
            }
            if (!ok && ++wrongCells <= 5)
                ADD_FAILURE() << "cell " << column << "," << row << " code " << int(cell.Char);
        }
    }
    EXPECT_EQ(wrongCells, 0);
    if (const char* path = std::getenv("VELMARIK_SCREENSHOT")) {
        EXPECT_TRUE(WritePng(host.Picture(), path));
    }
}

TEST_F(WindowHostTest, ACellThatChangesIsShownAtTheNextPresent) {
    DrawGame(p);
    host.Present(p);
    p.Screen.At(60, 12) = Cell{'X', 0x4E};
    Wait(p, 20);  // past the repaint interval
    host.Present(p);
    PixelImage shot;
    ASSERT_TRUE(host.ReadWindowPixels(shot));
    const int s = host.Scale();
    // 'X' has pixels in its top-left corner in code page 437 fonts; its background is red.
    const auto& glyph = p.Video.Loaded.Glyphs['X'];
    for (int k = 0; k < 16; ++k)
        for (int l = 0; l < 8; ++l) {
            const bool set = (glyph[static_cast<std::size_t>(k)] & (0x80 >> l)) != 0;
            EXPECT_EQ(shot.At((59 * 8 + l) * s, (11 * 16 + k) * s), TextPalette[set ? 14 : 4]);
        }
}

TEST(WindowHost, WithoutADisplayItSaysSo) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", ":97531", 1);  // no such display
    WindowHost host;
    std::string error;
    EXPECT_FALSE(host.Start(error));
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmarik
