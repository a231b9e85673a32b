// The opening book: read whole when it is opened, then walked byte by byte in memory.
#include "book/book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/index.h"
#include "book/book_walk.h"
#include "platform/open_file.h"
#include "rules/rules.h"

#ifndef VELMARIK_BOOK_DIR
#define VELMARIK_BOOK_DIR ""
#endif
#ifndef VELMARIK_BOOK_DIR_FROM_BIN
#define VELMARIK_BOOK_DIR_FROM_BIN ""
#endif

namespace velmarik {

namespace {

constexpr int kHasChildren = 0x40;
constexpr int kLastSibling = 0x80;
constexpr int kIndexMask = 0x3F;
constexpr int kNeverChosen = 0x3F;  // a sibling byte that the random choice does not play
// A random value r from 0..15 skips as many siblings as entries here are <= r, so the first sibling is
// played 7 times in 16, the second 3, the third 2 and the next four once each.
constexpr Indexed<int, 7> BookChoiceThresholds{7, 10, 12, 13, 14, 15, 16};

}  // namespace

int NextBookRandom(BookRandom& random) {
    random.State = random.State * 1664525u + 1013904223u;
    return static_cast<int>(random.State >> 28);
}

void SeedBookRandom(BookState& book, std::uint32_t seed) {
    book.Random.State = seed;
}

namespace book {

// The search order with the data folders given: tests pass their own.
std::string FindBookFileIn(std::string_view executablePath, const std::string& installDir,
                           const std::string& installDirFromBin) {
    if (IsRegularFile(std::string(kBookFileName))) return std::string(kBookFileName);
    std::error_code ec;
    const std::filesystem::path exe =
        executablePath.empty() ? std::filesystem::read_symlink("/proc/self/exe", ec) : executablePath;
    std::vector<std::filesystem::path> folders;
    if (!exe.empty()) {
        folders.push_back(exe.parent_path());
        // The data folder of an installation moved elsewhere with `cmake --install --prefix`.
        if (!installDirFromBin.empty()) folders.push_back(exe.parent_path() / installDirFromBin);
    }
    if (!installDir.empty()) folders.emplace_back(installDir);
    for (const std::filesystem::path& folder : folders) {
        std::string path = (folder / kBookFileName).lexically_normal().string();
        if (IsRegularFile(path)) return path;
    }
    return "";
}

namespace {

// The book is off from here on; the game shows the message and searches instead.
int ReadFailed(BookState& book, const std::string& reason) {
    book.BookAvailable = false;
    book.BookPosition = 0;
    book.Error = book.Path + ": " + reason;
    return -1;
}

}  // namespace

int ReadBookByte(BookState& book, std::int32_t position) {
    if (!book.BookAvailable) return -1;
    if (position < 0) return ReadFailed(book, "the book's tree runs before the start of the file");
    if (ToSize(position) >= book.Bytes.size())
        return ReadFailed(book, "unexpected end of file at byte " + std::to_string(position));
    if (--book.ReadsLeft < 0) {
        return ReadFailed(book, "the book's tree does not end: a lookup read more than " +
                                    std::to_string(kBookReadsPerWalk) + " bytes");
    }
    return book.Bytes[ToSize(position)];
}

void StepBackOverEntry(BookState& book) {
    int count = 0;
    do {
        --book.BookPosition;
        const int b = ReadBookByte(book, book.BookPosition);
        if (b < 0) return;
        if (b >= kLastSibling) ++count;
        if ((b & kHasChildren) != 0) --count;
    } while (count != 0);
}

void BackToFirstSibling(BookState& book) {
    int b = ReadBookByte(book, book.BookPosition - 1);
    while (b >= 0 && (b & kHasChildren) == 0) {
        StepBackOverEntry(book);
        b = ReadBookByte(book, book.BookPosition - 1);
    }
}

void SkipBookEntry(BookState& book, bool wrap) {
    int b = ReadBookByte(book, book.BookPosition);
    if (b < 0) return;
    if (b >= kLastSibling) {
        BackToFirstSibling(book);
        return;
    }
    int count = 0;
    do {
        if ((b & kHasChildren) != 0) ++count;
        if (b >= kLastSibling) --count;
        ++book.BookPosition;
        b = ReadBookByte(book, book.BookPosition);
        if (b < 0) return;
    } while (count != 0);
    if (wrap && b == kNeverChosen) BackToFirstSibling(book);
}

void FollowBookLine(BookWalk& walk) {
    BookState& bk = walk.Book;
    Position& pos = walk.Pos;
    ++bk.BookPosition;
    if (pos.Ply >= walk.SavedPly) {
        walk.Found = true;
        return;
    }
    const Move& gameMove = pos.GameHistory[pos.Ply + 1];
    const int index = ListGameMoves(pos).IndexOf(gameMove);
    if (index < 0) return;
    bk.BookMoveIndex = static_cast<std::uint8_t>(index);

    int b = ReadBookByte(bk, bk.BookPosition);
    while (b >= 0 && (b & kIndexMask) != index && b < kLastSibling) {
        SkipBookEntry(bk, false);
        b = ReadBookByte(bk, bk.BookPosition);
    }
    if (b >= 0 && (b & 0x7F) == index + kHasChildren) {
        MakeMove(pos, gameMove);
        FollowBookLine(walk);
        TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    }
}

Move ChooseBookMoveFor(BookState& bk, Position& pos, int r) {
    if (!bk.BookAvailable || bk.BookPosition <= 0) return NullMove;
    bk.ReadsLeft = kBookReadsPerWalk;
    int skips = 0;
    while (skips < static_cast<int>(BookChoiceThresholds.size()) && BookChoiceThresholds[skips] <= r) {
        ++skips;
    }
    for (int i = 0; i < skips; ++i) SkipBookEntry(bk, true);
    const int b = ReadBookByte(bk, bk.BookPosition);
    if (b < 0) return NullMove;
    bk.BookMoveIndex = static_cast<std::uint8_t>(b & kIndexMask);

    Move move = ListGameMoves(pos).At(bk.BookMoveIndex);
    // A damaged or hand-made book must not make the program play an illegal move.
    if (move.Piece != 0 && LeavesKingInCheck(pos, move)) move = NullMove;
    return move;
}

}  // namespace book

std::string FindBookFile(std::string_view executablePath) {
    return book::FindBookFileIn(executablePath, VELMARIK_BOOK_DIR, VELMARIK_BOOK_DIR_FROM_BIN);
}

void OpenBook(BookState& bk, const std::string& path) {
    bk.BookAvailable = false;
    bk.Bytes.clear();
    bk.BookPosition = 0;
    bk.Path = path;
    bk.Error.clear();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    SeedBookRandom(
        bk, static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    // Only a regular file: a directory or a FIFO would fail or block on the first read.
    const File file = OpenRegularFile(path, O_RDONLY).Handle;
    if (!file) return;
    struct stat info {};
    if (fstat(file.Fd(), &info) == 0 && info.st_size > kLargestBook) {
        bk.Error = path + ": " + std::to_string(info.st_size) + " bytes, far more than any opening book";
        return;
    }
    // An empty or unreadable file is no book, silently, like a missing one.
    std::vector<std::uint8_t> bytes(ToSize(kLargestBook) + 1);
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = read(file.Fd(), bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += ToSize(n);
        if (size == bytes.size()) break;  // grown since the look at its size
    }
    if (size > ToSize(kLargestBook)) return;
    bytes.resize(size);
    bk.Bytes = std::move(bytes);
    bk.BookAvailable = !bk.Bytes.empty() && bk.Bytes[0] == 0xFF;
}

void FindBookPosition(BookState& bk, Position& pos) {
    bk.BookPosition = 0;
    bk.ReadsLeft = kBookReadsPerWalk;
    if (!bk.BookAvailable || pos.PlyCount >= bk.BookPlyLimit) return;
    book::BookWalk walk{bk, pos, pos.Ply, false};
    // Back to the game's start position, to walk the tree from its root.
    while (pos.Ply > kHistoryLow && pos.GameHistory[pos.Ply].Piece != 0) {
        TakeBackMove(pos, pos.GameHistory[pos.Ply]);
    }
    const Move& mark = pos.GameHistory[pos.Ply];
    if (BeganAtInitialPosition(mark)) FollowBookLine(walk);
    while (pos.Ply < walk.SavedPly) MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
    if (walk.Found && bk.BookAvailable) {
        bk.BookPlyLimit = kBookPlyLimit;
    } else {
        // Out of the book: no more lookups in this game until moves are taken back.
        bk.BookPlyLimit = pos.PlyCount;
        bk.BookPosition = 0;
    }
}

Move ChooseBookMove(BookState& bk, Position& pos) {
    return book::ChooseBookMoveFor(bk, pos, NextBookRandom(bk.Random));
}

}  // namespace velmarik
