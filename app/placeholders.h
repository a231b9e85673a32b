// Stand-ins for the time control and the position editor until they join the game.
#pragma once

#include "input/entry.h"

namespace velmarik {

struct Program;

void AllocateTime(Program& program);
[[nodiscard]] EntryResult TimeDialog(Program& program);
[[nodiscard]] EntryResult PositionEditor(Program& program);

}  // namespace velmarik
