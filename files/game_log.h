// The game log partie.txt: created at start, one line per move the program plays, with the player's move
// before it, the score, the depth reached and the time used. Nothing reads it back.
#pragma once

#include <string>

#include "platform/open_file.h"
#include "rules/position.h"

namespace velmarik {

inline constexpr const char* kGameLogName = "partie.txt";

struct GameLog {
    ::velmarik::File File;  // written through its descriptor, each line in one write
    std::string Path;
    std::string Error;     // the last failure, naming the file and the system error
    bool Created = false;  // opening it made the file: there was none before
    bool Started = false;  // emptied and given its first line
    bool Shared = false;   // another running program held the file at the start: it was not emptied
};

// What one line records. For a book move the score, depth and root-move count are 0 and the seconds are
// those of the last search.
struct LogLine {
    int PlyCount = 0;             // counted after the program's move
    Move LastPlayerMove{};        // Piece 0: none since the program's last move
    Move ProgramMove{};           // GameHistory slot 0
    Colour MovedColour = kWhite;  // the colour of the program's move
    int BestScore = 0;            // from the view of the side that moved; a pawn is 256
    int IterationDepth = 0;
    int RootMovesSearched = 0;
    double Seconds = 0.0;
};

// The line with its CR LF: move number (3), ".   ", the moves (14), 4 blanks, the score in pawns (9, two
// decimals, rounded half away from zero), 5 blanks, depth (3), "/", root moves (2), seconds (8, one
// decimal), " s". A number wider than its field pushes the rest to the right.
std::string FormatLogLine(const LogLine& line);

// Creates or replaces the file and writes the empty first line. False with Error set when that fails.
// Lines are appended, each in one write, whole or not at all; a program holds its log for the run, and a
// log held by another running program is not emptied: the lines of both go into it, whole.
bool CreateGameLog(GameLog& log, const std::string& path);
// The two halves of CreateGameLog, for a start that may still fail in between: the file opened (made when
// absent) with what it holds left alone, then emptied and given the first line.
bool OpenGameLog(GameLog& log, const std::string& path);
bool StartGameLog(GameLog& log);
// Instead of StartGameLog, for a game taken up again: what the file holds stays, and the lines go on
// after a separator line (a file that is still empty gets the first line as StartGameLog writes it).
bool ContinueGameLog(GameLog& log);
inline constexpr const char* kGameLogSeparator = "----------------------------------------\r\n";
// An opened log whose game never began: closed, and the file removed when opening it made it, so that
// the last game's log is as it was.
void AbandonGameLog(GameLog& log);
// Writes one line through to the file. False with Error set when that fails; the log stays open, so the
// next line is tried again.
bool WriteLogLine(GameLog& log, const LogLine& line);
// Closes the file if it is open; any number of calls. A failure to close sets Error.
void CloseGameLog(GameLog& log);

}  // namespace velmarik
