// The game record in PGN: kept in memory for the game being played and rewritten in place at the end of
// partie.pgn after every change, so the file always holds the game as it stands. A new game starts a new
// record after the previous one.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/position.h"

namespace velmarik {

inline constexpr const char* kPgnName = "partie.pgn";
inline constexpr const char* kPgnEvent = "Velmarik game";
inline constexpr const char* kPgnProgram = "Velmarik";
inline constexpr const char* kPgnPlayer = "Player";

struct PgnGameStart {
    std::string StartFen;  // empty: the initial position, else the edited or loaded one
    std::string White;     // kPgnProgram or kPgnPlayer
    std::string Black;
    std::string TimeControl;  // the tag's value: "1/10", "300", "-"
    std::string Date;         // "2026.12.22"
    std::string Site = "?";
};

struct PgnRecord {
    std::string Path = kPgnName;

    std::string Event = kPgnEvent;
    std::string Site;
    std::string Date;
    std::string White;
    std::string Black;
    std::string Round = "-";
    std::string Result = "*";
    std::string TimeControl;
    std::string StartFen;
    // Tags of a game taken over from the file that are none of the above, written after them as they were.
    std::vector<std::pair<std::string, std::string>> OtherTags;
    int FirstMoveNumber = 1;  // of the first move, from the start FEN
    bool BlackBegins = false;
    std::vector<std::string> Moves;  // SAN, in order
    // The mover's clock after each move, in whole seconds, written as {[%clk H:MM:SS]}; one per move,
    // empty where the time is not known (a move of another program's game that had none).
    std::vector<std::optional<long long>> Clocks;

    // Where the game stands in the file: its offset and the blank line written before it; -1 until its
    // first write. Last is what the file holds from there, blank line included, so that the game can be
    // found again should another program have written into the file since; after a write that failed,
    // what that write left.
    long long Offset = -1;
    std::string Separator;
    std::string Last;

    std::string Error;  // the last failure, naming the file and the system error
};

// A new game: the previous one stays in the file as last written, this one goes after it.
void StartPgnGame(PgnRecord& record, const PgnGameStart& start);
// `san` computed before the move was made, `clockSeconds` the mover's clock after it; the result goes
// back to "*".
void AddPgnMove(PgnRecord& record, std::string san, std::optional<double> clockSeconds = std::nullopt);
// The last move taken back; the result goes back to "*". No move: nothing happens.
void TakeBackPgnMove(PgnRecord& record);
// The record takes over a game that stands in the file's `text` from `begin` to `end`, as read from it:
// its next write replaces that game, in its place, instead of adding a copy. A game that only blank lines
// follow reaches to the end of the file.
void ContinuePgnGame(PgnRecord& record, std::string_view text, std::size_t begin, std::size_t end);
// "1-0", "0-1", "1/2-1/2" or "*".
void SetPgnResult(PgnRecord& record, std::string_view result);

// The record's text: the seven tags, TimeControl, SetUp and FEN when the game did not start from the
// initial position, the other tags, a blank line, the moves with their numbers and clocks in lines under
// 80 characters, the result.
std::string PgnText(const PgnRecord& record);
// Brings the file up to date: the game's text replaces what was written for it before. A game without
// moves and without a result is not in the file. Should another program have added its games behind this
// one, they move up into its place and this one goes after them; a game changed by hand in the file stays
// as it is and this one goes on at the end. Whatever the moment the program is killed, the file holds the
// game as it was or as it is now and every other game whole: a change that fits one page of the file is
// one write there (the usual one, a move at the end), a larger one goes into a new file that replaces the
// old once it is on the disk. False with Error set when the file cannot be written, or is held by another
// program for longer than a moment; a write that fails leaves the file as it was.
bool FlushPgnRecord(PgnRecord& record);

// "YYYY.MM.DD" of the local date.
std::string PgnDate(std::time_t time);
// Values of the TimeControl tag. An average time per move, kept over the first 40 moves and then over
// each further 20: "40/400:20/200" for 10 seconds. A time for the whole game: "1800". "?" for a time
// that is not positive.
std::string PgnAveragePerMove(double seconds);
std::string PgnWholeGame(double seconds);
// The %clk comment's time of a clock: "H:MM:SS", whole seconds, the hours as many as there are.
std::string PgnClockText(long long seconds);

// The result that the position after a move shows: mate, stalemate, or a draw by the fifty-move rule or
// threefold repetition, as the game announces them; "*" while the game goes on. The position is at the
// game level and is left as it was.
std::string PgnResultOf(Position& pos);

}  // namespace velmarik
