// Taking a game up again with --resume on the scripted host: a game played here, ended and resumed in
// the same working directory, comes back cell for cell and takes back to its start; games of another
// program and from a set-up position; a game past the history's reach; the files that cannot be resumed.
#include "app/resume.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "files/pgn.h"
#include "files/pgn_reader.h"
#include "game_fixture.h"
#include "rules/san.h"

namespace velmarik {
namespace {

std::string Pgn(const std::filesystem::path& folder) {
    return ReadWholeFile(folder / kPgnName);
}

// What a resumed game must show again: the board, the two clocks and the move list.
std::vector<Cell> ShownGame(const Platform& p) {
    std::vector<Cell> cells;
    const auto take = [&](int fromRow, int toRow, int fromColumn, int toColumn) {
        for (int row = fromRow; row <= toRow; ++row)
            for (int column = fromColumn; column <= toColumn; ++column)
                cells.push_back(p.Screen.At(column, row));
    };
    take(2, 17, 1, 41);   // the board
    take(5, 6, 50, 78);   // the clocks
    take(8, 16, 50, 78);  // the move list
    return cells;
}

// The cells that differ, by column, row and characters, for the failure's message.
std::string Differences(const Platform& a, const Platform& b) {
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= kScreenColumns; ++column)
            if (!(a.Screen.At(column, row) == b.Screen.At(column, row)))
                text += std::to_string(column) + "," + std::to_string(row) + ": '" +
                        static_cast<char>(a.Screen.At(column, row).Char) + "' '" +
                        static_cast<char>(b.Screen.At(column, row).Char) + "' " +
                        std::to_string(a.Screen.At(column, row).Attr) + " " +
                        std::to_string(b.Screen.At(column, row).Attr) + "\n";
    return text;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The player's move: the next of a quiet opening that is legal, else the first legal move.
std::string PlayersMove(Position& pos) {
    MoveBuffer moves;
    const int n = GenerateLegalMoves(pos, moves);
    for (const char* m : {"e2e4", "g1f3", "f1e2", "e1g1", "d2d3", "b1d2", "c2c3", "h2h3", "a2a3", "b2b4",
                          "c1b2", "d1c2", "f1e1", "a1d1", "g1h1", "h1g1", "g1h2", "h2g1"})
        for (int i = 0; i < n; ++i)
            if (moves[i].From == test::Sq(m) && moves[i].To == test::Sq(m + 2)) return MoveKeys(moves[i]);
    return n > 0 ? MoveKeys(moves[0]) : "";
}

// The player against the program to move 12 with the clocks running (the player's time by the script's
// idle steps, the program's by its polls), ended by the end of the script, then resumed in the same
// folder.
TEST(Resume, AGamePlayedHereComesBackAsItStoodAndTakesBackToItsStart) {
    GameRig first;
    first.Start();
    ASSERT_TRUE(first.Type("z\rn\r1\r"));  // one second a move
    first.host.MsPerPump = 3;
    first.host.OnIdle = [&](Platform&) {
        if (!first.host.Exhausted() || first.program.Game.Mode != GameMode::kAwaitInput ||
            first.program.Pos.PlyCount >= 24)
            return false;
        first.host.ClockStep(2500).Keys(PlayersMove(first.program.Pos));  // the player thinks, then moves
        return false;
    };
    bool wasPondering = false;
    first.host.OnPump = [&](Platform& p) {
        const bool pondering = first.program.Game.Search.Pondering;
        if (pondering && !wasPondering) TypeKeys(p, "D\r");  // ends the pondering and nothing else
        wasPondering = pondering;
    };
    first.RunToEnd();
    ASSERT_EQ(first.program.Pos.PlyCount, 24);
    const std::vector<Cell> before = ShownGame(first.p);
    const std::string fen = ToFen(first.program.Pos);
    const std::string record = Pgn(first.dir.Path());
    const std::string log = first.Log();
    EXPECT_GT(first.program.Game.Clocks[kWhite].Seconds, 10);
    EXPECT_GT(first.program.Game.Clocks[kBlack].Seconds, 10);
    EXPECT_EQ(Count(record, "{[%clk "), 24) << record;

    GameRig second;
    // The second program works in the first one's folder; its own stays empty.
    std::filesystem::current_path(first.dir.Path());
    second.StartResumed();
    EXPECT_TRUE(ShownGame(second.p) == before) << Differences(first.p, second.p);
    EXPECT_EQ(ToFen(second.program.Pos), fen);
    for (const int side : {kWhite, kBlack})
        EXPECT_EQ(second.program.Game.Clocks[static_cast<std::size_t>(side)].Seconds,
                  first.program.Game.Clocks[static_cast<std::size_t>(side)].Seconds);
    EXPECT_TRUE(second.program.Game.ClockRunning);
    EXPECT_EQ(second.program.Game.Search.ClockSide, kWhite);
    EXPECT_EQ(second.program.Game.Control, TimeControl::kNormal);
    EXPECT_EQ(second.program.Game.TimeSetting, 1.0);
    EXPECT_FALSE(second.program.Game.Search.Multi);
    EXPECT_EQ(second.program.Game.Mode, GameMode::kAwaitInput);  // the player's move, as it was
    EXPECT_EQ(Pgn(first.dir.Path()), record) << "taking the game up writes nothing";
    // The log goes on after a separator line.
    EXPECT_EQ(ReadWholeFile(first.dir.Path() / kGameLogName), log + kGameLogSeparator);

    // Played on: the record's one game grows, and pgn-extract reads it with every clock.
    // Multi from here, so that the program answers nothing; the tags stay.
    second.program.Game.Search.Multi = true;
    second.host.ClockStep(5000);
    ASSERT_TRUE(second.Type(PlayersMove(second.program.Pos)));
    const std::string after = Pgn(first.dir.Path());
    EXPECT_EQ(Count(after, "[Event "), 1) << after;
    EXPECT_EQ(Count(after, "{[%clk "), 25) << after;
    EXPECT_EQ(
        after.find("[White \"Player\"]\n[Black \"Velmarik\"]\n[Result \"*\"]\n[TimeControl \"40/40:20/20\"]"),
        after.find("[White "))
        << after;
    const std::vector<PgnGameCheck> games = CheckPgn(after);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].Plies, 25);
    EXPECT_EQ(games[0].Clocks.back(), first.program.Game.Clocks[kWhite].Seconds + 5) << after;
    const std::string copy = (first.dir.Path() / "copy.pgn").string();
    const std::string errors = (first.dir.Path() / "extract.log").string();
    ASSERT_EQ(
        std::system((std::string(PGN_EXTRACT) + " -s -l" + errors + " -o" + copy + " " + kPgnName).c_str()),
        0);
    EXPECT_EQ(ReadWholeFile(errors), "");
    // It writes them in its own layout, "{ [%clk 0:00:05] }", broken across lines; our reader reads them.
    EXPECT_EQ(Count(ReadWholeFile(copy), "%clk"), 25) << ReadWholeFile(copy);
    const std::vector<PgnGameCheck> copied = CheckPgn(ReadWholeFile(copy));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].Clocks, games[0].Clocks);

    // One take-back per ply reaches the initial position, and no further.
    for (int ply = 25; ply > 0; --ply) ASSERT_TRUE(second.Enter("-"));
    EXPECT_EQ(ToFen(second.program.Pos), kStartFen);
    ASSERT_TRUE(second.Enter("-"));
    EXPECT_EQ(second.program.Pos.PlyCount, 0);
}

