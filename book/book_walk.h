// The steps of the walk through the book's bytes, for the book's own code and its tests.
#pragma once

#include "book/book.h"

namespace velmarik::book {

// One lookup's context: the game's last slot and whether the game's moves all led to a node.
struct BookWalk {
    BookState& Book;
    Position& Pos;
    int SavedPly = 0;
    bool Found = false;
};

// The byte at `position` of the bytes read when the book was opened. On a failure the book is switched off,
// Error is set, and -1 is returned; every step below stops on it.
int ReadBookByte(BookState& book, std::int32_t position);

// BookPosition is the node whose children are searched; Pos.Ply is the last move made on the way there, and
// GameHistory[Ply + 1] the game's next move.
void FollowBookLine(BookWalk& walk);
// From BookPosition to its next sibling; from the last sibling (or, with `wrap`, onto a 0x3F byte) back to
// the first.
void SkipBookEntry(BookState& book, bool wrap);
void BackToFirstSibling(BookState& book);
// From the start of a node to the start of its previous sibling.
void StepBackOverEntry(BookState& book);

// FindBookFile with the data folders given: `installDir` absolute, `installDirFromBin` relative to the
// executable's folder.
std::string FindBookFileIn(std::string_view executablePath, const std::string& installDir,
                           const std::string& installDirFromBin);

// ChooseBookMove with the random value `r` (0..15) given.
Move ChooseBookMoveFor(BookState& bk, Position& pos, int r);

}  // namespace velmarik::book
