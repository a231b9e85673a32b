#include "files/position_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/paths.h"
#include "files/posix.h"
#include "rules/notation.h"
#include "rules/rules.h"

namespace velmarik {

namespace {

constexpr std::size_t kLineLength = 80;
constexpr int kCtrlZ = 0x1A;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One line of at most kLineLength characters; the rest of a longer line is read and dropped.
struct LineReader {
    std::FILE* File;
    bool Ended = false;  // end of file or Ctrl-Z reached
    bool Failed = false;
    int Errno = 0;
    std::array<char, kLineLength> Text{};
    std::size_t Length = 0;

    // False when no line was left to read.
    bool Next() {
        Length = 0;
        if (Ended) return false;
        bool any = false;
        for (;;) {
            const int c = std::fgetc(File);
            if (c == EOF || c == kCtrlZ) {
                if (c == EOF && std::ferror(File) != 0) {
                    Failed = true;
                    Errno = errno;
                }
                Ended = true;
                return any;
            }
            any = true;
            if (c == '\n') return true;
            if (Length < Text.size()) Text[Length++] = static_cast<char>(c);
        }
    }

    // The line without blanks, upper-cased, in place.
    void Squeeze() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < Length; ++i) {
            if (!IsBlank(Text[i])) Text[kept++] = UpperAscii(Text[i]);
        }
        Length = kept;
    }
};

bool WriteLines(std::FILE* file, const Position& pos, bool boardFlipped) {
    if (std::fputs(pos.SideToMove == kWhite ? "WHITE to play\r\n" : "BLACK to play\r\n", file) < 0)
        return false;
    if (std::fputs(boardFlipped ? "WHITE=Program\r\n" : "BLACK=Program\r\n", file) < 0) return false;
    for (const Square square : AllSquares) {
        const BoardCell& cell = CellOf(pos, square);
        if (cell.Kind <= 0 || cell.Kind > kPawn) continue;
        const char line[] = {cell.Colour == kWhite ? 'W' : 'S',
                             PieceLetters[cell.Kind],
                             ' ',
                             static_cast<char>('A' + (square & 7)),
                             static_cast<char>('1' + (square >> 4)),
                             '\r',
                             '\n',
                             '\0'};
        if (std::fputs(line, file) < 0) return false;
    }
    return std::fflush(file) == 0;
}

}  // namespace

namespace {

// Writes into `file` and closes it; false with the error set when either failed.
bool WriteAndClose(File& file, const Position& pos, bool boardFlipped, const std::string& name,
                   std::string& error, bool durable = false) {
    std::FILE* stream = file.Stream("wb");
    // A file about to replace another is on the disk before it does.
    const bool written = stream != nullptr && WriteLines(stream, pos, boardFlipped) &&
                         (!durable || (std::fflush(stream) == 0 && fsync(file.Fd()) == 0));
    const int writeErrno = errno;
    const bool closed = file.Close();
    if (written && closed) return true;
    error = SystemErrorText(name, written ? errno : writeErrno);
    return false;
}

// A new file beside `target`, with the mode the target has (or a new file would get); not open when the
// folder takes no new file.
File OpenBeside(const std::string& target, mode_t mode, std::string& temp) {
    temp = target + ".XXXXXX";
    File file(mkstemp(temp.data()));
    if (file && fchmod(file.Fd(), mode) != 0) {
        file.Close();
        unlink(temp.c_str());
    }
    return file;
}

}  // namespace

bool WritePositionFile(const Position& pos, bool boardFlipped, const std::string& name, std::string& error) {
    const std::string path = ResolvePath(name);
    struct stat info {};
    // An existing position is replaced only by a whole one: the new text goes beside it and is renamed
    // over it, so a full disk leaves the old file as it was. Only for a file that is ours alone to write:
    // a read-only one must stay refused, another's file keeps its owner, a second link its text.
    if (MayFollowLink(path) && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid() && info.st_nlink == 1 && access(path.c_str(), W_OK) == 0) {
        char* real = realpath(path.c_str(), nullptr);
        const std::string target = real != nullptr ? real : path;
        std::free(real);
        std::string temp;
        File file = OpenBeside(target, info.st_mode & 07777, temp);
        if (file) {
            if (!WriteAndClose(file, pos, boardFlipped, name, error, true)) {
                unlink(temp.c_str());
                return false;
            }
            if (rename(temp.c_str(), target.c_str()) != 0) {
                error = SystemErrorText(name, errno);
                unlink(temp.c_str());
                return false;
            }
            return true;
        }
        // A folder that takes no new file may still let the file itself be written: in place, below.
    }
    File file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, name, error);
    if (!file) return false;
    if (WriteAndClose(file, pos, boardFlipped, name, error)) return true;
    // A cut-off position would load later as if it were whole.
    unlink(path.c_str());
    return false;
}

ReadPositionResult ReadPositionFile(Position& pos, bool& boardFlipped, const std::string& name,
                                    std::string& error) {
    File file = OpenRegularFile(ResolvePath(name), O_RDONLY, name, error);
    if (!file) return ReadPositionResult::kNotOpened;
    std::FILE* stream = file.Stream("rb");
    if (stream == nullptr) {
        error = SystemErrorText(name, errno);
        return ReadPositionResult::kNotOpened;
    }
    ClearBoard(pos);
    LineReader reader{stream};
    ReadPositionResult result = ReadPositionResult::kOk;
    int lineNumber = 2;  // the header lines
    if (!reader.Next()) {
        if (!reader.Failed) error = name + ": leer";
        result = ReadPositionResult::kRefused;
    } else {
        reader.Squeeze();
        if (reader.Length == 0) {
            error = name + ": Zeile 1 nennt keine Seite";
            result = ReadPositionResult::kRefused;
        } else {
            const Colour side = reader.Text[0] == 'W' ? kWhite : kBlack;
            if (!reader.Next()) {
                if (!reader.Failed) error = name + ": keine Figuren";
                result = ReadPositionResult::kRefused;
            } else {
                reader.Squeeze();
                if (reader.Length > 0 && reader.Text[0] == 'W') boardFlipped = true;
            }
            SetSideToMove(pos, side);
        }
    }
    while (result == ReadPositionResult::kOk && reader.Next()) {
        ++lineNumber;
        reader.Squeeze();
        if (reader.Length == 0) continue;
        const PieceKind kind = reader.Length >= 2 ? KindOfLetter(reader.Text[1]) : kNone;
        const int square = reader.Length >= 4 ? SquareFromText(reader.Text[2], reader.Text[3]) : -1;
        if (kind == kNone || square < 0) {
            error = name + ": Zeile " + std::to_string(lineNumber) + " unlesbar";
            result = ReadPositionResult::kRefused;
            break;
        }
        PutPiece(pos, kind, reader.Text[0] == 'W' ? kWhite : kBlack, ToSquare(square));
    }
    if (reader.Failed) {
        error = name + ": Lesefehler: " + std::strerror(reader.Errno);
        result = ReadPositionResult::kIoError;
    }
    if (!file.Close() && result == ReadPositionResult::kOk) {
        error = SystemErrorText(name, errno);
        result = ReadPositionResult::kIoError;
    }
    return result;
}

}  // namespace velmarik
