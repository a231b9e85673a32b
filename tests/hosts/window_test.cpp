// The window host under SDL's offscreen video driver: what the window shows, read back from it, must be
// the screen's cells drawn with their glyphs and colours.
#include "hosts/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/console_font.h"
#include "rules/rules.h"
#include "window_cells.h"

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
    HighlightSquare(p, d, MakeSquare(1, 4));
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
            const bool ok = test::CellShownAsOnScreen(p, shot, s, column, row);
            if (!ok && ++wrongCells <= 5)
                ADD_FAILURE() << "cell " << column << "," << row << " code "
                              << int(p.Screen.At(column, row).Char);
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
    Wait(p, 40);  // past the repaint interval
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

// What the program writes to standard error (the terminal the window was started from) meanwhile.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        Saved = dup(STDERR_FILENO);
        File = std::tmpfile();
        if (File != nullptr) dup2(fileno(File), STDERR_FILENO);
    }
    ~StderrCapture() { Stop(); }
    std::string Stop() {
        if (Saved < 0) return Text;
        std::fflush(stderr);
        dup2(Saved, STDERR_FILENO);
        close(Saved);
        Saved = -1;
        if (File == nullptr) return Text;
        std::rewind(File);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, File)) > 0) Text.append(buffer, n);
        std::fclose(File);
        File = nullptr;
        return Text;
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

  private:
    int Saved = -1;
    std::FILE* File = nullptr;
    std::string Text;
};

// No sound device (ALSA asked for one that does not exist): the window plays silently, says so in one
// line, and none of ALSA's own complaints reach the terminal.
TEST(WindowHost, WithoutASoundDeviceItPlaysSilentlyAndSaysSoOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "velmarik_no_such_device", 1);
    std::string said;
    {
        WindowHost host;
        Platform p;
        std::string error;
        StderrCapture capture;
        ASSERT_TRUE(host.Start(error)) << error;
        AttachHost(p, &host);
        for (int i = 0; i < 3; ++i) {
            host.Tone(p, 800);
            host.Silence(p);
        }
        host.Stop();
        said = capture.Stop();
    }
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(said.find("ALSA"), said.rfind("ALSA")) << said;  // in our one line at most
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("without"), std::string::npos) << said;
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

// Keys as the window gets them from SDL, and the PC keys they become.
TEST_F(WindowHostTest, KeysBecomeThePcKeys) {
    struct Case {
        std::vector<SDL_Event> Events;
        std::vector<KeyPress> Keys;
    };
    const Case cases[] = {
        {{KeyDown('e'), Text("e")}, {{18, 'e'}}},
        {{KeyDown('z', KMOD_SHIFT), Text("Z")}, {{21, 'Z'}}},
        {{KeyDown(SDLK_RETURN)}, {{28, 13}}},
        {{KeyDown(SDLK_KP_ENTER)}, {{28, 13}}},
        {{KeyDown(SDLK_BACKSPACE)}, {{14, 8}}},
        {{KeyDown(SDLK_ESCAPE)}, {{1, 27}}},
        {{KeyDown(SDLK_UP)}, {{72, 0}}},
        {{KeyDown(SDLK_F1)}, {{59, 0}}},
        {{KeyDown('n', KMOD_LALT), Text("n")}, {{49, 0}}},  // Alt+N: the text that follows is not a key
        {{KeyDown('z', KMOD_LALT), Text("z")}, {{21, 0}}},
        {{KeyDown(SDLK_PLUS, KMOD_LALT), Text("+")}, {{27, 0}}},
        {{KeyDown('#', KMOD_LALT), Text("#")}, {}},  // no shortcut, no key
        {{KeyDown('c', KMOD_LCTRL)}, {{46, 3}}},
        {{KeyDown(SDLK_PAUSE, KMOD_LCTRL)}, {{0, 0}}},  // Ctrl+Break
        {{KeyDown(SDLK_PAUSE)}, {}},
        {{Text("\xc3\xa4")}, {{40, 0x84}}},  // ä in code page 437
    };
    for (const Case& c : cases) {
        for (SDL_Event e : c.Events) SDL_PushEvent(&e);
        host.Pump(p);
        std::vector<KeyPress> got;
        while (p.Keys.Count > 0) {
            std::uint16_t k = PollKeyboard(p, 0);
            got.push_back({static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k & 0xFF)});
        }
        ASSERT_EQ(got.size(), c.Keys.size()) << c.Events.size() << " events, first type " << c.Events[0].type;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].ScanCode, c.Keys[i].ScanCode);
            EXPECT_EQ(got[i].CharCode, c.Keys[i].CharCode);
        }
    }
}

TEST_F(WindowHostTest, AQuickClickReachesTheDriverAsPressAndRelease) {
    DrawGame(p);
    host.Present(p);
    const int s = host.Scale();
    SDL_Event down{}, up{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = (22 * 8 + 3) * s;   // column 23
    down.button.y = (14 * 16 + 5) * s;  // row 15
    up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    host.Pump(p);
    ServiceHost(p);
    int column = 0, row = 0;
    ASSERT_TRUE(LeftButtonAt(p, column, row));
    EXPECT_EQ(column, 23);
    EXPECT_EQ(row, 15);
    ServiceHost(p);
    EXPECT_FALSE(LeftButtonAt(p, column, row));
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheProgramAsCtrlCDoes) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    host.Pump(p);
    EXPECT_EQ(PollKeyboard(p, 0), 46 * 256 + 3);
    host.Pump(p);  // and again for as long as the program waits
    EXPECT_EQ(PollKeyboard(p, 0), 46 * 256 + 3);
}

}  // namespace
}  // namespace velmarik

namespace velmarik {
namespace {

TEST(SquareWave, HalfAPeriodHighHalfLowAndSilenceForNoTone) {
    struct Case {
        int Hertz, Rate, Count;
        int HighRun;  // samples of each half period
    };
    // Steps that binary fractions hold exactly, so that the half periods end on whole samples.
    const Case cases[] = {{1500, 48000, 128, 16}, {750, 48000, 256, 32}, {375, 48000, 512, 64}};
    for (const Case& c : cases) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(c.Count));
        double phase = 0;
        FillSquareWave(s.data(), c.Count, c.Hertz, c.Rate, phase);
        for (int i = 0; i < c.Count; ++i) {
            const bool high = (i / c.HighRun) % 2 == 0;
            ASSERT_EQ(s[static_cast<std::size_t>(i)] > 0, high) << c.Hertz << " Hz, sample " << i;
            ASSERT_NE(s[static_cast<std::size_t>(i)], 0);
        }
    }
    // The next buffer goes on where the last one stopped: no click between buffers.
    std::vector<std::int16_t> a(48), b(48);
    double phase = 0;
    FillSquareWave(a.data(), 48, 750, 48000, phase);
    FillSquareWave(b.data(), 48, 750, 48000, phase);
    EXPECT_LT(b[0], 0);   // sample 48 of a 64-sample period
    EXPECT_GT(b[16], 0);  // sample 64 begins the next period
    FillSquareWave(a.data(), 48, 0, 48000, phase);
    for (std::int16_t v : a) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace velmarik
