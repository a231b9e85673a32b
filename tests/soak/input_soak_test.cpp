// Random key presses and clicks through the whole program on the scripted host: moves (legal ones, typed
// or clicked, and nonsense), command words of every menu and their prefixes, Alt keys, numbers, file
// names, piece placements, stray keys and clicks anywhere, delivered while the program waits and while it
// searches. The program must never crash or hang, and every time it polls or waits the position must keep
// its invariants. Quit and Ctrl+C end the program; it is started afresh in the same directory and the
// soak goes on. VELMARIK_SOAK_KEYS sets the number of presses and clicks per seed.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "app/game_fixture.h"
#include "display/board.h"
#include "input/entry.h"
#include "soak_support.h"

namespace velmarik {
namespace {

constexpr int kMsPerIdle = 50;  // the scripted clock: the user's pace, and the search's
constexpr int kMsPerPump = 20;
constexpr int kBusyDeliveryOdds = 8;  // a poll of the busy program finds the next key one time in eight
constexpr int kMaxEndIdles = 1000;    // waits after the closing Ctrl+C: a program that ignores it hangs
constexpr std::size_t kTokensKept = 60;

enum Mode { kGameMode, kTimeDialog, kEditor, kFileName, kNumber, kModeCount };
constexpr std::array<const char*, kModeCount> kModeNames{"game", "time dialog", "editor", "file name",
                                                         "number"};

// The board area of the screen against a fresh drawing of the position, square marks and all.
std::string BoardOnScreenFault(const Program& prog) {
    Platform fresh;
    DisplayState d;
    d.BoardFlipped = prog.Display.BoardFlipped;
    bool full = false;
    DrawBoard(fresh, d, full);
    UpdateBoard(fresh, d, prog.Pos);
    for (int row = 3; row <= 18; ++row) {
        for (int column = 2; column <= 41; ++column) {
            const Cell& a = prog.Machine.Screen.At(column, row);
            const Cell& b = fresh.Screen.At(column, row);
            if (a.Char != b.Char || a.Attr != b.Attr)
                return "the board on the screen differs from the position at column " +
                       std::to_string(column) + ", row " + std::to_string(row);
        }
    }
    return {};
}

struct Step {
    bool Mouse = false;
    std::uint8_t ScanCode = 0, CharCode = 0;
    int X = 0, Y = 0, Buttons = 0;
};

class RandomHost : public Host {
  public:
    RandomHost(std::uint32_t seed, int budget) : rng_(seed), budget_(budget) {}

    Program* Prog = nullptr;
    std::string Fault;
    int Delivered = 0, Clicks = 0;
    std::array<int, kModeCount> ModeVisits{};

    bool Done() const { return ending_; }
    std::string RecentTokens() const {
        std::string text;
        for (const std::string& t : recent_) text += "[" + t + "] ";
        return text;
    }

    void Pump(Platform& p) override {
        AdvanceClock(p, kMsPerPump);
        Check(false);
        if (Pick(kBusyDeliveryOdds) == 0) DeliverNext(p);
    }
    void Idle(Platform& p, int) override {
        AdvanceClock(p, kMsPerIdle);
        Check(true);
        if (ending_ && ++endIdles_ > kMaxEndIdles) {
            if (Fault.empty()) Fault = "the program keeps waiting after Ctrl+C";
            std::fprintf(stderr, "%s\n", Fault.c_str());
            std::abort();
        }
        DeliverNext(p);
    }
    void Sleep(Platform& p, int milliseconds) override { AdvanceClock(p, milliseconds); }
    // A new program in the same directory after the last one ended.
    void Restarted() { endIdles_ = 0; }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    char Letter(std::string_view from) {
        return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
    }

    Mode CurrentMode() const {
        const std::string prompt = ScreenText(Prog->Machine, 17, 50, 65);
        if (prompt.starts_with(" Datei:")) return kFileName;
        if (prompt.starts_with(" Zugzeit") || prompt.starts_with(" Gesamtzeit")) return kNumber;
        if (prompt.starts_with(" Stufe:")) return kTimeDialog;
        if (Prog->Input.MenuMode == Menu::kEditor) return kEditor;
        return kGameMode;
    }

