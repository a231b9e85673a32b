// The game in the window host under SDL's offscreen video driver: after the start and after a move and
// the program's answer, what the window shows is compared cell by cell with the glyphs and colours the
// screen holds. With VELMARIK_SCREENSHOT set, the last picture is saved there (the README's picture).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "hosts/window.h"
#include "platform/console_font.h"
#include "platform/keys.h"
#include "window_cells.h"

namespace velmarik {
namespace {

// Counts the cells whose pixels in the window are not their glyph in their colours.
int WrongCells(const Platform& p, const PixelImage& shot, int scale) {
    int wrong = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            if (column == p.Screen.CursorColumn && row == p.Screen.CursorRow)
                continue;  // the blinking cursor
            if (!test::CellShownAsOnScreen(p, shot, scale, column, row)) ++wrong;
        }
    }
    return wrong;
}

// The window host with a player: whenever the game waits or polls, the next step is taken once the
// screen shows what it waits for (the program may be thinking on the player's time meanwhile).
class PlayedWindow : public WindowHost {
  public:
    void Idle(Platform& p, int maxMs) override {
        WindowHost::Idle(p, maxMs);
        Play(p);
    }
    void Pump(Platform& p) override {
        WindowHost::Pump(p);
        Play(p);
    }
    int Step = 0;

  private:
    void Play(Platform& p) {
        if (p.Keys.Count > 0) return;
        if (StartMs < 0) StartMs = MonotonicMs();
        if (Step < 3 && MonotonicMs() - StartMs > 60000) {
            ADD_FAILURE() << "the game did not get to step " << Step;
            Type(p, "q\r");
            Step = 3;
        }
        const std::string list = ScreenText(p, 15, 50, 78);
        switch (Step) {
            case 0:  // the start screen
                Check(p, "start");
                Type(p, "e2e4");
                ++Step;
                break;
            case 1:  // the answer is in the move list
                if (!Answered(list, "001")) break;
                Check(p, "after 1. e4");
                Type(p, "g1f3");
                ++Step;
                break;
            case 2:
                if (!Answered(list, "002")) break;
                Check(p, "after 2. Nf3");
                if (!Screenshot.empty()) {
                    EXPECT_TRUE(WritePng(Picture(), Screenshot));
                }
                Type(p, "q\r");
                ++Step;
                break;
            default:
                break;
        }
    }
    // The move list's last line holds the move number and the program's answer after it.
    static bool Answered(const std::string& line, const char* number) {
        const std::size_t at = line.find(number);
        return at != std::string::npos && at + 5 < line.size() && line[at + 5] != ' ';
    }
    void Check(Platform& p, const char* when) {
        Wait(p, 40);  // past the repaint interval
        Present(p);
        PixelImage shot;
        ASSERT_TRUE(ReadWindowPixels(shot)) << when;
        ASSERT_EQ(shot.Width, 640 * Scale()) << when;
        EXPECT_EQ(WrongCells(p, shot, Scale()), 0) << when;
        ++Checks;
    }
    void Type(Platform& p, std::string_view text) {
        for (char c : text) PushKey(p, keys::ScanCodeOf(c), static_cast<std::uint8_t>(c));
    }

    std::int64_t StartMs = -1;

  public:
    int Checks = 0;
    std::string Screenshot;  // where to save the last picture
};

TEST(WindowGame, TheWindowShowsTheGameCellByCell) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The game writes its log to the working directory.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmarik_window_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Platform p;
    StartRealClock(p);
    ASSERT_TRUE(LoadDefaultBaseFont(p));
    PlayedWindow host;
    if (const char* path = std::getenv("VELMARIK_SCREENSHOT"))
        host.Screenshot = std::filesystem::absolute(before / path);
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    GameOptions options;
    options.ExecutablePath = VELMARIK_PROGRAM;  // its book lies beside it
    options.BookSeed = 7;
    EXPECT_EQ(RunGame(p, host, options), 0);
    EXPECT_EQ(host.Checks, 3);
    host.Stop();
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmarik
