#include "files/game_log.h"

#include <cerrno>
#include <cstdlib>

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

bool Fail(GameLog& log, int errnum) {
    log.Error = SystemErrorText(log.Path, errnum);
    if (log.File != nullptr) std::clearerr(log.File);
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
    const int fd = OpenRegularFile(path, path, log.Error, O_WRONLY | O_CREAT);
    if (fd < 0) return false;
    log.File = fdopen(fd, "wb");
    if (log.File == nullptr) {
        const int errnum = errno;
        close(fd);
        return Fail(log, errnum);
    }
    return true;
}

bool StartGameLog(GameLog& log) {
    if (log.File == nullptr) {
        log.Error = log.Path + ": nicht offen";
        return false;
    }
    if (ftruncate(fileno(log.File), 0) != 0 || std::fputs("\r\n", log.File) < 0 ||
        std::fflush(log.File) != 0) {
        const int errnum = errno;
        std::fclose(log.File);
        log.File = nullptr;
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
    if (std::fseek(log.File, 0, SEEK_END) != 0) return Fail(log, errno);
    const long size = std::ftell(log.File);
    if (size < 0) return Fail(log, errno);
    if (std::fputs(size == 0 ? "\r\n" : kGameLogSeparator, log.File) < 0 || std::fflush(log.File) != 0)
        return Fail(log, errno);
    log.Started = true;
    return true;
}

void AbandonGameLog(GameLog& log) {
    if (log.File == nullptr || log.Started) return;
    std::fclose(log.File);
    log.File = nullptr;
    if (log.Created) unlink(log.Path.c_str());
}

bool WriteLogLine(GameLog& log, const LogLine& line) {
    if (log.File == nullptr) {
        log.Error = log.Path + ": nicht offen";
        return false;
    }
    if (std::fputs(FormatLogLine(line).c_str(), log.File) < 0 || std::fflush(log.File) != 0) {
        return Fail(log, errno);
    }
    return true;
}

void CloseGameLog(GameLog& log) {
    if (log.File == nullptr) return;
    const int result = std::fclose(log.File);
    log.File = nullptr;
    if (result != 0) Fail(log, errno);
}

}  // namespace velmarik
