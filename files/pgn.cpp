#include "files/pgn.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/index.h"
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

bool Fail(PgnRecord& record, int errnum) {
    record.Error = SystemErrorText(record.Path, errnum);
    return false;
}

// Writes all of `text` from `offset`; `done` counts what reached the file, also on failure.
bool WriteAll(int fd, const std::string& text, long long offset, std::size_t& done) {
    done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += ToSize(n);
    }
    return true;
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
        done += ToSize(n);
    }
    out.resize(done);
    return true;
}

// The blank line that parts a game from the text before it.
std::string SeparatorAfter(std::string_view before) {
    if (before.empty()) return "";
    if (before.back() != '\n') return "\n\n";
    return before.size() >= 2 && before[before.size() - 2] == '\n' ? "" : "\n";
}

std::string SeparatorBefore(int fd, long long size) {
    std::string tail;
    const long long start = size >= 2 ? size - 2 : 0;
    if (!ReadAt(fd, start, ToSize(size - start), tail)) tail = "?";
    return SeparatorAfter(tail);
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

// The record's file, opened and locked; the one its name stands for once the lock is held, since another
// program may have put a new file in its place while this one waited.
File OpenLocked(PgnRecord& record, struct stat& info) {
    constexpr int kTries = 20;
    for (int i = 0; i < kTries; ++i) {
        std::string error;
        File file = OpenRegularFile(record.Path, O_RDWR | O_CREAT, record.Path, error);
        if (!file) {
            record.Error = error;
            return file;
        }
        if (!LockForRewrite(file.Fd())) break;
        struct stat named {};
        if (fstat(file.Fd(), &info) != 0) {
            Fail(record, errno);
            return File();
        }
#ifdef _WIN32
        // A file held open there cannot be replaced, and stat gives no inode to compare.
        (void)named;
        return file;
#else
        if (stat(record.Path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
            named.st_ino == info.st_ino) {
            return file;
        }
#endif
    }
    record.Error = record.Path + ": in Gebrauch";
    return File();
}

enum class Change : std::uint8_t { kDone, kTooWide, kFailed };

// Turns `now`, the file's bytes from `offset` to its end, into `next`. With `onePage`, only as one write
// that stays inside one page of the file, which the kernel applies whole or not at all even to a program
// killed during it, followed for a shorter text by a cut: the bytes between the two stand as blanks until
// the cut, so any moment leaves either `now` or `next` (with white space after it). kTooWide when the
// change does not fit one page. Without `onePage` the change is written as it comes. `now` becomes what
// the file holds afterwards, also after a failure, which `errnum` then names.
Change ChangeInPlace(int fd, long long offset, std::string& now, const std::string& next, bool onePage,
                     int& errnum) {
    const std::size_t oldSize = now.size();
    std::size_t same = 0;
    while (same < now.size() && same < next.size() && now[same] == next[same]) ++same;
    if (same == now.size() && same == next.size()) return Change::kDone;
    std::string bytes = next.substr(same);
    std::string pad;
    if (next.size() < now.size() && same < next.size()) {
        pad.assign(now.size() - next.size(), ' ');
        pad.back() = '\n';
        bytes += pad;
    }
    const long long start = offset + static_cast<long long>(same);
    static const long long page = std::max(4096L, sysconf(_SC_PAGESIZE));
    if (onePage && !bytes.empty() &&
        start / page != (start + static_cast<long long>(bytes.size()) - 1) / page) {
        return Change::kTooWide;
    }
    std::size_t done = 0;
    if (!WriteAll(fd, bytes, start, done)) {
        errnum = errno;
        // What was written is put back, so that the file holds the old text and not a part of the new.
        std::string there = now.substr(0, same) + bytes.substr(0, done);
        if (same + done < now.size()) there += now.substr(same + done);
        const std::string old = now.substr(same, std::min(done, now.size() - same));
        std::size_t restored = 0;
        WriteAll(fd, old, start, restored);
        there.replace(same, restored, old.substr(0, restored));
        if (there.size() > now.size() &&
            ftruncate(fd, static_cast<off_t>(offset + static_cast<long long>(now.size()))) == 0) {
            there.resize(now.size());
        }
        now = there;
        return Change::kFailed;
    }
    now = next + pad;
    if (next.size() < oldSize &&
        ftruncate(fd, static_cast<off_t>(offset + static_cast<long long>(next.size()))) == 0) {
        now = next;  // else the game stands whole, with blanks after it
    }
    return Change::kDone;
}

// The first `length` bytes of `from` into `to`.
bool CopyStart(int from, int to, long long length) {
    off_t in = 0;
    off_t out = 0;
    while (in < length) {
        const ssize_t n = copy_file_range(from, &in, to, &out, ToSize(length - in), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
            if (n == 0) errno = EIO;
            return false;
        }
        // No copy in the kernel: through a buffer.
        std::string buffer;
        while (in < length) {
            const std::size_t part = ToSize(std::min<long long>(length - in, 1 << 20));
            std::size_t written = 0;
            if (!ReadAt(from, in, part, buffer) || buffer.empty()) {
                if (buffer.empty()) errno = EIO;
                return false;
            }
            if (!WriteAll(to, buffer, out, written)) return false;
            in += static_cast<off_t>(buffer.size());
            out += static_cast<off_t>(buffer.size());
        }
    }
    return true;
}

// Replaces the file by a new one: its first `keep` bytes, then `rest`, written beside it and renamed over
// it once it is on the disk, so that a crash at any moment leaves the old file or the new one. Only a file
// that is ours alone to write: another's file keeps its owner, a second link its text. -1 when the file
// cannot be replaced so, 0 when it was, else the error.
int ReplaceFile(int fd, const std::string& path, const struct stat& info, long long keep,
                const std::string& rest) {
    if (info.st_uid != geteuid() || info.st_nlink != 1 || access(path.c_str(), W_OK) != 0) return -1;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return -1;
    const std::string target = real;
    std::free(real);
    std::string temp = target + ".XXXXXX";
    File out(mkostemp(temp.data(), O_CLOEXEC));
    if (!out) return -1;
    std::size_t written = 0;
    bool ok = fchmod(out.Fd(), info.st_mode & 07777) == 0 && CopyStart(fd, out.Fd(), keep) &&
              WriteAll(out.Fd(), rest, keep, written) && fsync(out.Fd()) == 0;
    int errnum = errno;
    if (!out.Close() && ok) {
        ok = false;
        errnum = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) == 0) return 0;
    // A file that may not be replaced (Windows, while it is open) is written in place instead.
    if (ok) errnum = errno == EACCES || errno == EPERM || errno == EBUSY ? -1 : errno;
    unlink(temp.c_str());
    return errnum;
}

// Where the game's text goes this time and what it changes in the file: from `start` on, the bytes `now`
// (to the end of the file) become `next`, in which the game stands at `gameAt`.
struct Placement {
    long long Start = 0;
    std::string Now;
    std::string Next;
    std::size_t GameAt = 0;
    std::string Separator;
};

// Usually where the game went last time; after another program wrote into the file, where the game now
// stands, with any games behind it moved up into its place, or at the end when it was changed by hand or
// the file cut short. False on a read error.
bool PlaceGame(const PgnRecord& record, int fd, long long size, Placement& place) {
    const std::string text = IsWorthWriting(record) ? PgnText(record) : std::string();
    const auto atEnd = [&] {
        place.Start = size;
        place.Now.clear();
        place.Separator = text.empty() ? std::string() : SeparatorBefore(fd, size);
        place.Next = place.Separator + text;
        place.GameAt = 0;
        return true;
    };
    if (record.Offset < 0 || record.Offset > size) return atEnd();
    const auto length = static_cast<long long>(record.Last.size());
    if (size == record.Offset + length) {
        if (!ReadAt(fd, record.Offset, record.Last.size(), place.Now)) return false;
        if (place.Now == record.Last) {
            place.Start = record.Offset;
            place.Separator = record.Separator;
            place.Next = text.empty() ? std::string() : record.Separator + text;
            place.GameAt = 0;
            return true;
        }
    }
    std::string all;
    if (!ReadAt(fd, 0, ToSize(size), all)) return false;
    // Found by its text without the blank line before it, which another program may have changed.
    const std::size_t bodyAt = record.Last.find_first_not_of("\r\n");
    const std::string body = bodyAt == std::string::npos ? std::string() : record.Last.substr(bodyAt);
    const std::size_t at = body.empty() ? std::string::npos : all.rfind(body);
    if (at == std::string::npos) return atEnd();
    // The games behind this one take its place, as they were written, after the blank line that stood
    // before this one; this one goes after them.
    std::string behind = all.substr(at + body.size());
    const std::size_t first = behind.find_first_not_of("\r\n \t");
    behind = first == std::string::npos ? std::string() : behind.substr(first);
    place.Start = static_cast<long long>(at);
    place.Now = all.substr(at);
    place.Separator =
        behind.empty() || text.empty() ? std::string() : SeparatorAfter(std::string_view(behind));
    place.Next = behind + place.Separator + text;
    place.GameAt = behind.size();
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
    struct stat info {};
    File file = OpenLocked(record, info);
    if (!file) return false;
    const int fd = file.Fd();
    Placement place;
    if (!PlaceGame(record, fd, info.st_size, place)) return Fail(record, errno);
    // The bytes changed are this game's alone: what a failed write leaves there is its own.
    const bool mine = place.GameAt == 0;
    int errnum = 0;
    Change change = ChangeInPlace(fd, place.Start, place.Now, place.Next, true, errnum);
    if (change == Change::kTooWide) {
        errnum = ReplaceFile(fd, record.Path, info, place.Start, place.Next);
        if (errnum == 0) {
            place.Now = place.Next;
            change = Change::kDone;
        } else if (errnum > 0) {
            change = Change::kFailed;
        } else {
            // A file that is not ours alone is changed where it stands.
            change = ChangeInPlace(fd, place.Start, place.Now, place.Next, false, errnum);
        }
    }
    if (change == Change::kDone) {
        record.Offset = place.Start + static_cast<long long>(place.GameAt);
        record.Separator = place.Separator;
        record.Last = place.Now.substr(place.GameAt);
    } else if (mine) {
        // What the failed write left there is still this game's, to be written over next time.
        record.Offset = place.Start;
        record.Separator = place.Separator;
        record.Last = place.Now;
    }
    if (!file.Close() && change == Change::kDone) {
        errnum = errno;
        change = Change::kFailed;
    }
    if (change != Change::kDone) return Fail(record, errnum);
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
