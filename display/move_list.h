// The move list in the right panel (numbered move pairs, newest on row 15, scrolling up) and the
// printed game, one line per move while PrinterOn is set.
#pragma once

#include <string_view>

#include "display/display_state.h"
#include "platform/platform.h"
#include "rules/position.h"

namespace velmarik {

inline constexpr std::string_view kPrinterFailedMessage = "Drucker nicht bereit";
inline constexpr std::string_view kPrinterLinkMessage = "LPT1: fremder Link";
// What a printer that failed is said to be: not ready, or reached through another user's link.
inline std::string_view PrinterFailure(const Platform& p) {
    return p.Printer.ForeignLink ? kPrinterLinkMessage : kPrinterFailedMessage;
}

// Lists the move played after `ply` plies of the game and prints it when PrinterOn is set. A printer
// that cannot be written switches PrinterOn off and says so in the message line; then false, so that a
// caller that rewrites the message line afterwards can show PrinterFailure(p) again.
bool ListAndPrintMove(Platform& p, DisplayState& d, int ply, const Move& move);
// Takes the move played after `ply` plies off the list again, as a take back does: a move at an odd ply
// (Black's, in a game from the start) leaves its place on the last line blank, and a move of White's, which
// had opened the last line, scrolls the list back down. The two tests differ only after a position from the
// editor whose side to move and clock side differ.
void UnlistMove(Platform& p, int ply, Colour mover);

}  // namespace velmarik
