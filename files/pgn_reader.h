// Reading PGN back: every game of a text replayed with our rules, to find the first move that is
// unreadable or illegal. Tags, comments, NAGs, variations, move numbers and results are understood; a
// game with FEN starts from that position.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmarik {

struct PgnGameCheck {
    int Number = 0;                 // from 1, in file order
    int Plies = 0;                  // moves replayed
    std::string Result;             // the game's final token; empty when it has none
    std::string FinalFen;           // the position after the moves replayed
    std::vector<std::string> Fens;  // the FEN after each move replayed
    std::string Error;              // empty when the game is sound; else where and why it is not
};

std::vector<PgnGameCheck> CheckPgn(std::string_view text);
// The same, each game handed to `each` once it is read, so that a large file costs no more than the game
// in hand; Fens is filled only when keepFens is set.
void CheckPgnGames(std::string_view text, bool keepFens, const std::function<void(PgnGameCheck&&)>& each);

// velmarik pgn FILE: one line per game, then a summary; 0 when every game is sound, 1 when one is not, 2
// for a wrong call or a file that cannot be read.
int RunPgnCommand(std::span<const std::string_view> args);

}  // namespace velmarik