// The program's side to move in the file: it moves at once; both sides the player's: Multi, the program
// answers nothing.
TEST(Resume, TheSidesComeFromTheWhiteAndBlackTags) {
    struct Case {
        const char* White;
        const char* Black;
        bool Multi;
        GameMode Mode;
    };
    const Case cases[] = {
        {"Player", "Velmarik", false, GameMode::kProgramTurn},
        {"Velmarik", "Player", false, GameMode::kAwaitInput},
        {"Player", "Player", true, GameMode::kAwaitInput},
        {"Anand", "Carlsen", false, GameMode::kAwaitInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.White) + " - " + c.Black);
        GameRig r;
        std::ofstream(kPgnName) << "[White \"" << c.White << "\"]\n[Black \"" << c.Black
                                << "\"]\n[TimeControl \"300\"]\n\n1. e4 {[%clk 0:00:04]} *\n";
        r.StartResumed();
        EXPECT_EQ(r.program.Game.Search.Multi, c.Multi);
        EXPECT_EQ(r.program.Game.Mode, c.Mode);
        EXPECT_EQ(r.program.Game.Control, TimeControl::kTurnier);
        EXPECT_EQ(r.program.Game.TimeSetting, 5.0);
        EXPECT_EQ(r.program.Game.Clocks[kWhite].Seconds, 4.0);
        EXPECT_NE(r.Text(5, 50, 78).find(" 00 : 04"), std::string::npos) << r.Text(5, 50, 78);
        if (c.Mode == GameMode::kProgramTurn) continue;  // its move is the program's: tested above
        if (!c.Multi) {
            ASSERT_TRUE(r.Enter("m"));
        }
        ASSERT_TRUE(r.Type("E7E5"));
        const std::string text = Pgn(r.dir.Path());
        EXPECT_NE(text.find(std::string("[White \"") + c.White + "\"]\n[Black \"" + c.Black + "\"]"),
                  std::string::npos)
            << text;
    }
}

