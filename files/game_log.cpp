#include "files/game_log.h"

#include <cerrno>
#include <cstdlib>

#include "base/index.h"
#include "display/notation.h"
#include "files/paths.h"
#include "files/posix.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

// The score in hundredths of a pawn, rounded half away from zero, with the sign of the score.
std::string ScoreText(int score) {
    const int magnitude = std::abs(score);
    const int hundredths = (magnitude * 100 + kPawnScore / 2) / kPawnScore;
    return std::string(score < 0 ? "-" : "") + std::to_string(hundredths / 100) + "." +
           static_cast<char>('0' + hundredths / 10 % 10) + static_cast<char>('0' + hundredths % 10);
}

std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// One write for the whole line, which other programs appending to the file cannot split. Should it be cut
// short (a full disk, a file size limit), the part written is cut off again, so a line is whole or absent.
bool WriteWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int errnum = n < 0 ? errno : ENOSPC;
            const off_t end = lseek(fd, 0, SEEK_CUR);
            struct stat info {};
            // Only while nothing of another program's follows it.
            if (done > 0 && fstat(fd, &info) == 0 && info.st_size == end) {
                [[maybe_unused]] const int cut = ftruncate(fd, end - static_cast<off_t>(done));
            }
            errno = errnum;
            return false;
        }
        done += ToSize(n);
    }
    return true;
}

// The log held shared for the rest of the run: a second program may log into it too, but not empty it.
void HoldShared(int fd) {
    flock(fd, LOCK_UN);
    for (int tries = 0; flock(fd, LOCK_SH | LOCK_NB) != 0; ++tries) {
        // Held exclusively for a moment by a program emptying it; without locks, unguarded.
        if (errno != EWOULDBLOCK || tries == 100) return;
        usleep(2000);
    }
}

bool Fail(GameLog& log, int errnum) {
    log.Error = SystemErrorText(log.Path, errnum);
    return false;
}

}  // namespace

std::string FormatLogLine(const LogLine& line) {
    std::string moves;
    if (line.LastPlayerMove.Piece == 0 && line.MovedColour == kWhite) {
        moves = MoveText(line.ProgramMove) + std::string(8, ' ');
    } else {
        moves = MoveText(line.LastPlayerMove) + "  " + MoveText(line.ProgramMove);
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%8.1f", line.Seconds);
    return RightAligned(std::to_string((line.PlyCount + 1) / 2), 3) + ".   " + moves + "    " +
           RightAligned(ScoreText(line.BestScore), 9) + "     " +
           RightAligned(std::to_string(line.IterationDepth), 3) + "/" +
           RightAligned(std::to_string(line.RootMovesSearched), 2) + seconds + " s\r\n";
}

bool CreateGameLog(GameLog& log, const std::string& path) {
    return OpenGameLog(log, path) && StartGameLog(log);
}

bool OpenGameLog(GameLog& log, const std::string& path) {
    CloseGameLog(log);
    log.Path = path;
    log.Error.clear();
    log.Started = false;
    // Whether a file was there decides what abandoning the log leaves.
    struct stat info {};
    log.Created = stat(path.c_str(), &info) != 0;
    // Appended to, so that the lines of a second program logging into the same file go after the first
    // one's instead of over them.
    log.File = OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, path, log.Error);
    return log.File.IsOpen();
}

bool StartGameLog(GameLog& log) {
    if (log.File == nullptr) {
        log.Error = log.Path + ": nicht offen";
        return false;
    }
    // Each program holds its log shared for the whole run; only a log that no other program holds is
    // emptied. A file system without locks empties it as before.
    const int fd = log.File.Fd();
    log.Shared = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    bool ok = log.Shared || ftruncate(fd, 0) == 0;
    if (ok) HoldShared(fd);
    ok = ok && WriteWhole(fd, "\r\n");
    if (!ok) {
        const int errnum = errno;
        log.File.Close();
        return Fail(log, errnum);
    }
    log.Started = true;
    return true;
}

bool ContinueGameLog(GameLog& log) {
    if (log.File == nullptr) {
        log.Error = log.Path + ": nicht offen";
        return false;
    }
    const int fd = log.File.Fd();
    struct stat info {};
    HoldShared(fd);
    if (fstat(fd, &info) != 0) return Fail(log, errno);
    if (!WriteWhole(fd, info.st_size == 0 ? "\r\n" : kGameLogSeparator)) return Fail(log, errno);
    log.Started = true;
    return true;
}

void AbandonGameLog(GameLog& log) {
    if (log.File == nullptr || log.Started) return;
    log.File.Close();
    if (log.Created) unlink(log.Path.c_str());
}

bool WriteLogLine(GameLog& log, const LogLine& line) {
    if (log.File == nullptr) {
        log.Error = log.Path + ": nicht offen";
        return false;
    }
    if (!WriteWhole(log.File.Fd(), FormatLogLine(line))) return Fail(log, errno);
    return true;
}

void CloseGameLog(GameLog& log) {
    if (log.File == nullptr) return;
    if (!log.File.Close()) Fail(log, errno);
}

}  // namespace velmarik
