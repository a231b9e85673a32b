// Standard algebraic notation in and out ("Nbd7", "exd6", "e8=Q+", "O-O-O"), with the English piece letters
// KQRBN that opening lists and game records use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/position.h"

namespace velmarik {

// The SAN of `move`, a legal move of the position at the game level (Ply = index of the last move played):
// the piece letter, the least disambiguation that singles it out (file, else rank, else both), "x" for a
// capture, "=Q" for a promotion, "+" or "#". Leaves the position and its history as they were, a move
// waiting to be replayed above Ply included.
std::string ToSan(Position& pos, const Move& move);

// The legal move of the position at the game level that `text` names. Tolerated: a trailing "+", "#" and
// annotations such as "!?", castling written with zeros ("0-0"), a missing "x", a promotion without "=".
// On failure returns nullopt and puts into `error` why: unreadable, no such legal move, or ambiguous.
std::optional<Move> ParseSan(Position& pos, std::string_view text, std::string& error);

}  // namespace velmarik
