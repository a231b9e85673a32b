// The opening book on arbitrary files. The input is a header of nine bytes, then the book file:
// header byte 0 is the number of game moves (0..7) to play, bytes 1..7 pick them (bit 7: the book's
// move when it has one, else the legal move of that number), byte 8 the random value (mod 16) whose choice
// is played. At every ply the lookup must end, leave the game as it was, and every choice, for every
// number of siblings it may skip, be the NullMove or a legal move.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "book/book.h"
#include "book/book_walk.h"
#include "fuzz/fuzz_support.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"

using namespace velmarik;
using velmarik::fuzz::Require;
using velmarik::fuzz::TempFile;

namespace {

constexpr std::size_t kHeader = 9;

bool IsLegal(Position& pos, const Move& move) {
    MoveBuffer legal;
    const int count = GenerateLegalMoves(pos, legal);
    return std::find(legal.begin(), legal.begin() + count, move) != legal.begin() + count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kHeader] = {};
    std::copy(data, data + std::min(size, kHeader), header);
    const std::size_t skip = std::min(size, kHeader);
    const TempFile file(data + skip, size - skip);

    BookState book;
    OpenBook(book, file.Path);
    Require(book.BookAvailable == (size > kHeader && data[kHeader] == 0xFF), "the book is on or off wrongly");
    book.BookPlyLimit = kBookPlyLimit;

    Position pos;
    SetUpInitialPosition(pos);
    ResetHistory(pos);
    MarkInitialPosition(pos.GameHistory[-1]);
    const int plies = header[0] & 7;
    for (int ply = 0; ply <= plies; ++ply) {
        const std::string fen = ToFen(pos);
        Move bookMove = NullMove;
        // One random value for each number of siblings the choice skips.
        for (const int r : {0, 7, 10, 12, 13, 14, 15}) {
            const bool wasOn = book.BookAvailable;
            const std::int16_t limit = book.BookPlyLimit;
            FindBookPosition(book, pos);
            Require(ToFen(pos) == fen && pos.Ply == -1, "the lookup changed the game", fen);
            Require(book.BookPosition >= 0, "the lookup left a negative book position");
            Require(wasOn || !book.BookAvailable, "a book that was off came on again");
            Require(book.BookAvailable || book.BookPosition == 0, "a book that is off left a book position");
            Require(book.BookAvailable || !wasOn || !book.Error.empty(),
                    "the book went off without a message");
            if (book.BookPosition <= 0) break;
            const Move move = book::ChooseBookMoveFor(book, pos, r);
            Require(ToFen(pos) == fen && pos.Ply == -1, "the choice changed the game", fen);
            if (move.Piece != kNone && !IsLegal(pos, move))
                velmarik::fuzz::Fail("the book chose an illegal move", MoveToUci(move));
            if (r >= header[8] % 16 && bookMove.Piece == kNone) bookMove = move;
            book.BookPlyLimit = limit;
        }
        if (ply == plies) break;
        const std::uint8_t pick = header[1 + ply];
        if ((pick & 0x80) != 0 && bookMove.Piece != kNone) {
            PlayAndCommitMove(pos, bookMove);
            continue;
        }
        MoveBuffer legal;
        const int count = GenerateLegalMoves(pos, legal);
        if (count == 0) break;
        PlayAndCommitMove(pos, legal[(pick & 0x7F) % count]);
    }
    return 0;
}
