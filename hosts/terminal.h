// The terminal host: the program in the terminal it was started in, through ncurses. The 80 x 25 cells
// are drawn at the top left of a terminal at least that large (centred in a larger one), repainted only
// where they changed and at most about 60 times a second; keys and xterm mouse reports are read from the
// terminal directly and decoded (hosts/terminal_input.h). A terminal that is too small gets a request to
// enlarge it, and the host waits there until it is large enough, dropping what is typed meanwhile (with
// the tone) but Ctrl+C and Ctrl+Break. The screen is brought up to date before every pause of the program
// and whenever it waits for input. Every way out (Stop, exit, the signals that end a program) gives the
// terminal back as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal_cells.h"
#include "hosts/terminal_input.h"
#include "platform/host.h"

namespace velmarik {

class TerminalHost : public Host {
  public:
    explicit TerminalHost(PieceStyle style = PieceStyle::kFigures);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Takes over the terminal on standard input and output; false, with the reason, when they are not a
    // terminal or its type is unknown. One host at a time.
    bool Start(std::string& error) override;
    // Gives the terminal back; safe to call more than once.
    void Stop() override;

    void Pump(Platform& p) override;
    void Idle(Platform& p, int maxMs) override;
    void Present(const Platform& p) override;
    void Tone(Platform& p, int hertz) override;
    void Sleep(Platform& p, int milliseconds) override;

  private:
    struct Shown {
        Cell Value;
        bool Valid = false;
    };
    void ReadInput(Platform& p, int timeoutMs);
    void Deliver(Platform& p, const TerminalEvent& e);
    void DeliverMouse(Platform& p, const TerminalEvent& e);
    bool QuitKeyWaiting(const Platform& p) const;
    void TakeResize();
    bool TooSmall() const;
    void ShowTooSmall();
    void WaitWhileTooSmall(Platform& p);
    void Paint(const Platform& p);
    // Paints what has changed at once, whatever the repaint rate.
    void ShowNow(const Platform& p);
    int PairOf(int foreground, int background);

    PieceStyle Style;
    bool Started = false;
    bool Unicode = true;
    int Colours = 8;
    int OriginColumn = 0, OriginRow = 0;  // where screen column 1, row 1 stands (from 0)
    bool FullRedraw = true;
    bool TooSmallShown = false;
    bool HungUp = false;
    std::int64_t LastPaintMs = -1000, LastReadMs = -1000, IncompleteSinceMs = -1;
    std::vector<std::uint8_t> Pending;  // bytes read but not decoded yet
    Indexed<Shown, kScreenColumns * kScreenRows> Screen{};
    ShownGlyphs Glyphs;
    Indexed<Indexed<int, 16>, 16> Pairs{};
    int ShownCursorColumn = 0, ShownCursorRow = 0;
    int MouseX = -1, MouseY = -1, MouseButtons = 0;
};

}  // namespace velmarik