// A game of pgn-extract's own file of openings (its longest line), copied by pgn-extract with a FEN
// comment after every move, and given a NAG and a variation besides: resumed as game N of the file, its
// record replaces it in its place with the program's text and keeps its tags, and the games around it
// stay as they were.
TEST(Resume, AGameOfAnotherProgramWithCommentsNagsAndVariations) {
    const std::string eco = "/usr/share/pgn-extract/eco.pgn";
    if (!std::filesystem::exists(eco)) GTEST_SKIP() << eco << " is not there (Debian's pgn-extract ships it)";
    GameRig r;
    const std::vector<PgnGameCheck> games = CheckPgn(ReadWholeFile(eco));
    ASSERT_GT(games.size(), 100u);
    int longest = 0;
    for (const PgnGameCheck& game : games)
        if (longest == 0 || game.Plies > games[static_cast<std::size_t>(longest - 1)].Plies)
            longest = game.Number;
    const PgnGameCheck& chosen = games[static_cast<std::size_t>(longest - 1)];
    const std::string commented = (r.dir.Path() / "commented.pgn").string();
    ASSERT_EQ(
        std::system((std::string(PGN_EXTRACT) + " -s --fencomments -o" + commented + " " + eco).c_str()), 0);
    std::string text = ReadWholeFile(commented);
    const std::vector<PgnGameCheck> copied = CheckPgn(text);
    ASSERT_EQ(copied.size(), games.size());
    const PgnGameCheck& game = copied[static_cast<std::size_t>(longest - 1)];
    std::string body = text.substr(game.Begin, game.End - game.Begin);
    const std::size_t firstMove = body.find("1. ");
    ASSERT_NE(firstMove, std::string::npos) << body;
    const std::size_t afterMove = body.find(' ', firstMove + 3);
    body.insert(afterMove, " $1 (1. Nf3 {another first move} 1... d5 $2) ; and a line's end\n");
    text = "[Event \"first\"]\n\n1. d4 *\n\n" + body + "\n\n[Event \"last\"]\n\n1. c4 *\n";
    std::ofstream("games.pgn") << text;

    r.StartResumed("games.pgn", 2);
    EXPECT_EQ(ToFen(r.program.Pos), chosen.FinalFen);
    EXPECT_EQ(r.program.Pos.PlyCount, chosen.Plies);
    EXPECT_EQ(ReadWholeFile("games.pgn"), text) << "taking the game up writes nothing";
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Type(PlayersMove(r.program.Pos)));
    const std::string after = ReadWholeFile("games.pgn");
    const std::vector<PgnGameCheck> now = CheckPgn(after);
    ASSERT_EQ(now.size(), 3u) << after;
    EXPECT_EQ(after.substr(0, 26), "[Event \"first\"]\n\n1. d4 *\n\n");
    EXPECT_NE(after.find("[Event \"last\"]\n\n1. c4 *\n"), std::string::npos) << after;
    EXPECT_EQ(now[0].Error + now[1].Error + now[2].Error, "");
    // The games behind it moved up into its place, and it goes on after them.
    EXPECT_EQ(now[1].Plies, 1);
    EXPECT_EQ(now[2].Plies, chosen.Plies + 1) << after;
    EXPECT_NE(after.find("[ECO \""), std::string::npos) << "the game's own tags stay";
    EXPECT_NE(after.find("[Opening \""), std::string::npos);
}

