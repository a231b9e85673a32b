// The interactive program: start, main loop and game modes.
#pragma once

namespace velmarik {

enum class HostKind { kTerminal, kWindow };

int RunGame(HostKind host);

}  // namespace velmarik