    // The position is checked whenever the program polls or waits, except while the editor holds it.
    void Check(bool waiting) {
        if (Prog == nullptr || !Fault.empty()) return;
        const Mode mode = CurrentMode();
        if (waiting) ++ModeVisits[mode];
        if (Prog->Input.MenuMode == Menu::kEditor) return;
        std::string fault = soak::PositionFault(Prog->Pos, true);
        const GameState& g = Prog->Game;
        // Outside the program's turn: at the move prompt and in the commands carried out from it.
        if (fault.empty() && waiting && mode == kGameMode && g.Mode != GameMode::kProgramTurn &&
            !g.Search.Thinking && !g.Search.Pondering) {
            // At the move prompt the game is at its own level, and the board on the screen shows it.
            if (Prog->Pos.Ply > -1) fault = "Ply " + std::to_string(Prog->Pos.Ply) + " at the move prompt";
            if (Prog->Pos.GameSide != Prog->Pos.SideToMove) fault = "GameSide is not the side to move";
            if (fault.empty() && Prog->Input.MarkedSquare == kNoSquare &&
                ScreenText(Prog->Machine, 17, 50, 55) == " Zug: ")
                fault = BoardOnScreenFault(*Prog);
        }
        if (!fault.empty()) {
            Fault = fault;
            ending_ = true;
            pending_.clear();
        }
    }

    void DeliverNext(Platform& p) {
        if (pending_.empty()) {
            if (ending_ || Delivered >= budget_) {
                ending_ = true;
                PushKey(p, keys::ScanCodeOf('C'), keys::kCtrlC);
                return;
            }
            Generate();
        }
        const Step s = pending_.front();
        pending_.pop_front();
        if (s.Mouse) {
            PushMouseState(p, s.X, s.Y, s.Buttons);
            if (s.Buttons != 0) ++Clicks, ++Delivered;
        } else {
            PushKey(p, s.ScanCode, s.CharCode);
            ++Delivered;
        }
    }

    void Key(std::uint8_t scan, std::uint8_t ch) { pending_.push_back(Step{false, scan, ch, 0, 0, 0}); }
    void Type(std::string_view text) {
        for (const char c : text) Key(keys::ScanCodeOf(c), static_cast<std::uint8_t>(c));
    }
    void Enter() { Key(keys::kEnter, 13); }
    void ClickCell(int column, int row) {
        pending_.push_back(Step{true, 0, 0, (column - 1) * 8, (row - 1) * 8, 1});
        pending_.push_back(Step{true, 0, 0, (column - 1) * 8, (row - 1) * 8, 0});
    }
    void ClickSquare(int square) {
        int file = square & 7, rank = square >> 4;
        if (Prog->Display.BoardFlipped) file = 7 - file, rank = 7 - rank;
        ClickCell(5 * file + 4, 2 * (7 - rank) + 4);
    }
    std::string SquareText() { return {static_cast<char>('A' + Pick(8)), static_cast<char>('1' + Pick(8))}; }

    // A legal move of the position; squares at random where it has none, or while the editor holds a
    // position that the move generator cannot be asked about.
    std::string LegalMove() {
        Position copy = Prog->Pos;
        MoveBuffer legal;
        const bool sound = Prog->Input.MenuMode != Menu::kEditor && soak::PositionFault(copy, true).empty();
        const int n = sound ? GenerateLegalMoves(copy, legal) : 0;
        if (n == 0) {
            std::string token = SquareText() + SquareText();
            Type(token);
            return token;
        }
        const Move m = legal[Pick(n)];
        if (Pick(3) == 0) {
            ClickSquare(m.From);
            ClickSquare(m.To);
            return "click " + MoveKeys(m);
        }
        Type(MoveKeys(m));
        return MoveKeys(m);
    }

