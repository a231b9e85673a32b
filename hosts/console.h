// The console host: the program in the Windows console it was started in, through the console API. The
// 80 x 25 cells are written with WriteConsoleOutputW in the console's 16 text attributes (the VGA palette
// while the program runs), keys and mouse are read with ReadConsoleInputW and keep the scan codes the
// console reports, a resize arrives as a buffer-size event. Every way out (Stop, exit, Ctrl+Break's and
// the close button's signals, a crash) gives the console back its screen, modes and colours.
#pragma once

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
    bool Start(std::string& error);
    // Gives the console back; safe to call more than once.
    void Stop();

    void Pump(Platform& p) override;
    void Idle(Platform& p, int maxMs) override;
    void Present(const Platform& p) override;

  private:
    PieceStyle Style;
    bool Started = false;
};

}  // namespace velmarik
