// Shared set-up of the evaluation tests: a position from a FEN, prepared as a search would prepare its root.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "eval/eval.h"
#include "rules/fen.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik::eval_test {

inline constexpr const char* kInitialFen = kStartFen.data();
using test::Sq;

constexpr Move Quiet(PieceKind piece, const char* from, const char* to) {
    return test::MoveOf(piece, from, to);
}
constexpr Move Capture(PieceKind piece, const char* from, const char* to, PieceKind captured) {
    return test::MoveOf(piece, from, to, captured);
}
constexpr Move Special(PieceKind piece, const char* from, const char* to, PieceKind captured = kNone) {
    return test::MoveOf(piece, from, to, captured, 1);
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

    // Colour and kind as the tests' tables hold them, numbers.
    std::int16_t Value(int colour, int kind, const char* square) const {
        return ev.PieceSquare[ToColour(colour)][ToKind(kind)][Sq(square)];
    }

    // The gain of a move at the current ply, written to the history first as the search does.
    int Gain(const Move& m, int bestScore = 0, int clockSide = kWhite) {
        pos.GameHistory[pos.Ply] = m;
        return MoveGain(ev, pos, m, bestScore, ToColour(clockSide));
    }
};

// The tables are a few kilobytes; keep them off the test's stack.
inline std::unique_ptr<Prepared> PrepareFen(std::string_view fen) {
    auto p = std::make_unique<Prepared>();
    p->Load(fen);
    return p;
}

}  // namespace velmarik::eval_test