// A set-up game: from its FEN, Black to move, the move numbers and the fifty-move count going on.
TEST(Resume, ASetUpGameStartsFromItsFen) {
    GameRig r;
    std::ofstream(kPgnName) << "[Event \"x\"]\n[White \"Player\"]\n[Black \"Player\"]\n[SetUp \"1\"]\n"
                               "[FEN \"4k3/8/8/8/8/8/4P3/R3K2R b KQ - 98 40\"]\n\n"
                               "40... Kd7 {[%clk 0:02:00]} 41. Kf1 {[%clk 0:01:00]} *\n";
    r.StartResumed();
    EXPECT_EQ(ToFen(r.program.Pos), "8/3k4/8/8/8/8/4P3/R4K1R b - - 100 41");
    EXPECT_EQ(r.Message().substr(0, 8), "Remis 50");
    EXPECT_NE(r.Text(14, 50, 78).find("Ke8-d7"), std::string::npos) << r.Text(14, 50, 78);
    EXPECT_NE(r.Text(15, 50, 78).find("Ke1-f1  041"), std::string::npos) << r.Text(15, 50, 78);
    EXPECT_EQ(r.program.Game.Clocks[kBlack].Seconds, 120.0);
    EXPECT_EQ(r.program.Game.Clocks[kWhite].Seconds, 60.0);
    ASSERT_TRUE(r.Enter("-"));
    ASSERT_TRUE(r.Enter("-"));
    EXPECT_EQ(ToFen(r.program.Pos), "4k3/8/8/8/8/8/4P3/R3K2R b KQ - 98 40");
    ASSERT_TRUE(r.Enter("+"));
    EXPECT_NE(Pgn(r.dir.Path())
                  .find("[FEN \"4k3/8/8/8/8/8/4P3/R3K2R b KQ - 98 40\"]\n\n40... Kd7 {[%clk 0:02:00]} *"),
              std::string::npos)
        << Pgn(r.dir.Path());
}

// The draw counts see the resumed moves: a third repetition is announced, and taking one move back
// ends it.
TEST(Resume, TheRepetitionCountSeesTheResumedMoves) {
    GameRig r;
    std::ofstream(kPgnName) << "[White \"Player\"]\n[Black \"Player\"]\n\n"
                               "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *\n";
    r.StartResumed();
    EXPECT_EQ(r.Message().substr(0, 8), "Remis 3x");
    ASSERT_TRUE(r.Enter("zu"));
    EXPECT_EQ(r.Message().substr(0, 8), "        ");
    EXPECT_EQ(r.program.Pos.PlyCount, 7);
}

// A finished game is shown at its end; the next move starts a new game, and the finished one stays.
TEST(Resume, AFinishedGameIsShownAtItsEndAndTheNextMoveStartsANewGame) {
    GameRig r;
    const std::string mate =
        "[White \"Player\"]\n[Black \"Velmarik\"]\n[Result \"0-1\"]\n\n"
        "1. f3 e5 2. g4 Qh4# 0-1\n";
    std::ofstream(kPgnName) << mate;
    r.StartResumed();
    EXPECT_EQ(r.Message().substr(0, 12), "Schachmatt !");
    EXPECT_EQ(r.program.Game.Mode, GameMode::kAwaitInput);
    EXPECT_FALSE(r.program.Game.ClockRunning);
    ASSERT_TRUE(r.Enter("m"));  // Multi, so that the program does not answer
    ASSERT_TRUE(r.Type("E2E4"));
    EXPECT_EQ(r.program.Pos.PlyCount, 1);
    EXPECT_EQ(r.program.Pos.Board[test::Sq("e4")].Kind, kPawn);
    const std::string text = Pgn(r.dir.Path());
    EXPECT_EQ(text.substr(0, mate.size()), mate);
    EXPECT_EQ(Count(text, "[Event "), 1) << text;  // the new game after it
}

// A game longer than the history: all of it on the board and in the record, and as many take-backs as
// the history holds.
TEST(Resume, AGameOfThreeHundredPliesResumesWithTheHistoryItHolds) {
    GameRig r;
    Position pos;
    std::string error;
    ASSERT_TRUE(SetFromFen(pos, kStartFen, error));
    std::vector<std::string> fens{ToFen(pos)};
    std::string moves;
    std::uint32_t seed = 7;
    while (fens.size() <= 300) {
        MoveBuffer legal;
        const int n = GenerateLegalMoves(pos, legal);
        ASSERT_GT(n, 0) << "the random game ended early";
        seed = seed * 1103515245u + 12345u;
        // Quiet moves where there are any, so that the game keeps its pieces to move.
        Move m = legal[static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n))];
        if (fens.size() % 2 == 1) moves += std::to_string(fens.size() / 2 + 1) + ". ";
        moves += ToSan(pos, m) + " {[%clk 0:00:" + (fens.size() % 60 < 10 ? "0" : "") +
                 std::to_string(fens.size() % 60) + "]} ";
        PlayAndCommitMove(pos, m);
        fens.push_back(ToFen(pos));
        if (fens.size() % 6 == 0) moves += "\n";
    }
    std::ofstream(kPgnName) << "[White \"Player\"]\n[Black \"Player\"]\n\n" << moves << "*\n";
    r.StartResumed();
    EXPECT_EQ(r.program.Pos.PlyCount, 300);
    EXPECT_EQ(ToFen(r.program.Pos), fens[300]);
    EXPECT_EQ(r.program.Record.Pgn.Moves.size(), 300u);
    // The history keeps the last 199 moves of the game (its lowest slot stays empty).
    constexpr int kReach = -kHistoryLow - 1;
    for (int ply = 300; ply > 300 - kReach; --ply) ASSERT_TRUE(r.Enter("-"));
    // The same position; the fifty-move count sees only the moves the history holds.
    const auto withoutHalfmoves = [](const std::string& fen) {
        return fen.substr(0, fen.rfind(' ', fen.rfind(' ') - 1));
    };
    EXPECT_EQ(withoutHalfmoves(ToFen(r.program.Pos)), withoutHalfmoves(fens[300 - kReach]));
    ASSERT_TRUE(r.Enter("-"));  // the history reaches no further
    EXPECT_EQ(r.program.Pos.PlyCount, 300 - kReach);
    EXPECT_EQ(CheckPgn(Pgn(r.dir.Path()))[0].Plies, 300 - kReach);
}

