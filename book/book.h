// The opening book OPENING.BOK: a preorder tree of one-byte nodes that name moves by their place in the
// generator's list. The file is read once when it is opened (a book is a few kilobytes; a file far larger
// than any book is refused) and walked byte by byte wherever it is needed. The game asks FindBookPosition
// before each of its moves and, when the book has moves there, plays the one ChooseBookMove picks. No
// lookup reads more than a bounded number of bytes, so a damaged book costs milliseconds, not the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/position.h"

namespace velmarik {

// A small generator of our own, so that a seed gives the same choices everywhere.
struct BookRandom {
    std::uint32_t State = 0;
};
// The next value 0..15, uniformly over the generator's period.
int NextBookRandom(BookRandom& random);

// The largest file taken as a book: over a hundred times the book this program comes with.
inline constexpr std::int32_t kLargestBook = 1 << 20;
// The bytes one lookup or one choice may read: a walk through a sound book of kLargestBook bytes reads
// each byte a few times at most; a damaged one that would read more is switched off.
inline constexpr std::int64_t kBookReadsPerWalk = 8LL * kLargestBook;

struct BookState {                    // one per program
    std::vector<std::uint8_t> Bytes;  // the whole file, read when it was opened
    std::int64_t ReadsLeft = 0;       // of the walk in progress
    bool BookAvailable = false;
    std::int32_t BookPosition = 0;  // the byte of the first book move for the position; 0 when none
    std::uint8_t BookMoveIndex = 0;
    std::int16_t BookPlyLimit = 0;  // the book is asked only while PlyCount is below it; the game sets it
    std::string Path;               // the file opened
    std::string Error;              // set when a read failed: names the file and the error
    BookRandom Random;              // seeded from the time of day by OpenBook; SeedBookRandom for tests
};

inline constexpr std::int16_t kBookPlyLimit = 200;
inline constexpr std::string_view kBookFileName = "OPENING.BOK";

// The book to open: OPENING.BOK in the working directory, else beside the executable (`executablePath`,
// or /proc/self/exe when it is empty), else in the installed data folder; "" when there is none.
std::string FindBookFile(std::string_view executablePath);

// Reads the file at `path` whole, as the book for the rest of the run. The book is on when it is a regular
// file whose first byte is 0xFF; otherwise it is off, silently, but for a file larger than kLargestBook,
// which sets Error. Seeds the random choice from the time of day.
void OpenBook(BookState& bk, const std::string& path);
void SeedBookRandom(BookState& book, std::uint32_t seed);

// Follows the game from its start mark through the tree. `pos` is at the game level (Ply = -1, the last
// move played in slot -1) and is left as it was. Afterwards BookPosition > 0 when the book has moves for
// the current position; when it has none, BookPlyLimit becomes PlyCount so that this game asks no more.
// A read that fails switches the book off for the rest of the run and sets Error.
void FindBookPosition(BookState& bk, Position& pos);

// After a FindBookPosition that found moves, at the same game level: the book move to play, chosen at
// random with the first siblings favoured. NullMove when none is usable (a damaged book, an index past
// the generator's list, a move that would leave the king in check): the game then searches.
Move ChooseBookMove(BookState& bk, Position& pos);

}  // namespace velmarik