    std::string Anything() {
        std::string token;
        const int roll = Pick(100);
        if (roll < 20) {
            token = LegalMove();
        } else if (roll < 30) {  // squares at random, or a piece letter or pawn with a square
            token =
                Pick(2) == 0 ? SquareText() + SquareText() : std::string(1, Letter("KDTLSBX")) + SquareText();
            if (Pick(4) == 0) token = SquareText();
            Type(token);
            if (token.size() < 4) Enter();
        } else if (roll < 50) {
            token = Word(-1);
        } else if (roll < 58) {  // an Alt key
            const AltKeyLetter& a =
                AltKeyLetters[static_cast<std::size_t>(Pick(static_cast<int>(AltKeyLetters.size())))];
            if (a.Letter == 'Q' && Pick(10) != 0) return Anything();
            token = std::string("Alt+") + a.Letter;
            Key(a.ScanCode, 0);
        } else if (roll < 64) {
            token = Number();
        } else if (roll < 68) {
            token = FileName();
        } else if (roll < 80) {  // a stray key: Backspace, Esc, Tab, function and cursor keys, any character
            static constexpr std::array<std::uint8_t, 9> kScans{
                keys::kBackspace, keys::kEscape, keys::kTab,      keys::kF1,  keys::kUp,
                keys::kLeft,      keys::kDelete, keys::kPageDown, keys::kHome};
            const int kind = Pick(3);
            if (kind == 0) {
                Key(keys::kBackspace, 8);
                token = "Backspace";
            } else if (kind == 1) {
                const std::uint8_t scan =
                    kScans[static_cast<std::size_t>(Pick(static_cast<int>(kScans.size())))];
                Key(scan, scan == keys::kBackspace ? 8
                          : scan == keys::kEscape  ? 27
                          : scan == keys::kTab     ? 9
                                                   : 0);
                token = "scan " + std::to_string(scan);
            } else {
                auto ch = static_cast<std::uint8_t>(1 + Pick(255));
                if (ch == keys::kCtrlC || ch == '/') ch = ' ';
                Key(keys::ScanCodeOf(ch), ch);
                token = "char " + std::to_string(ch);
            }
        } else if (roll < 92) {  // a click or a drag anywhere
            const int column = 1 + Pick(80), row = 1 + Pick(25);
            if (Pick(4) == 0) {
                pending_.push_back(Step{true, 0, 0, (column - 1) * 8, (row - 1) * 8, 1});
                pending_.push_back(Step{true, 0, 0, Pick(640), Pick(200), 1});
                pending_.push_back(Step{true, 0, 0, Pick(640), Pick(200), 0});
                token = "drag";
            } else {
                ClickCell(column, row);
                token = "click " + std::to_string(column) + "," + std::to_string(row);
            }
        } else if (roll < 99) {  // Enter alone
            Enter();
            token = "Enter";
        } else {  // Ctrl+C or Ctrl+Break: the program ends and starts afresh
            if (Pick(2) == 0)
                Key(keys::ScanCodeOf('C'), keys::kCtrlC);
            else
                Key(0, 0);
            token = "Ctrl";
        }
        return token;
    }
    // A word of the menu, or its prefix; the main menu's Quit seldom.
    std::string Word(int menu) {
        for (;;) {
            const CommandWord& w =
                CommandWords[static_cast<std::size_t>(Pick(static_cast<int>(CommandWords.size())))];
            if ((menu >= 0 && static_cast<int>(w.MenuMode) != menu) ||
                (w.Word == "Quit" && w.MenuMode == Menu::kMain && Pick(10) != 0))
                continue;
            std::string token(
                w.Word.substr(0, static_cast<std::size_t>(1 + Pick(static_cast<int>(w.Word.size())))));
            Type(token);
            Enter();
            return token;
        }
    }
    std::string Number() {
        std::string token;
        for (int i = Pick(4); i >= 0; --i) token += static_cast<char>('0' + Pick(10));
        if (Pick(4) == 0) token.insert(static_cast<std::size_t>(Pick(static_cast<int>(token.size()))), ".");
        if (Pick(8) == 0) token += Letter("X-. ");
        Type(token);
        Enter();
        return token;
    }
    // One of a few names, so that what was saved is loaded again, now and then with more characters.
    std::string FileName() {
        static constexpr std::array<const char*, 6> kNames{"STELLUNG",   "A.POS",   "B",
                                                           "partie.txt", "NEU.TXT", ""};
        std::string token = kNames[static_cast<std::size_t>(Pick(static_cast<int>(kNames.size())))];
        if (Pick(5) == 0)
            for (int i = Pick(16); i >= 0; --i) token += Letter("ABCXYZ019._-~ ");
        Type(token);
        Enter();
        return token;
    }
    // A piece (or no piece) of the editor's colour on a square.
    std::string Placement() {
        std::string token = std::string(1, Letter("KDTLSBX")) + SquareText();
        Type(token);
        Enter();
        return token;
    }

