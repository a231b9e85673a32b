// Helpers for the book tests: games as the program starts them and moves as the book stores them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/notation.h"
#include "rules/rules.h"
#include "rules/san.h"
#include "tests/support.h"

namespace velmarik::test {

// The place of a move in the generator's list for the position at the game level: what the book stores.
// Pseudo-legal moves count too.
inline int IndexOf(Position& pos, std::string_view uci) {
    const std::vector<std::string> moves = UciList(Generated(pos));
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (moves[i] == uci) return static_cast<int>(i);
    }
    ADD_FAILURE() << uci << " is not generated";
    return -1;
}

// The move a book index names in the position at the game level; NullMove past the generator's list.
inline Move MoveOfIndex(Position& pos, int index) {
    const std::vector<Move> moves = Generated(pos);
    return index < static_cast<int>(moves.size()) ? moves[static_cast<std::size_t>(index)] : NullMove;
}

// A game from the initial position as the program starts one: the start mark under the first move.
inline Position NewGameOf(const std::vector<std::string>& sans = {}) {
    Position pos = Initial();
    MarkInitialPosition(pos.GameHistory[-1]);
    for (const std::string& san : sans) {
        std::string error;
        const std::optional<Move> move = ParseSan(pos, san, error);
        EXPECT_TRUE(move.has_value()) << error;
        if (move) PlayAndCommitMove(pos, *move);
    }
    return pos;
}

}  // namespace velmarik::test
