#include "files/pgn_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "base/index.h"
#include "files/paths.h"
#include "files/posix.h"
#include "rules/fen.h"
#include "rules/rules.h"
#include "rules/san.h"

namespace velmarik {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A report fit for a terminal line: the file's control bytes as '?', and no longer than a line or two.
std::string Printable(std::string_view text) {
    constexpr std::size_t kLongest = 120;
    std::string shown;
    for (const char c : text.substr(0, kLongest))
        shown += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    if (text.size() > kLongest) shown += "...";
    return shown;
}

bool IsResult(std::string_view token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// The state of the game being read.
struct GameReader {
    PgnGameCheck Check;
    bool KeepFens = true;
    std::string FenTag;
    std::string ResultTag;
    bool HasFen = false;
    bool Started = false;  // a tag or a move was seen
    bool SetUp = false;    // the position is ready for moves
    Position Pos{};
    int MoveNumber = 1;

    void Fail(const std::string& error) {
        if (Check.Error.empty()) Check.Error = Printable(error);
    }

    std::string Where() const {
        return "move " + std::to_string(MoveNumber) + (Pos.SideToMove == kWhite ? "" : "...");
    }

    void Prepare() {
        if (SetUp) return;
        SetUp = true;
        std::string error;
        const std::string fen = HasFen ? FenTag : std::string(kStartFen);
        if (!SetFromFen(Pos, fen, error)) {
            Fail("bad FEN tag: " + error);
            SetFromFen(Pos, kStartFen, error);
        }
        MoveNumber = (Pos.PlyCount - (Pos.SideToMove == kBlack ? 1 : 0)) / 2 + 1;
    }

    void PlaySan(std::string_view san) {
        Prepare();
        if (!Check.Error.empty()) return;
        std::string error;
        const std::optional<Move> move = ParseSan(Pos, san, error);
        if (!move) {
            Fail(Where() + ": " + error);
            return;
        }
        PlayAndCommitMove(Pos, *move);
        ++Check.Plies;
        if (KeepFens) {
            Check.Fens.push_back(ToFen(Pos));
            Check.Moves.push_back(*move);
            Check.Clocks.emplace_back();
        }
        if (Pos.SideToMove == kWhite) ++MoveNumber;
    }

    PgnGameCheck Finish() {
        Prepare();
        if (Check.Result.empty()) {
            Check.Unended = Check.Error.empty();
            Fail("no result at the end of the game");
        } else if (!ResultTag.empty() && ResultTag != Check.Result) {
            Fail("the game ends in " + Check.Result + " but its Result tag says " + ResultTag);
        }
        Check.FinalFen = ToFen(Pos);
        return Check;
    }
};

class PgnScanner {
  public:
    PgnScanner(std::string_view text, bool keepFens, const std::function<void(PgnGameCheck&&)>& each)
        : Text(text), KeepFens(keepFens), Each(each) {}

    void Run() {
        while (SkipSpace(), At < Text.size()) {
            const char c = Text[At];
            const std::size_t start = At;
            if (c == ';' || (c == '%' && (At == 0 || Text[At - 1] == '\n'))) {
                SkipLine();  // a comment to the end of the line, or an escaped line
                continue;    // between games it belongs to none
            }
            if (!Current) Game().Check.Begin = start;
            if (c == '{') {
                Game().Started = true;
                const std::size_t open = At;
                SkipComment();
                NoteClock(Text.substr(open, At - open));
            } else if (c == '(') {
                Game().Started = true;
                SkipVariation();
            } else if (c == ')') {
                Game().Fail("a ')' without its '('");
                ++At;
            } else if (c == '[') {
                ReadTag();
            } else if (c == '$') {
                Game().Started = true;
                ++At;
                while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') ++At;
            } else {
                ReadToken();
            }
            if (Current) Current->Check.End = At;
        }
        if (Current && Current->Started) EndGame();
    }

  private:
    GameReader& Game() {
        if (!Current) {
            Current.emplace();
            Current->KeepFens = KeepFens;
            Current->Check.Number = ++GamesRead;
        }
        return *Current;
    }

    // A clock comment after a move of the game itself belongs to that move.
    void NoteClock(std::string_view comment) {
        GameReader& game = Game();
        if (game.Check.Clocks.empty() || !game.Check.Error.empty()) return;
        if (const std::optional<double> seconds = PgnClockOfComment(comment))
            game.Check.Clocks.back() = seconds;
    }

    void EndGame() {
        Each(Current->Finish());
        Current.reset();
    }

    // The end of the line At is on. Found once for the line, not again for each of its tags, so that a
    // line of endless tags costs its length, not its length squared.
    std::size_t LineEnd() {
        if (At > LineEndFound || LineEndFound == 0) LineEndFound = std::min(Text.find('\n', At), Text.size());
        return LineEndFound;
    }

    void SkipSpace() {
        while (At < Text.size() && IsSpace(Text[At])) ++At;
    }
    void SkipLine() {
        while (At < Text.size() && Text[At] != '\n') ++At;
    }
    void SkipComment() {
        const std::size_t end = Text.find('}', At);
        if (end == std::string_view::npos) {
            Game().Fail("a comment without its '}'");
            At = Text.size();
        } else {
            At = end + 1;
        }
    }
    // Variations are stepped over: the moves checked are those of the game itself.
    void SkipVariation() {
        int depth = 0;
        while (At < Text.size()) {
            const char c = Text[At];
            if (c == '{') {
                SkipComment();
                continue;
            }
            if (c == ';') {
                SkipLine();
                continue;
            }
            ++At;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) return;
        }
        Game().Fail("a variation without its ')'");
    }

    void ReadTag() {
        // A tag after the moves of a game that had no result begins the next game.
        if (Current && (Current->Check.Plies > 0 || !Current->Check.Error.empty()) && Current->SetUp) {
            EndGame();
            Game().Check.Begin = At;
        }
        GameReader& game = Game();
        game.Started = true;
        const std::size_t lineEnd = LineEnd();
        const std::size_t tagStart = At++;
        while (At < lineEnd && (Text[At] == ' ' || Text[At] == '\t')) ++At;
        const std::size_t nameStart = At;
        while (At < lineEnd && (std::isalnum(static_cast<unsigned char>(Text[At])) != 0 || Text[At] == '_'))
            ++At;
        const std::string name(Text.substr(nameStart, At - nameStart));
        while (At < lineEnd && (Text[At] == ' ' || Text[At] == '\t')) ++At;
        std::string value;
        bool ok = !name.empty() && At < lineEnd && Text[At] == '"';
        if (ok) {
            ++At;
            while (At < lineEnd && Text[At] != '"') {
                if (Text[At] == '\\' && At + 1 < lineEnd) ++At;
                value += Text[At++];
            }
            ok = At < lineEnd;
            ++At;
            while (At < lineEnd && (Text[At] == ' ' || Text[At] == '\t')) ++At;
            ok = ok && At < lineEnd && Text[At] == ']';
        }
        if (!ok) {
            // No more of the line than the report shows: a line of tags can be endless.
            game.Fail("unreadable tag: " +
                      std::string(Text.substr(tagStart, std::min<std::size_t>(lineEnd - tagStart, 200))));
            At = lineEnd;
            return;
        }
        ++At;
        if (game.KeepFens) game.Check.Tags.emplace_back(name, value);
        if (name == "FEN") {
            game.FenTag = value;
            game.HasFen = true;
        } else if (name == "Result") {
            game.ResultTag = value;
        }
    }

    void ReadToken() {
        const std::size_t start = At;
        while (At < Text.size() && !IsSpace(Text[At]) && std::strchr("{}()[];$", Text[At]) == nullptr) ++At;
        std::string_view token = Text.substr(start, At - start);
        if (token.empty()) {  // a stray '}' or ']'
            Game().Fail(std::string("a stray '") + Text[At] + "'");
            ++At;
            return;
        }
        GameReader& game = Game();
        game.Started = true;
        if (IsResult(token)) {
            game.Prepare();
            game.Check.Result = std::string(token);
            game.Check.End = At;
            EndGame();
            return;
        }
        // A move number ("12.", "12...") standing alone or before its move ("12.e4").
        std::size_t digits = 0;
        while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
        if (digits > 0) {
            std::size_t dots = digits;
            while (dots < token.size() && token[dots] == '.') ++dots;
            if (dots == token.size()) return;
            if (dots > digits) token.remove_prefix(dots);
        }
        game.PlaySan(token);
    }

    std::string_view Text;
    std::size_t LineEndFound = 0;  // of the line last asked for
    bool KeepFens;
    const std::function<void(PgnGameCheck&&)>& Each;
    std::size_t At = 0;
    std::optional<GameReader> Current;
    int GamesRead = 0;
};

}  // namespace

