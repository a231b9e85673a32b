// A screen to try the real hosts with: the board in the initial position, the panels and a clock, and
// every input event written out, so that a test in a real terminal can read back what each key and
// click became.
//   velmarik_host_probe [--blocks] [--window]
// Row 23 shows the last event ("Taste SCAN CHAR" or "Klick COLUMN ROW"), row 24 the number of events.
// b beeps, q, Ctrl+C and Ctrl+Break end it.
#include <cstdio>
#include <string>
#include <string_view>

#include "display/display.h"
#include "hosts/terminal.h"
#include "input/events.h"
#include "platform/console_font.h"
#include "rules/rules.h"
#ifdef VELMARIK_WINDOW
#include "hosts/window.h"
#endif

using namespace velmarik;

namespace {

void DrawStart(Platform& p, DisplayState& d) {
    Position pos;
    SetUpInitialPosition(pos);
    BuildGlyphs(p);
    bool full = true;
    DrawBoard(p, d, full);
    UpdateBoard(p, d, pos);
    DrawPanels(p, d);
    ShowClock(p, d, kWhite, 0);
    ShowClock(p, d, kBlack, 0);
    ShowPrompt(p, d, " Zug:  ");
}

void ShowRow(Platform& p, int row, const std::string& text) {
    SetColours(p, 7, 0);
    PlaceCursor(p, 2, row);
    WriteText(p, text + std::string(40 - std::min<std::size_t>(40, text.size()), ' '));
    ParkCursor(p);
}

int Run(Platform& p) {
    DisplayState d;
    InputState in;
    StartRealClock(p);
    LoadDefaultBaseFont(p);
    DrawStart(p, d);
    StartMouse(p, in);
    int count = 0;
    for (;;) {
        InputEvent e;
        GetEvent(p, in, e);
        ++count;
        char text[64];
        if (e.Kind == kClickEvent) {
            std::snprintf(text, sizeof text, "Klick %d %d", e.Column, e.Row);
        } else {
            std::snprintf(text, sizeof text, "Taste %d %d", e.ScanCode, e.CharCode);
        }
        ShowRow(p, 23, text);
        ShowRow(p, 24, "Ereignisse " + std::to_string(count));
        if (e.Kind == kKeyEvent && e.CharCode == 'b') Beep(p, d);
        const bool quit = e.Kind == kKeyEvent &&
                          (e.CharCode == 'q' || e.CharCode == 3 || (e.CharCode == 0 && e.ScanCode == 0));
        if (quit) {
            LeaveProgram(p);
            return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool blocks = false, window = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        blocks |= arg == "--blocks";
        window |= arg == "--window";
    }
    Platform p;
    std::string error;
    if (window) {
#ifdef VELMARIK_WINDOW
        WindowHost host;
        if (!host.Start(error)) {
            std::fprintf(stderr, "velmarik_host_probe: %s\n", error.c_str());
            return 1;
        }
        AttachHost(p, &host);
        return Run(p);
#else
        std::fprintf(stderr, "velmarik_host_probe: built without SDL2\n");
        return 1;
#endif
    }
    TerminalHost host(blocks ? PieceStyle::kBlocks : PieceStyle::kFigures);
    if (!host.Start(error)) {
        std::fprintf(stderr, "velmarik_host_probe: %s\n", error.c_str());
        return 1;
    }
    AttachHost(p, &host);
    int code = Run(p);
    host.Present(p);
    return code;
}
