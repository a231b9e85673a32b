// What the long runs share: how many rounds a run takes (a short slice in the test command, more from the
// environment for scripts/soak.sh) and the checks that must hold of the position whatever happened.
#pragma once

#include <cstdlib>
#include <string>

#include "rules/position.h"
#include "rules/rules.h"

namespace velmarik::soak {

// The number in the environment variable, or `slice` when it is not set or not a positive number.
inline int Rounds(const char* variable, int slice) {
    const char* text = std::getenv(variable);
    if (text == nullptr) return slice;
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 ? static_cast<int>(value) : slice;
}

// What must hold of any position outside make and take back: board and lists agree, the two sides are
// each other's opponent, Ply lies inside the history, and, once the editor has let the position go, each
// side has its king in list entry 0 standing on the board.
inline std::string PositionFault(const Position& pos, bool kingsRequired) {
    if (!BoardAndListsAgree(pos)) return "board and piece lists disagree";
    if (pos.Opponent != OtherColour(pos.SideToMove)) return "SideToMove and Opponent are the same colour";
    if (pos.Ply < kHistoryLow - 1 || pos.Ply > kHistoryHigh) return "Ply " + std::to_string(pos.Ply);
    if (pos.PlyCount < 0) return "PlyCount " + std::to_string(pos.PlyCount);
    if (kingsRequired) {
        for (const Colour c : {kWhite, kBlack}) {
            const PieceListEntry& king = pos.PieceList[c][0];
            if (king.Kind != kKing || !OnBoard(king.Square) || CellOf(pos, king.Square).Kind != kKing)
                return std::string(c == kWhite ? "White's" : "Black's") + " king is not in its list";
        }
    }
    return {};
}

}  // namespace velmarik::soak
