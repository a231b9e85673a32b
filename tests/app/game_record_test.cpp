// The game's PGN record on the scripted host: moves typed and taken back, a new game with a move of the
// program's, and a position from the editor played to mate, read back by our replay and by pgn-extract.
#include <gtest/gtest.h>

#include <cstdlib>

#include "files/pgn.h"
#include "files/pgn_reader.h"
#include "game_fixture.h"

namespace velmarik {
namespace {

std::string Pgn(const GameRig& r) {
    return ReadWholeFile(r.dir.Path() / kPgnName);
}

// The record without its clock comments and with each game's moves on one line, as it read before the
// moves carried their clocks: "\n1. e4 e5 *\n".
std::string Moves(const GameRig& r) {
    std::string text = Pgn(r);
    for (std::size_t at = text.find("{[%clk "); at != std::string::npos; at = text.find("{[%clk ", at)) {
        std::size_t from = at;
        while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\n')) --from;
        text.erase(from, text.find('}', at) + 1 - from);
        at = from;
    }
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continued = text[i] == '\n' && i > 0 && i + 1 < text.size() && text[i - 1] != '\n' &&
                               text[i - 1] != ']' && text[i + 1] != '\n' && text[i + 1] != '[';
        joined += continued ? ' ' : text[i];
    }
    return joined;
}

TEST(GameRecord, TakeBackNewGameAndEditedPositionGiveASoundFile) {
    GameRig r;
    r.Start();
    std::vector<std::string> finals;
    ASSERT_TRUE(r.Enter("m"));  // Multi: both sides typed
    for (const char* move : {"E2E4", "E7E5", "G1F3", "B8C6"}) ASSERT_TRUE(r.Type(move));
    ASSERT_TRUE(r.Enter("-"));
    ASSERT_TRUE(r.Enter("-"));
    EXPECT_NE(Moves(r).find("\n1. e4 e5 *\n"), std::string::npos) << Pgn(r);
    ASSERT_TRUE(r.Enter("+"));    // Nf3 again
    ASSERT_TRUE(r.Type("G8F6"));  // and a new answer in place of Nc6
    EXPECT_NE(Moves(r).find("\n1. e4 e5 2. Nf3 Nf6 *\n"), std::string::npos) << Pgn(r);
    EXPECT_NE(Pgn(r).find("[White \"Player\"]\n[Black \"Player\"]\n"), std::string::npos);
    finals.push_back(ToFen(r.program.Pos));

    ASSERT_TRUE(r.Enter("n"));  // a new game, still in Multi
    for (const char* move : {"E2E4", "E7E5", "G1F3", "B8C6", "F1C4", "G8F6", "E1G1"})
        ASSERT_TRUE(r.Type(move));
    ASSERT_TRUE(r.Enter("s"));  // the program plays Black's move
    EXPECT_EQ(r.program.Pos.PlyCount, 8);
    finals.push_back(ToFen(r.program.Pos));
    std::string text = Pgn(r);
    const std::size_t second = text.find("[Event", 1);
    ASSERT_NE(second, std::string::npos);
    const std::string moves = Moves(r);
    EXPECT_NE(moves.find(" 4. O-O ", moves.find("[Event", 1)), std::string::npos) << text;
    EXPECT_NE(text.find("[White \"Player\"]\n[Black \"Velmarik\"]\n", second), std::string::npos) << text;

    // A position from the editor: White mates at once.
    ASSERT_TRUE(r.Type("e\rc\rs\rka8\rw\rkb6\rdd1\rq\r"));
    ASSERT_TRUE(r.Type("D1D8"));
    EXPECT_EQ(r.Message().substr(0, 12), "Schachmatt !");
    finals.push_back(ToFen(r.program.Pos));
    text = Pgn(r);
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"k7/8/1K6/8/8/8/8/3Q4 w - - 0 1\"]\n"), std::string::npos)
        << text;
    EXPECT_NE(Moves(r).find("Qd8# 1-0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Result \"1-0\"]"), std::string::npos) << text;

    const std::vector<PgnGameCheck> games = CheckPgn(text);
    ASSERT_EQ(games.size(), 3u);
    for (std::size_t g = 0; g < games.size(); ++g) {
        EXPECT_EQ(games[g].Error, "") << "game " << g + 1;
        EXPECT_EQ(games[g].FinalFen, finals[g]) << "game " << g + 1;
    }
    const std::string path = (r.dir.Path() / kPgnName).string();
    const std::string log = (r.dir.Path() / "extract.log").string();
    ASSERT_EQ(std::system((std::string(PGN_EXTRACT) + " -s -r -l" + log + " " + path).c_str()), 0);
    EXPECT_EQ(ReadWholeFile(log), "");
}

