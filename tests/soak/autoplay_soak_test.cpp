// AutoPlay over whole games on the scripted host: one program per book seed plays from the initial
// position until its game ends and the next one begins. At the beep of every move the position is
// checked and the move is replayed on a board of the test's own, which must be legal there and give the
// same pieces; the ended game must have ended for a reason; partie.pgn must read back in pgn-extract.
// VELMARIK_SOAK_GAMES sets the number of games (scripts/soak.sh runs many more than the test command).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/game_fixture.h"
#include "app/program_turn.h"
#include "files/pgn.h"
#include "soak_support.h"
#include "support.h"

namespace velmarik {
namespace {

constexpr int kMoveBeepHertz = 800;
// A game longer than this is cut off, for a soak that always ends; none of the seeds below comes near.
constexpr int kPlyCap = 1000;
constexpr int kPastTheBook = 60;  // plies: the book's lines end long before

class MoveWatchHost : public HeadlessHost {
  public:
    std::function<void(Platform&)> OnMove;  // at the beep of every move the program plays
    void Tone(Platform& p, int hertz) override {
        HeadlessHost::Tone(p, hertz);
        if (hertz == kMoveBeepHertz && OnMove) OnMove(p);
    }
};

struct GameOutcome {
    int Plies = 0;
    std::string End;    // mate, stalemate, repetition, resigned, cut
    std::string Fault;  // empty when every check held
};

// Replays the program's moves on a Position of its own and checks each against it.
class GameWatch {
  public:
    GameWatch(Program& program, int plyCap) : program_(program), plyCap_(plyCap) {
        shadow_ = test::Initial();
    }

    // A move has just been made on the program's board (not yet committed): GameHistory[Ply].
    void MoveMade(Platform& p) {
        if (stopping_) return;
        const Position& pos = program_.Pos;
        if (pos.PlyCount == 1 && outcome_.Plies > 0) {
            // The game has ended and AutoPlay begun the next: this game is done.
            JudgeEnd();
            Stop(p);
            return;
        }
        const std::string where = "ply " + std::to_string(pos.PlyCount) + ": ";
        if (std::string fault = soak::PositionFault(pos, true); !fault.empty()) {
            return Fail(p, where + fault);
        }
        // The history window holds the game's last 199 moves, the oldest dropped first; below them, and
        // always in its lowest slot, it reads as no move.
        const int window = std::min<int>(static_cast<int>(played_.size()), -kHistoryLow - 1);
        for (int k = 1; k <= pos.Ply - kHistoryLow; ++k) {
            const Move& slot = pos.GameHistory[pos.Ply - k];
            const bool held = k <= window ? slot == played_[played_.size() - static_cast<std::size_t>(k)]
                                          : slot.Piece == kNone;
            if (!held) return Fail(p, where + "the history window does not hold the game's last moves");
        }
        const Move move = pos.GameHistory[pos.Ply];
        played_.push_back(move);
        MoveBuffer legal;
        const int n = GenerateLegalMoves(shadow_, legal);
        bool found = false;
        for (int i = 0; i < n && !found; ++i) found = legal[i] == move;
        if (!found) {
            return Fail(p, where + "the move played is not legal in the game so far");
        }
        PlayAndCommitMove(shadow_, move);
        for (int s = 0; s < 120; ++s) {
            if (!OnBoard(s)) continue;
            const BoardCell& a = CellOf(pos, ToSquare(s));
            const BoardCell& b = CellOf(shadow_, ToSquare(s));
            if (a.Kind != b.Kind || (a.Kind != kNone && a.Colour != b.Colour)) {
                return Fail(
                    p, where + "the board differs from the game replayed, at square " + std::to_string(s));
            }
        }
        if (pos.SideToMove != shadow_.SideToMove || pos.PlyCount != shadow_.PlyCount) {
            return Fail(p, where + "side to move or ply count differ from the game replayed");
        }
        lastScore_ = program_.Results.BestScore;
        outcome_.Plies = pos.PlyCount;
        if (outcome_.Plies >= plyCap_) {
            outcome_.End = "cut";
            Stop(p);
        }
    }

    const GameOutcome& Outcome() const { return outcome_; }
    bool Stopped() const { return stopping_; }

  private:
    // AutoPlay starts anew only after mate, stalemate, a threefold repetition or a lost position.
    void JudgeEnd() {
        MoveBuffer legal;
        if (GenerateLegalMoves(shadow_, legal) == 0)
            outcome_.End = InCheck(shadow_) ? "mate" : "stalemate";
        else if (RepetitionCount(shadow_) >= 3)
            outcome_.End = "repetition";
        else if (lastScore_ <= kAutoPlayResignScore)
            outcome_.End = "resigned";
        else
            outcome_.Fault =
                "the game ended after ply " + std::to_string(outcome_.Plies) + " without a reason";
    }
    void Fail(Platform& p, std::string fault) {
        outcome_.Fault = std::move(fault);
        Stop(p);
    }
    // Ctrl+C, which the program reads at its next poll.
    void Stop(Platform& p) {
        stopping_ = true;
        PushKey(p, keys::ScanCodeOf('C'), keys::kCtrlC);
    }

