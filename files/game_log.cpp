#include "files/game_log.h"

#include <cerrno>
#include <cstdlib>

#include "display/notation.h"
#include "files/paths.h"

namespace velmarik {

namespace {

// The score in hundredths of a pawn, rounded half away from zero, with the sign of the score.
std::string ScoreText(int score) {
    const int magnitude = std::abs(score);
    const int hundredths = (magnitude * 100 + 128) / 256;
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
    CloseGameLog(log);
    log.Path = path;
    log.Error.clear();
    log.File = OpenRegularFileForWriting(path, path, log.Error);
    if (log.File == nullptr) return false;
    if (std::fputs("\r\n", log.File) < 0 || std::fflush(log.File) != 0) {
        const int errnum = errno;
        std::fclose(log.File);
        log.File = nullptr;
        return Fail(log, errnum);
    }
    return true;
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
