/*
 * Sets the search's flags for a fresh think; both dialogs return kEntered at once and change
 * nothing.
 */
#include "app/placeholders.h"

#include "app/program.h"
#include "display/layout.h"

namespace velmarik {

void AllocateTime(Program& program) {
    ShowPrompt(program.Machine, program.Display, "");
    // PonderStep clears this before its search; set again afterwards, it means the guess was
    // played.
    program.Game.Search.Thinking = true;
    program.Game.Search.Pondering = false;
    program.Game.Search.MoveAllowance = 0.0;
}

EntryResult TimeDialog(Program&) {
    return EntryResult::kEntered;
}

EntryResult PositionEditor(Program&) {
    return EntryResult::kEntered;
}

}  // namespace velmarik