std::vector<PgnGameCheck> CheckPgn(std::string_view text) {
    std::vector<PgnGameCheck> games;
    CheckPgnGames(text, true, [&games](PgnGameCheck&& game) { games.push_back(std::move(game)); });
    return games;
}

void CheckPgnGames(std::string_view text, bool keepDetails, const std::function<void(PgnGameCheck&&)>& each) {
    PgnScanner(text, keepDetails, each).Run();
}

std::string PgnTagValue(const PgnGameCheck& game, std::string_view name) {
    for (const auto& [tag, value] : game.Tags)
        if (tag == name) return value;
    return "";
}

std::optional<double> PgnClockOfComment(std::string_view comment) {
    const std::size_t at = comment.find("[%clk");
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + 5;
    while (i < comment.size() && IsSpace(comment[i])) ++i;
    // H:MM:SS, the hours as many digits as they take, the seconds perhaps with a fraction.
    double parts[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i >= comment.size() || comment[i] != ':') return std::nullopt;
            ++i;
        }
        const std::size_t first = i;
        while (i < comment.size() && comment[i] >= '0' && comment[i] <= '9' && i - first < 9) {
            parts[part] = parts[part] * 10 + (comment[i] - '0');
            ++i;
        }
        if (i == first || (part > 0 && (i - first != 2 || parts[part] >= 60))) return std::nullopt;
    }
    double fraction = 0, scale = 1;
    if (i < comment.size() && comment[i] == '.') {
        for (++i; i < comment.size() && comment[i] >= '0' && comment[i] <= '9'; ++i) {
            scale /= 10;
            fraction += scale * (comment[i] - '0');
        }
    }
    while (i < comment.size() && IsSpace(comment[i])) ++i;
    if (i >= comment.size() || comment[i] != ']') return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2] + fraction;
}

