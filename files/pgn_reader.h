// Reading PGN back: every game of a text replayed with our rules, to find the first move that is
// unreadable or illegal. Tags, comments, NAGs, variations, move numbers and results are understood; a
// game with FEN starts from that position.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/position.h"

namespace velmarik {

struct PgnGameCheck {
    int Number = 0;        // from 1, in file order
    int Plies = 0;         // moves replayed
    std::string Result;    // the game's final token; empty when it has none
    std::string FinalFen;  // the position after the moves replayed
    std::string Error;     // empty when the game is sound; else where and why it is not
    bool Unended = false;  // the one fault is the missing result: a game cut off rather than a bad one
    // Filled only when the details are kept:
    std::vector<std::string> Fens;  // the FEN after each move replayed
    std::vector<Move> Moves;        // the moves replayed, from the start position
    // The mover's clock after each move replayed, from a {[%clk H:MM:SS]} comment after it; none where
    // the game has no such comment.
    std::vector<std::optional<double>> Clocks;
    std::vector<std::pair<std::string, std::string>> Tags;  // in file order
    // Where the game stands in the text: from its first tag, move or comment to the end of its result
    // (or of its last token when it has none).
    std::size_t Begin = 0;
    std::size_t End = 0;
};

std::vector<PgnGameCheck> CheckPgn(std::string_view text);
// The same, each game handed to `each` once it is read, so that a large file costs no more than the game
// in hand; Fens, Moves, Clocks and Tags are filled only when keepDetails is set.
void CheckPgnGames(std::string_view text, bool keepDetails, const std::function<void(PgnGameCheck&&)>& each);
// The value of a tag of a game read with its details; empty when the game has no such tag.
std::string PgnTagValue(const PgnGameCheck& game, std::string_view name);
// The seconds of a comment's [%clk H:MM:SS] (the seconds may have a fraction); none when it has none.
std::optional<double> PgnClockOfComment(std::string_view comment);

// A game of a PGN file to take up again, with the file's text it was found in.
struct PgnGameToResume {
    std::string Path;
    std::string Text;
    PgnGameCheck Game;  // with its details; Result "*" for a game cut off before its result
};

// Reads the file and takes its game `number` (from 1), or the last one for 0. False with a message that
// names the file, and the game and its first unplayable move when there is one.
bool ReadGameToResume(const std::string& path, int number, PgnGameToResume& out, std::string& error);

// Every game of the file at `path`, handed to `each` as CheckPgnGames hands it (without details). The file
// is mapped where the system can, so a file larger than memory is read too. False, with the message that
// names the file, when it cannot be read.
bool CheckPgnFile(const std::string& path, const std::function<void(PgnGameCheck&&)>& each,
                  std::string& error);

}  // namespace velmarik