// Files that cannot be resumed: the message names the file, the game and its first unplayable move.
TEST(Resume, FilesThatCannotBeResumedSayWhy) {
    struct Case {
        const char* Name;
        const char* Text;  // nullptr: no file
        int Number;
        const char* Error;
    };
    const Case cases[] = {
        {"no file", nullptr, 0, "partie.pgn: No such file or directory"},
        {"empty", "", 0, "partie.pgn: no game to resume"},
        {"only a comment", "{nothing}\n% and an escape\n", 0, "partie.pgn: no game to resume"},
        {"no such game", "1. e4 *\n\n1. d4 *\n", 3, "partie.pgn: no game 3, the file holds 2"},
        {"illegal move", "1. e4 *\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 5. Qxf7 *\n", 0,
         "partie.pgn: game 2: move 5: 'Qxf7' names no legal move"},
        {"unreadable move", "1. e4 zz9 *", 1, "partie.pgn: game 1: move 1...: 'zz9' is unreadable"},
        {"bad FEN", "[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*\n", 0,
         "partie.pgn: game 1: bad FEN tag: "},
        {"result against its tag", "[Result \"1-0\"]\n\n1. e4 e5 0-1\n", 0,
         "partie.pgn: game 1: the game ends in 0-1 but its Result tag says 1-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory dir;
        if (c.Text != nullptr) std::ofstream(kPgnName) << c.Text;
        PgnGameToResume resumed;
        std::string error;
        EXPECT_FALSE(ReadGameToResume(kPgnName, c.Number, resumed, error));
        EXPECT_EQ(error.substr(0, std::string(c.Error).size()), c.Error);
        if (c.Text != nullptr) {
            EXPECT_EQ(ReadWholeFile(kPgnName), c.Text) << "the file stays as it was";
        }
    }
    // A directory is no file to read; a game cut off before its result is one to resume.
    ScratchDirectory dir;
    std::filesystem::create_directory(kPgnName);
    PgnGameToResume resumed;
    std::string error;
    EXPECT_FALSE(ReadGameToResume(kPgnName, 0, resumed, error));
    EXPECT_EQ(error.substr(0, 12), "partie.pgn: ") << error;
    std::ofstream("cut.pgn") << "[Event \"a\"]\n\n1. e4 {[%clk 0:00:01]} e5";
    ASSERT_TRUE(ReadGameToResume("cut.pgn", 0, resumed, error)) << error;
    EXPECT_EQ(resumed.Game.Result, "*");
    EXPECT_EQ(resumed.Game.Plies, 2);
}

TEST(Resume, OnlyTheProgramsOwnTimeControlsSetTheTime) {
    struct Case {
        const char* Tag;
        bool Ours;
        TimeControl Control;
        double Setting;
    };
    const Case cases[] = {
        {"40/400:20/200", true, TimeControl::kNormal, 10},
        {"40/100:20/50", true, TimeControl::kNormal, 2.5},
        {"1800", true, TimeControl::kTurnier, 30},
        {"-", true, TimeControl::kAnalyse, 0},
        {"40/400:20/199", false, TimeControl::kNormal, 0},
        {"40/7200:3600", false, TimeControl::kNormal, 0},
        {"300+2", false, TimeControl::kNormal, 0},
        {"?", false, TimeControl::kNormal, 0},
        {"", false, TimeControl::kNormal, 0},
    };
    for (const Case& c : cases) {
        TimeControl control = TimeControl::kNormal;
        double setting = 0;
        EXPECT_EQ(TimeControlOfTag(c.Tag, control, setting), c.Ours) << c.Tag;
        EXPECT_EQ(control, c.Control) << c.Tag;
        EXPECT_EQ(setting, c.Setting) << c.Tag;
    }
}

}  // namespace
}  // namespace velmarik
