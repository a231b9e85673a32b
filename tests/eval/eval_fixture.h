// Shared set-up of the evaluation tests: a position from a FEN, prepared as a search would prepare its root.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "eval/eval.h"
#include "rules/fen.h"
#include "rules/rules.h"

namespace velmarik::eval_test {

inline constexpr const char* kInitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "e4" -> 0x34.
constexpr int Sq(const char* name) {
    return (name[1] - '1') * 16 + (name[0] - 'a');
}

constexpr Move Quiet(int piece, const char* from, const char* to) {
    return Move{static_cast<std::uint8_t>(Sq(to)), static_cast<std::uint8_t>(Sq(from)), 0,
                static_cast<std::uint8_t>(piece), 0};
}
constexpr Move Capture(int piece, const char* from, const char* to, int captured) {
    Move m = Quiet(piece, from, to);
    m.Captured = static_cast<std::uint8_t>(captured);
    return m;
}
constexpr Move Special(int piece, const char* from, const char* to, int captured = 0) {
    Move m = Capture(piece, from, to, captured);
    m.Special = 1;
    return m;
}

struct Prepared {
    Position pos;
    EvalTables ev;
    RootFigures root;

    // Loads the FEN and prepares the tables; the search's line starts at ply 0.
    void Load(std::string_view fen) {
        std::string error;
        ASSERT_TRUE(SetFromFen(pos, fen, error)) << fen << ": " << error;
        root = PreparePosition(ev, pos);
        pos.Ply = 0;
    }

    std::int16_t Value(int colour, int kind, const char* square) const {
        return ev.PieceSquare[static_cast<std::size_t>(colour)][static_cast<std::size_t>(kind)]
                             [static_cast<std::size_t>(Sq(square))];
    }

    // The gain of a move at the current ply, written to the history first as the search does.
    int Gain(const Move& m, int bestScore = 0, int clockSide = kWhite) {
        pos.GameHistory[pos.Ply] = m;
        return MoveGain(ev, pos, m, bestScore, clockSide);
    }
};

// The tables are a few kilobytes; keep them off the test's stack.
inline std::unique_ptr<Prepared> PrepareFen(std::string_view fen) {
    auto p = std::make_unique<Prepared>();
    p->Load(fen);
    return p;
}

}  // namespace velmarik::eval_test
