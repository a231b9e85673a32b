#include "hosts/console.h"

namespace velmarik {

ConsoleHost::ConsoleHost(PieceStyle style) : Style(style) {}

ConsoleHost::~ConsoleHost() {
    Stop();
}

bool ConsoleHost::Start(std::string& error) {
    error = "the console game is not built in yet";
    return false;
}

void ConsoleHost::Stop() {}

void ConsoleHost::Pump(Platform& p) {
    (void)p;
}

void ConsoleHost::Idle(Platform& p, int maxMs) {
    (void)p, (void)maxMs;
}

void ConsoleHost::Present(const Platform& p) {
    (void)p;
}

}  // namespace velmarik
