#include "files/pgn.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "files/paths.h"
#include "files/posix.h"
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

// The file to ourselves while the game is rewritten, so that two programs recording into one folder do not
// cut each other's games; the lock goes with the close. Another program holds it only for a rewrite, so a
// longer wait means something else holds it: this write is left out, and the next one brings the whole
// game. A file system without locks gets the game unguarded.
bool LockForRewrite(int fd) {
    constexpr int kTries = 50;
    for (int i = 0; i < kTries; ++i) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        usleep(5000);
    }
    return false;
}

bool ReadAt(int fd, long long offset, std::size_t length, std::string& out) {
    out.assign(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, out.data() + done, length - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return true;
}

void PlaceAtEnd(PgnRecord& record, int fd, long long size) {
    record.Offset = size;
    record.Separator = SeparatorBefore(fd, size);
    record.Last.clear();
}

// Where the game's text goes this time, in a file of `size` bytes. Usually where it went last time; after
// another program wrote into the file, where the game now stands, with any games behind it moved up into
// its place; false on a read or write error.
bool PlaceGame(PgnRecord& record, int fd, long long size) {
    if (record.Offset < 0 || record.Offset > size) {  // the first time, or the file was cut short
        PlaceAtEnd(record, fd, size);
        return true;
    }
    if (record.Unsure) return true;  // a write that failed left part of this game from its offset on
    const auto length = static_cast<long long>(record.Last.size());
    std::string there;
    if (size == record.Offset + length) {
        if (!ReadAt(fd, record.Offset, record.Last.size(), there)) return false;
        if (there == record.Last) return true;
    }
    std::string all;
    if (!ReadAt(fd, 0, static_cast<std::size_t>(size), all)) return false;
    // Found by its text without the blank line before it, which another program may have changed.
    const std::string body =
        record.Last.empty() ? std::string() : record.Last.substr(record.Separator.size());
    const std::size_t at = body.empty() ? std::string::npos : all.rfind(body);
    if (at == std::string::npos) {  // changed by hand: it stays, and the game goes on at the end
        PlaceAtEnd(record, fd, size);
        return true;
    }
    // The games behind this one take its place, as they were written, after the blank line that stood
    // before this one; this one goes after them.
    std::string behind = all.substr(at + body.size());
    const std::size_t first = behind.find_first_not_of("\r\n");
    behind = first == std::string::npos ? std::string() : behind.substr(first);
    if (!behind.empty()) {
        if (!WriteAll(fd, behind, static_cast<long long>(at))) return false;
        PlaceAtEnd(record, fd, static_cast<long long>(at + behind.size()));
    } else {
        record.Offset = static_cast<long long>(at);
        record.Separator.clear();
    }
    return true;
}

}  // namespace

void StartPgnGame(PgnRecord& record, const PgnGameStart& start) {
    record.Event = kPgnEvent;
    record.Round = "-";
    record.OtherTags.clear();
    record.Site = start.Site;
    record.Date = start.Date;
    record.White = start.White;
    record.Black = start.Black;
    record.TimeControl = start.TimeControl;
    record.StartFen = start.StartFen;
    record.Result = "*";
    record.Moves.clear();
    record.Clocks.clear();
    record.Offset = -1;
    record.Separator.clear();
    record.Last.clear();
    record.Unsure = false;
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

void ContinuePgnGame(PgnRecord& record, std::string_view text, std::size_t begin, std::size_t end) {
    assert(begin <= end && end <= text.size());
    if (text.find_first_not_of(" \t\r\n", end) == std::string_view::npos) end = text.size();
    // Written there with no blank line of its own: the one before it stays as it is.
    record.Offset = static_cast<long long>(begin);
    record.Separator.clear();
    record.Last = std::string(text.substr(begin, end - begin));
    record.Unsure = false;
}

void AddPgnMove(PgnRecord& record, std::string san, std::optional<double> clockSeconds) {
    assert(record.Clocks.size() == record.Moves.size());
    record.Moves.push_back(std::move(san));
    std::optional<long long> clock;
    if (clockSeconds && *clockSeconds >= 0) clock = static_cast<long long>(std::floor(*clockSeconds));
    record.Clocks.push_back(clock);
    record.Result = "*";
}

void TakeBackPgnMove(PgnRecord& record) {
    assert(record.Clocks.size() == record.Moves.size());
    if (record.Moves.empty()) return;
    record.Moves.pop_back();
    record.Clocks.pop_back();
    record.Result = "*";
}

void SetPgnResult(PgnRecord& record, std::string_view result) {
    record.Result = std::string(result);
}

std::string PgnText(const PgnRecord& record) {
    std::string text = Tag("Event", record.Event) + Tag("Site", record.Site) + Tag("Date", record.Date) +
                       Tag("Round", record.Round) + Tag("White", record.White) + Tag("Black", record.Black) +
                       Tag("Result", record.Result);
    if (!record.TimeControl.empty()) text += Tag("TimeControl", record.TimeControl);
    if (!record.StartFen.empty()) text += Tag("SetUp", "1") + Tag("FEN", record.StartFen);
    for (const auto& [name, value] : record.OtherTags) text += Tag(name.c_str(), value);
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
        if (i < record.Clocks.size() && record.Clocks[i])
            put("{[%clk " + PgnClockText(*record.Clocks[i]) + "]}");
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
    if (!LockForRewrite(fd)) {
        close(fd);
        record.Error = record.Path + ": in Gebrauch";
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) return Fail(record, errno, fd);
    if (!PlaceGame(record, fd, info.st_size)) return Fail(record, errno, fd);
    const std::string text = IsWorthWriting(record) ? record.Separator + PgnText(record) : std::string();
    record.Unsure = true;  // until the file holds exactly the new text
    if (!WriteAll(fd, text, record.Offset)) return Fail(record, errno, fd);
    if (ftruncate(fd, static_cast<off_t>(record.Offset + static_cast<long long>(text.size()))) != 0) {
        return Fail(record, errno, fd);
    }
    record.Last = text;
    record.Unsure = false;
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

std::string PgnClockText(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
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
