// The console host: the program in the Windows console it was started in, through the console API. The
// 80 x 25 cells go to a screen buffer of its own with WriteConsoleOutputW, in the console's 16 text
// attributes with the VGA palette (centred in a larger window; a smaller one gets a request to enlarge it);
// keys and the mouse come from ReadConsoleInputW with the scan codes the console reports, Alt and
// Ctrl+Break as it reports them, and a resize as a buffer-size event. Every way out (Stop, exit, the close
// button, logoff, an abort or a crash) gives the console back its screen, its modes and its colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hosts/terminal_cells.h"
#include "platform/host.h"

namespace velmarik {

class ConsoleHost : public Host {
  public:
    explicit ConsoleHost(PieceStyle style = PieceStyle::kFigures);
    ~ConsoleHost() override;
    ConsoleHost(const ConsoleHost&) = delete;
    ConsoleHost& operator=(const ConsoleHost&) = delete;

    // Takes over the console of standard input and output; false, with the reason, when they are not one.
    // One host at a time.
    bool Start(std::string& error) override;
    // Gives the console back; safe to call more than once.
    void Stop() override;

    void Pump(Platform& p) override;
    void Idle(Platform& p, int maxMs) override;
    void Present(const Platform& p) override;
    // The speaker is Beep, which sounds for a given time: a tone sounds while the program waits.
    void Tone(Platform& p, int hertz) override;
    void Silence(Platform& p) override;
    void Sleep(Platform& p, int milliseconds) override;

  private:
    struct Shown {
        Cell Value;
        bool Valid = false;
    };
    void ReadInput(Platform& p, int timeoutMs);
    void TakeSignals(Platform& p);
    void TakeResize();
    bool TooSmall() const;
    void ShowTooSmall();
    void WaitWhileTooSmall(Platform& p);
    void Paint(const Platform& p);

    PieceStyle Style;
    bool PieceLetters = false;  // the console's font has neither figures nor block art: letters instead
    bool Started = false;
    int OriginColumn = 0, OriginRow = 0;  // the buffer cell where screen column 1, row 1 stands
    int Columns = 0, Rows = 0;            // the console window's size
    bool FullRedraw = true;
    bool TooSmallShown = false;
    bool PaintPending = false;
    bool Closing = false;  // the console is being closed: the program is asked to end
    std::int64_t LastPaintMs = -1000, LastReadMs = -1000;
    Indexed<Shown, kScreenColumns * kScreenRows> Screen{};
    ShownGlyphs Glyphs;
    int ShownCursorColumn = 0, ShownCursorRow = 0;
    int MouseX = -1, MouseY = -1, MouseButtons = 0;
    int ToneHertz = 0;
};

}  // namespace velmarik