namespace {

// The whole file, or false with the system's error.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    const File file = OpenRegularFile(path, O_RDONLY, path, error);
    if (!file) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = SystemErrorText(path, errno);
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, ToSize(n));
    }
}

// The file's text for a single pass: mapped where the system can (so a file larger than memory is read,
// and what is behind the pass is given back as it goes), else read whole.
struct MappedText {
    std::string_view Text;
    std::string Copy;
#ifndef _WIN32
    void* Base = nullptr;
    std::size_t Size = 0;
    std::size_t Released = 0;

    MappedText() = default;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText() {
        if (Base != nullptr) munmap(Base, Size);
    }
#endif

    // Nothing before `offset` is read again: its pages may go, in steps of some megabytes.
    void Release(std::size_t offset) {
#ifndef _WIN32
        constexpr std::size_t kStep = std::size_t{16} << 20;
        if (Base == nullptr || offset < Released + kStep) return;
        const std::size_t end = offset / kStep * kStep;
        madvise(static_cast<char*>(Base) + Released, end - Released, MADV_DONTNEED);
        Released = end;
#else
        (void)offset;
#endif
    }
};

bool MapFile(const std::string& path, MappedText& out, std::string& error) {
#ifndef _WIN32
    File file = OpenRegularFile(path, O_RDONLY, path, error);
    if (!file) return false;
    struct stat info {};
    if (fstat(file.Fd(), &info) != 0) {
        error = SystemErrorText(path, errno);
        return false;
    }
    out.Size = ToSize(info.st_size);
    // The mapping outlives the descriptor.
    void* base = out.Size == 0 ? MAP_FAILED : mmap(nullptr, out.Size, PROT_READ, MAP_PRIVATE, file.Fd(), 0);
    file.Close();
    if (base != MAP_FAILED) {
        out.Base = base;
        madvise(base, out.Size, MADV_SEQUENTIAL);
        out.Text = std::string_view(static_cast<const char*>(base), out.Size);
        return true;
    }
    out.Size = 0;
#endif
    if (!ReadWholeFile(path, out.Copy, error)) return false;
    out.Text = out.Copy;
    return true;
}

}  // namespace

bool ReadGameToResume(const std::string& path, int number, PgnGameToResume& out, std::string& error) {
    out = PgnGameToResume{path, "", {}};
    if (!ReadWholeFile(path, out.Text, error)) return false;
    int games = 0;
    bool found = false;
    // Only the wanted game keeps its details; the others are replayed and let go.
    CheckPgnGames(out.Text, true, [&](PgnGameCheck&& game) {
        // Text between games, a comment with nothing after it, is no game.
        if (game.Unended && game.Plies == 0 && game.Tags.empty()) return;
        ++games;
        game.Number = games;
        if (number == 0 || game.Number == number) {
            out.Game = std::move(game);
            found = true;
        }
    });
    if (games == 0) {
        error = path + ": no game to resume";
        return false;
    }
    if (!found) {
        error = path + ": no game " + std::to_string(number) + ", the file holds " + std::to_string(games);
        return false;
    }
    PgnGameCheck& game = out.Game;
    if (game.Unended) {
        game.Error.clear();
        game.Result = "*";
    }
    if (!game.Error.empty()) {
        error = path + ": game " + std::to_string(game.Number) + ": " + game.Error;
        return false;
    }
    return true;
}

bool CheckPgnFile(const std::string& path, const std::function<void(PgnGameCheck&&)>& each,
                  std::string& error) {
    MappedText mapped;
    if (!MapFile(path, mapped, error)) return false;
    // No game is kept, so a database costs little beyond its text, and what is behind is given back.
    CheckPgnGames(mapped.Text, false, [&each, &mapped](PgnGameCheck&& game) {
        mapped.Release(game.Begin);
        each(std::move(game));
    });
    return true;
}

}  // namespace velmarik