    // Most entries fit the mode the program is in; the rest are anything at all.
    void Generate() {
        std::string token;
        if (Pick(100) < 60) {
            switch (CurrentMode()) {
                case kGameMode:
                    if (const int r = Pick(10); r < 4) {
                        token = LegalMove();
                    } else if (r < 9) {
                        token = Word(0);
                    } else {  // the way to the time dialog, more often than its share of the words
                        token = "Z";
                        Type(token);
                        Enter();
                    }
                    break;
                case kTimeDialog:
                    token = Word(1);
                    break;
                case kEditor:
                    token = Pick(3) == 0 ? Word(2) : Placement();
                    break;
                case kFileName:
                    token = FileName();
                    break;
                case kNumber:
                    token = Number();
                    break;
                case kModeCount:
                    break;
            }
        } else {
            token = Anything();
        }
        recent_.push_back(token);
        if (recent_.size() > kTokensKept) recent_.pop_front();
        if (pending_.empty()) Enter();
    }

    std::mt19937 rng_;
    int budget_;
    bool ending_ = false;
    int endIdles_ = 0;
    std::deque<Step> pending_;
    std::deque<std::string> recent_;
};

struct InputSoakResult {
    std::string Fault;
    std::string Recent;
    int Delivered = 0, Clicks = 0, Starts = 0;
    std::array<int, kModeCount> ModeVisits{};
};

// Starts the program as RunGame does, again and again in one directory, until the host has delivered
// `budget` presses and clicks.
InputSoakResult RunInputSoak(std::uint32_t seed, int budget) {
    ScratchDirectory dir;
    RandomHost host(seed, budget);
    InputSoakResult result;
    while (!host.Done() && host.Fault.empty()) {
        auto p = std::make_unique<Platform>();
        AttachHost(*p, &host);
        auto program = std::make_unique<Program>(*p, host);
        host.Prog = program.get();
        host.Restarted();
        ++result.Starts;
        GameOptions options{
            .ExecutablePath = {}, .BookSeed = seed, .BookPath = VELMARIK_SOURCE_DIR "/data/OPENING.BOK"};
        if (!CreateGameLog(program->Log, kGameLogName)) {
            result.Fault = "the game log cannot be created: " + program->Log.Error;
            break;
        }
        StartProgram(*program, options);
        RunMainLoop(*program);
        if (host.Fault.empty() && program->Input.MenuMode != Menu::kEditor) {
            std::string fault = soak::PositionFault(program->Pos, true);
            if (!fault.empty()) host.Fault = "on the way out: " + fault;
        }
        host.Prog = nullptr;
    }
    result.Fault = host.Fault;
    result.Recent = host.RecentTokens();
    result.Delivered = host.Delivered;
    result.Clicks = host.Clicks;
    result.ModeVisits = host.ModeVisits;
    return result;
}

TEST(InputSoak, RandomKeysAndClicksThroughEveryModeKeepTheInvariants) {
    const int budget = soak::Rounds("VELMARIK_SOAK_KEYS", 5000);
    for (const std::uint32_t seed : {1u, 2u}) {
        const InputSoakResult r = RunInputSoak(seed, budget);
        EXPECT_EQ(r.Fault, "") << "seed " << seed << ", the last entries: " << r.Recent;
        EXPECT_GE(r.Delivered, budget);
        std::string visits;
        for (int m = 0; m < kModeCount; ++m) {
            visits += std::string(kModeNames[static_cast<std::size_t>(m)]) + " " +
                      std::to_string(r.ModeVisits[static_cast<std::size_t>(m)]) + ", ";
            EXPECT_GT(r.ModeVisits[static_cast<std::size_t>(m)], 0)
                << kModeNames[static_cast<std::size_t>(m)] << " never reached";
        }
        std::printf("seed %u: %d presses and clicks (%d clicks), %d starts; waits by mode: %s\n", seed,
                    r.Delivered, r.Clicks, r.Starts, visits.c_str());
    }
}

}  // namespace
}  // namespace velmarik
