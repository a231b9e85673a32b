#include "files/pgn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "files/paths.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

constexpr std::size_t kLineLimit = 79;

std::string Quoted(const std::string& value) {
    std::string text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') text += '\\';
        // A tag value is one line of printable text.
        text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    return text + "\"";
}

std::string Tag(const char* name, const std::string& value) {
    return std::string("[") + name + " " + Quoted(value) + "]\n";
}

bool IsWorthWriting(const PgnRecord& record) {
    return !record.Moves.empty() || record.Result != "*";
}

bool Fail(PgnRecord& record, int errnum, int fd) {
    record.Error = SystemErrorText(record.Path, errnum);
    if (fd >= 0) close(fd);
    return false;
}

bool WriteAll(int fd, const std::string& text, long long offset) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The blank line that parts a game from the one before it in a file of `size` bytes.
std::string SeparatorBefore(int fd, long long size) {
    if (size == 0) return "";
    char tail[2] = {0, 0};
    const long long start = size >= 2 ? size - 2 : 0;
    const ssize_t n = pread(fd, tail, static_cast<std::size_t>(size - start), static_cast<off_t>(start));
    const char last = n > 0 ? tail[n - 1] : '\0';
    const char before = n > 1 ? tail[0] : '\0';
    if (last != '\n') return "\n\n";
    return before == '\n' ? "" : "\n";
}

}  // namespace

void StartPgnGame(PgnRecord& record, const PgnGameStart& start) {
    record.Site = start.Site;
    record.Date = start.Date;
    record.White = start.White;
    record.Black = start.Black;
    record.TimeControl = start.TimeControl;
    record.StartFen = start.StartFen;
    record.Result = "*";
    record.Moves.clear();
    record.Offset = -1;
    record.Separator.clear();
    record.Written = 0;
    record.Error.clear();
    // The side to move and the move number are the FEN's second and sixth fields.
    record.FirstMoveNumber = 1;
    record.BlackBegins = false;
    std::size_t field = 0;
    std::size_t position = 0;
    const std::string& fen = start.StartFen;
    while (position < fen.size()) {
        while (position < fen.size() && fen[position] == ' ') ++position;
        std::size_t end = position;
        while (end < fen.size() && fen[end] != ' ') ++end;
        if (end == position) break;
        const std::string value = fen.substr(position, end - position);
        if (field == 1) record.BlackBegins = value == "b";
        if (field == 5) {
            int number = 0;
            bool digits = value.size() <= 5;
            for (const char c : value) digits = digits && c >= '0' && c <= '9';
            for (const char c : value) number = digits ? number * 10 + (c - '0') : 0;
            if (number > 0) record.FirstMoveNumber = number;
        }
        ++field;
        position = end;
    }
}

void AddPgnMove(PgnRecord& record, std::string san) {
    record.Moves.push_back(std::move(san));
    record.Result = "*";
}

void TakeBackPgnMove(PgnRecord& record) {
    if (record.Moves.empty()) return;
    record.Moves.pop_back();
    record.Result = "*";
}

void SetPgnResult(PgnRecord& record, std::string_view result) {
    record.Result = std::string(result);
}

std::string PgnText(const PgnRecord& record) {
    std::string text = Tag("Event", kPgnEvent) + Tag("Site", record.Site) + Tag("Date", record.Date) +
                       Tag("Round", "-") + Tag("White", record.White) + Tag("Black", record.Black) +
                       Tag("Result", record.Result);
    if (!record.TimeControl.empty()) text += Tag("TimeControl", record.TimeControl);
    if (!record.StartFen.empty()) text += Tag("SetUp", "1") + Tag("FEN", record.StartFen);
    text += "\n";

    std::string line;
    const auto put = [&](const std::string& token) {
        if (!line.empty() && line.size() + 1 + token.size() > kLineLimit) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += token;
    };
    int number = record.FirstMoveNumber;
    bool black = record.BlackBegins;
    for (std::size_t i = 0; i < record.Moves.size(); ++i) {
        if (!black) {
            put(std::to_string(number) + ". " + record.Moves[i]);
        } else if (i == 0) {
            put(std::to_string(number) + "... " + record.Moves[i]);
        } else {
            put(record.Moves[i]);
        }
        if (black) ++number;
        black = !black;
    }
    put(record.Result);
    return text + line + "\n";
}

bool FlushPgnRecord(PgnRecord& record) {
    if (record.Offset < 0 && !IsWorthWriting(record)) return true;
    std::string error;
    const int fd = OpenRegularFile(record.Path, record.Path, error, O_RDWR | O_CREAT);
    if (fd < 0) {
        record.Error = error;
        return false;
    }
    // Another program writing its games here waits until this rewrite is done; released by the close. A
    // file system without locks still gets the game, unguarded.
    (void)flock(fd, LOCK_EX);
    struct stat info {};
    if (fstat(fd, &info) != 0) return Fail(record, errno, fd);
    const long long size = info.st_size;
    // Placed at the end the first time, again should the file have been cut short behind our back, and
    // when something was added behind the game: the copy written so far stays, for cutting would lose it.
    if (record.Offset < 0 || record.Offset > size || size > record.Offset + record.Written) {
        record.Offset = size;
        record.Separator = SeparatorBefore(fd, size);
    }
    const std::string text = IsWorthWriting(record) ? record.Separator + PgnText(record) : std::string();
    // Until the file is cut to the new text, what it holds of ours may reach as far as either text.
    record.Written = std::max(record.Written, static_cast<long long>(text.size()));
    if (!WriteAll(fd, text, record.Offset)) return Fail(record, errno, fd);
    if (ftruncate(fd, static_cast<off_t>(record.Offset + static_cast<long long>(text.size()))) != 0) {
        return Fail(record, errno, fd);
    }
    record.Written = static_cast<long long>(text.size());
    if (close(fd) != 0) return Fail(record, errno, -1);
    record.Error.clear();
    return true;
}

std::string PgnDate(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return "????.??.??";
    char text[48];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string PgnAveragePerMove(double seconds) {
    if (!(seconds > 0)) return "?";
    return "40/" + std::to_string(std::lround(40 * seconds)) + ":20/" +
           std::to_string(std::lround(20 * seconds));
}

std::string PgnWholeGame(double seconds) {
    if (!(seconds > 0)) return "?";
    return std::to_string(std::lround(seconds));
}

std::string PgnResultOf(Position& pos) {
    MoveBuffer moves;
    if (GenerateLegalMoves(pos, moves) == 0) {
        if (!InCheck(pos)) return "1/2-1/2";
        return pos.SideToMove == kWhite ? "0-1" : "1-0";
    }
    if (FiftyMoveCount(pos) >= 100 || RepetitionCount(pos) >= 3) return "1/2-1/2";
    return "*";
}

}  // namespace velmarik