    Program& program_;
    int plyCap_;
    Position shadow_{};
    std::vector<Move> played_;
    GameOutcome outcome_{};
    int lastScore_ = 0;
    bool stopping_ = false;
};

// One AutoPlay game with the book's choice seeded by `seed`, the search at its cheapest (a time setting of
// 0 leaves the three iterations that are never cut short).
GameOutcome PlayAutoGame(std::uint32_t seed,
                         const std::string& bookPath = VELMARIK_SOURCE_DIR "/data/OPENING.BOK",
                         int plyCap = kPlyCap) {
    ScratchDirectory dir;
    Platform p;
    MoveWatchHost host;
    AttachHost(p, &host);
    Program program(p, host);
    GameWatch watch(program, plyCap);
    host.OnMove = [&watch](Platform& platform) { watch.MoveMade(platform); };
    host.Alt('A');  // AutoPlay

    GameOptions options{.ExecutablePath = {}, .BookSeed = seed, .BookPath = bookPath};
    EXPECT_TRUE(CreateGameLog(program.Log, kGameLogName)) << program.Log.Error;
    StartProgram(program, options);
    RunMainLoop(program);

    GameOutcome outcome = watch.Outcome();
    if (outcome.Fault.empty() && !watch.Stopped())
        outcome.Fault = "the program stopped before the game ended";
    if (outcome.Fault.empty()) {
        const std::string log = (dir.Path() / "extract.log").string();
        const std::string command =
            std::string(PGN_EXTRACT) + " -s -r -l" + log + " " + (dir.Path() / kPgnName).string();
        if (std::system(command.c_str()) != 0 || !ReadWholeFile(log).empty())
            outcome.Fault = "pgn-extract rejects partie.pgn: " + ReadWholeFile(log);
    }
    return outcome;
}

TEST(AutoPlaySoak, WholeGamesKeepEveryInvariantAndEndForAReason) {
    const int games = soak::Rounds("VELMARIK_SOAK_GAMES", 3);
    int plies = 0, longest = 0;
    for (int g = 0; g < games; ++g) {
        const auto seed = static_cast<std::uint32_t>(g + 1);
        const GameOutcome outcome = PlayAutoGame(seed);
        EXPECT_EQ(outcome.Fault, "") << "book seed " << seed;
        if (!outcome.Fault.empty()) break;
        plies += outcome.Plies;
        longest = std::max(longest, outcome.Plies);
        if (games > 3) std::printf("seed %u: %d plies, %s\n", seed, outcome.Plies, outcome.End.c_str());
    }
    RecordProperty("games", games);
    RecordProperty("plies", plies);
    RecordProperty("longest", longest);
}

// A book that is missing, empty, cut short, damaged or no file at all costs the program its book moves and
// nothing else: the game still plays legally, well past where a book could lead it.
TEST(AutoPlaySoak, DamagedBooksCostOnlyTheBook) {
    ScratchDirectory books;
    const std::string real = ReadWholeFile(VELMARIK_SOURCE_DIR "/data/OPENING.BOK");
    ASSERT_GT(real.size(), 100u);
    std::mt19937 rng(7);
    std::string flipped = real, garbage = real;
    for (std::size_t i = 0; i < flipped.size(); i += 1 + rng() % 50) flipped[i] = static_cast<char>(rng());
    for (char& c : garbage) c = static_cast<char>(rng());
    const std::vector<std::pair<std::string, std::string>> files{
        {"empty", ""},
        {"one byte", real.substr(0, 1)},
        {"a third", real.substr(0, real.size() / 3)},
        {"all but the last byte", real.substr(0, real.size() - 1)},
        {"bytes changed here and there", flipped},
        {"random bytes", garbage},
    };
    std::vector<std::pair<std::string, std::string>> paths{{"missing", (books.Path() / "none.bok").string()}};
    std::filesystem::create_directory(books.Path() / "dir.bok");
    paths.emplace_back("a directory", (books.Path() / "dir.bok").string());
    for (const auto& [name, bytes] : files) {
        const std::string path = (books.Path() / (name + ".bok")).string();
        std::ofstream(path, std::ios::binary) << bytes;
        paths.emplace_back(name, path);
    }
    for (const auto& [name, path] : paths) {
        const GameOutcome outcome = PlayAutoGame(1, path, kPastTheBook);
        EXPECT_EQ(outcome.Fault, "") << name;
        EXPECT_NE(outcome.End, "") << name;
    }
}

// Past 200 plies the history window drops its oldest moves while the game, its draw counts and its record
// go on. Which seeds give such long games depends on the search; these did when this was written.
TEST(AutoPlaySoak, AGamePastTwoHundredPliesDropsTheOldestMovesOnly) {
    int longest = 0;
    for (const std::uint32_t seed : {101u, 52u, 119u, 46u, 78u}) {
        const GameOutcome outcome = PlayAutoGame(seed);
        ASSERT_EQ(outcome.Fault, "") << "book seed " << seed;
        longest = std::max(longest, outcome.Plies);
        if (longest > -kHistoryLow) break;
    }
    EXPECT_GT(longest, -kHistoryLow)
        << "no seed here gives a game this long any more: find one with scripts/soak.sh";
}

}  // namespace
}  // namespace velmarik