TEST(GameRecord, ATakeBackOntoADrawnPositionRecordsTheDraw) {
    GameRig r;
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    for (int round = 0; round < 2; ++round) {
        for (const char* move : {"G1F3", "G8F6", "F3G1", "F6G8"}) ASSERT_TRUE(r.Type(move));
    }
    EXPECT_NE(Moves(r).find(" Ng8 1/2-1/2\n"), std::string::npos) << Pgn(r);
    ASSERT_TRUE(r.Type("E2E4"));
    EXPECT_NE(Moves(r).find(" e4 *\n"), std::string::npos) << Pgn(r);
    ASSERT_TRUE(r.Enter("-"));
    EXPECT_NE(Moves(r).find(" Ng8 1/2-1/2\n"), std::string::npos) << Pgn(r);
    EXPECT_NE(Pgn(r).find("[Result \"1/2-1/2\"]"), std::string::npos) << Pgn(r);
}

TEST(GameRecord, AFileThatCannotBeWrittenIsSaidOnceAndPlayGoesOn) {
    GameRig r;
    std::filesystem::create_directory(r.dir.Path() / kPgnName);
    r.Start();
    ASSERT_TRUE(r.Enter("m"));
    ASSERT_TRUE(r.Type("E2E4"));
    EXPECT_EQ(r.Text(18, 51, 78), "partie: keine normale Datei ");
    ASSERT_TRUE(r.Type("E7E5"));
    EXPECT_EQ(r.Text(18, 51, 78), std::string(28, ' ')) << "the same failure is not shown again";
    EXPECT_EQ(r.program.Pos.PlyCount, 2);
    // Once the file can be written, the whole game is in it.
    std::filesystem::remove(r.dir.Path() / kPgnName);
    ASSERT_TRUE(r.Type("G1F3"));
    EXPECT_NE(Moves(r).find("\n1. e4 e5 2. Nf3 *\n"), std::string::npos) << Pgn(r);
}

TEST(GameRecord, AMoveThatHitsThePonderedReplyIsRecordedOnce) {
    GameRig r;
    r.Start();
    int ponderStarts = 0;
    bool wasPondering = false;
    // The first time the program ponders the player plays the reply it expects; the second time, Ctrl-C.
    r.host.OnPump = [&](Platform& p) {
        const bool pondering = r.program.Game.Search.Pondering;
        if (pondering && !wasPondering) {
            ++ponderStarts;
            TypeKeys(p, ponderStarts == 1 ? MoveKeys(r.program.Game.ExpectedReply()) : std::string("\x03"));
        }
        wasPondering = pondering;
    };
    r.ClickOn("e2");
    r.ClickOn("e4");
    r.RunToEnd();
    ASSERT_EQ(ponderStarts, 2);
    ASSERT_EQ(r.program.Pos.PlyCount, 4);
    const std::string text = Pgn(r);
    EXPECT_NE(text.find("[White \"Player\"]\n[Black \"Velmarik\"]\n"), std::string::npos) << text;
    const std::vector<PgnGameCheck> games = CheckPgn(text);
    ASSERT_EQ(games.size(), 1u) << text;
    EXPECT_EQ(games[0].Error, "");
    EXPECT_EQ(games[0].Plies, 4) << text;
    EXPECT_EQ(games[0].FinalFen, ToFen(r.program.Pos));
}

}  // namespace
}  // namespace velmarik
