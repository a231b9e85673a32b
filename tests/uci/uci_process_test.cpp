// Drives `velmarik --uci` through pipes, as a GUI would.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "book/book.h"
#include "book/book_walk.h"
#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "tools/engine_process.h"

#ifndef VELMARIK_BINARY
#error "VELMARIK_BINARY must name the program under test"
#endif

namespace velmarik {
namespace {

constexpr int kTimeoutMs = 20000;

class UciSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine_.Running());
        ASSERT_TRUE(engine_.Send("uci"));
        std::string line;
        ASSERT_TRUE(engine_.WaitFor("uciok", line, kTimeoutMs));
    }
    void TearDown() override {
        engine_.Send("quit");
        EXPECT_EQ(engine_.Finish(5000), 0);
    }

    std::string Ask(const std::string& command, const std::string& prefix) {
        engine_.Send(command);
        std::string line;
        EXPECT_TRUE(engine_.WaitFor(prefix, line, kTimeoutMs)) << command;
        return line;
    }
    std::string Fen() { return Ask("d", "info string fen ").substr(16); }
    // The move of "bestmove M ..." and its ponder move, checked against our own rules in `fen`.
    static void ExpectLegalAnswer(const std::string& fen, const std::string& answer) {
        Position pos;
        std::string error;
        ASSERT_TRUE(SetFromFen(pos, fen, error)) << error;
        auto words = Split(answer);
        ASSERT_GE(words.size(), 2u) << answer;
        ASSERT_EQ(words[0], "bestmove");
        std::optional<Move> best = ParseUciMove(pos, words[1]);
        ASSERT_TRUE(best.has_value()) << fen << " : " << answer;
        if (words.size() >= 4 && words[2] == "ponder") {
            pos.GameHistory[pos.Ply + 1] = *best;
            MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
            CommitMove(pos);
            EXPECT_TRUE(ParseUciMove(pos, words[3]).has_value()) << fen << " : " << answer;
        }
    }
    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> words;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = text.find(' ', i);
            if (j == std::string::npos) j = text.size();
            if (j > i) words.push_back(text.substr(i, j - i));
            i = j + 1;
        }
        return words;
    }

    EngineProcess engine_{{VELMARIK_BINARY, "--uci"}};
};

TEST_F(UciSession, HandshakeNamesTheEngineAndAnswersIsReady) {
    engine_.Send("uci");
    std::string line;
    ASSERT_TRUE(engine_.WaitFor("id name", line, kTimeoutMs));
    EXPECT_EQ(line, "id name Velmarik 5.01");
    ASSERT_TRUE(engine_.WaitFor("option name Selective", line, kTimeoutMs));
    ASSERT_TRUE(engine_.WaitFor("uciok", line, kTimeoutMs));
    EXPECT_EQ(Ask("isready", "readyok"), "readyok");
}

TEST_F(UciSession, GoDepthAndMoveTimeAnswerWithLegalMoves) {
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    engine_.Send("position fen " + fen);
    std::string line = Ask("go depth 4", "bestmove");
    ExpectLegalAnswer(fen, line);

    engine_.Send("setoption name OwnBook value false");  // the search, not the book
    engine_.Send("position startpos moves e2e4 e7e5");
    const std::string after = Fen();
    auto start = std::chrono::steady_clock::now();
    line = Ask("go movetime 300", "bestmove");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ExpectLegalAnswer(after, line);
    EXPECT_LT(ms.count(), 2000);
}

TEST_F(UciSession, InfoLinesCarryDepthScoreNodesAndLine) {
    engine_.Send("setoption name OwnBook value false");  // the search, not the book
    engine_.Send("position startpos");
    engine_.Send("go depth 3");
    std::string line;
    ASSERT_TRUE(engine_.WaitFor("info depth", line, kTimeoutMs));
    EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
    EXPECT_NE(line.find(" nodes "), std::string::npos) << line;
    EXPECT_NE(line.find(" pv "), std::string::npos) << line;
    ASSERT_TRUE(engine_.WaitFor("bestmove", line, kTimeoutMs));
}

TEST_F(UciSession, MateIsScoredInMovesAndNoMoveIsBestmove0000) {
    engine_.Send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine_.Send("go depth 3");
    std::string line;
    bool sawMate = false;
    while (engine_.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
        if (line.find("score mate 1 ") != std::string::npos) sawMate = true;
    }
    EXPECT_TRUE(sawMate);
    EXPECT_EQ(line.substr(0, 13), "bestmove a1a8");

    engine_.Send("position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1");
    EXPECT_EQ(Ask("go depth 2", "bestmove"), "bestmove 0000");
}

TEST_F(UciSession, StopEndsAnInfiniteSearchAtOnce) {
    engine_.Send("position startpos");
    engine_.Send("go infinite");
    Ask("isready", "readyok");  // answered while searching
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    std::string line = Ask("stop", "bestmove");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 500);
    ExpectLegalAnswer(std::string(kStartFen), line);
}

TEST_F(UciSession, PonderHitTurnsThePonderSearchIntoATimedOne) {
    engine_.Send("position startpos moves e2e4 e7e5");
    const std::string fen = Fen();
    engine_.Send("go ponder wtime 2000 btime 2000");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string line;
    EXPECT_FALSE(engine_.ReadLine(line, 0) && line.rfind("bestmove", 0) == 0);
    auto start = std::chrono::steady_clock::now();
    engine_.Send("ponderhit");
    ASSERT_TRUE(engine_.WaitFor("bestmove", line, kTimeoutMs));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 2000);  // within its own clock
    ExpectLegalAnswer(fen, line);
}

TEST_F(UciSession, BadInputIsNamedAndLeavesTheGoodPartStanding) {
    engine_.Send("position startpos moves e2e4 e7e5");
    const std::string twoMoves = Fen();
    engine_.Send("position startpos moves e2e4");
    const std::string good = Fen();
    EXPECT_NE(Ask("frobnicate", "info string").find("frobnicate"), std::string::npos);
    EXPECT_NE(Ask("position fen rnbqkbnr/pppppppp/8/8 w KQkq - 0 1", "info string").find("fen"),
              std::string::npos);
    EXPECT_EQ(Fen(), good);
    EXPECT_NE(Ask("position startpos moves e2e4 e7e5 e1e3 d2d4", "info string").find("e1e3"),
              std::string::npos);
    EXPECT_EQ(Fen(), twoMoves);
    // A bad number is named; the rest of the go stands (here: no limit, so it runs until stopped).
    EXPECT_NE(Ask("go depth x", "info string").find("depth"), std::string::npos);
    Ask("stop", "bestmove");
    engine_.Send("stop");  // no search runs: ignored
    EXPECT_EQ(Ask("isready", "readyok"), "readyok");
}

TEST_F(UciSession, UciNewGameMakesASearchIndependentOfTheGamesBefore) {
    auto lastInfo = [this](const std::string& position) {
        engine_.Send(position);
        engine_.Send("go depth 5");
        std::string line;
        std::string info;
        while (engine_.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
            if (line.rfind("info depth", 0) == 0) info = line.substr(0, line.find(" nps"));
        }
        return info + " / " + line;
    };
    const std::string kr = "position fen 8/8/8/4k3/8/8/8/R3K3 w Q - 0 1";
    const std::string first = lastInfo(kr);
    lastInfo("position startpos moves e2e4 c7c5 g1f3");
    lastInfo("position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    engine_.Send("ucinewgame");
    EXPECT_EQ(lastInfo(kr), first);
}

TEST_F(UciSession, AShortGameHasOnlyLegalAnswers) {
    std::string moves;
    Position pos;
    std::string error;
    ASSERT_TRUE(SetFromFen(pos, kStartFen, error));
    engine_.Send("ucinewgame");
    for (int ply = 0; ply < 16; ++ply) {
        engine_.Send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
        std::string line =
            Ask(ply % 2 ? "go depth 3" : "go wtime 3000 btime 3000 winc 50 binc 50", "bestmove");
        auto words = Split(line);
        ASSERT_GE(words.size(), 2u);
        if (words[1] == "0000") break;
        std::optional<Move> move = ParseUciMove(pos, words[1]);
        ASSERT_TRUE(move.has_value()) << ToFen(pos) << " : " << line;
        pos.GameHistory[pos.Ply + 1] = *move;
        MakeMove(pos, pos.GameHistory[pos.Ply + 1]);
        CommitMove(pos);
        moves += " " + words[1];
    }
}

// The moves the book can play after `moves` from the initial position: every choice over the 16 random
// values, read from the book the program finds beside itself.
std::set<std::string> BookChoices(const std::vector<std::string>& moves) {
    BookState book;
    OpenBook(book, VELMARIK_SOURCE_DIR "/data/OPENING.BOK");
    EXPECT_TRUE(book.BookAvailable);
    Position pos;
    std::string error;
    EXPECT_TRUE(SetFromFen(pos, kStartFen, error));
    pos.GameHistory[-1].Captured = kKing;  // the start mark
    for (const std::string& uci : moves) {
        const std::optional<Move> move = ParseUciMove(pos, uci);
        EXPECT_TRUE(move.has_value()) << uci;
        if (move) PlayAndCommitMove(pos, *move);
    }
    std::set<std::string> choices;
    for (int r = 0; r < 16; ++r) {
        book.BookPlyLimit = kBookPlyLimit;
        FindBookPosition(book, pos);
        if (book.BookPosition == 0) break;
        choices.insert(MoveToUci(book::ChooseBookMoveFor(book, pos, r)));
    }
    return choices;
}

TEST_F(UciSession, OwnBookAnswersFromTheBookAsTheGameDoes) {
    std::string line;
    ASSERT_TRUE(engine_.Send("uci"));
    ASSERT_TRUE(engine_.WaitFor("option name OwnBook", line, kTimeoutMs));
    EXPECT_EQ(line, "option name OwnBook type check default true");
    ASSERT_TRUE(engine_.WaitFor("uciok", line, kTimeoutMs));

    struct Case {
        std::vector<std::string> Commands;  // sent before the go
        std::vector<std::string> Moves;     // the game from the initial position; empty for a FEN game
        bool Book;
    };
    const Case cases[] = {
        {{"position startpos"}, {}, true},
        {{"position startpos moves e2e4 e7e5 g1f3"}, {"e2e4", "e7e5", "g1f3"}, true},
        {{"position startpos moves h2h4 h7h5 g2g4 g7g5 f2f4"},
         {"h2h4", "h7h5", "g2g4", "g7g5", "f2f4"},
         false},
        {{"setoption name OwnBook value false", "position startpos"}, {}, false},
        {{"setoption name OwnBook value true", "position startpos moves d2d4"}, {"d2d4"}, true},
        // A game set up from a FEN has no start mark; its failed lookup ends the book for this game, even for
        // a later start position, until the next ucinewgame.
        {{"position fen " + std::string(kStartFen)}, {}, false},
        {{"position startpos"}, {}, false},
        {{"ucinewgame", "position startpos"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Commands.back());
        for (const std::string& command : c.Commands) engine_.Send(command);
        engine_.Send("go depth 2");
        bool sawBook = false;
        bool sawDepth = false;
        while (engine_.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
            sawBook = sawBook || line == "info string book";
            sawDepth = sawDepth || line.rfind("info depth", 0) == 0;
        }
        ASSERT_EQ(line.rfind("bestmove", 0), 0u);
        const std::set<std::string> choices = BookChoices(c.Moves);
        EXPECT_EQ(sawBook, c.Book);
        EXPECT_EQ(sawDepth, !c.Book);
        if (c.Book) {
            EXPECT_GE(choices.size(), 2u);
            EXPECT_TRUE(choices.count(Split(line)[1]) == 1) << line;
            EXPECT_EQ(Split(line).size(), 2u) << line;  // no ponder move
        }
        if (c.Moves.size() == 5) {
            EXPECT_TRUE(choices.empty());  // out of the book
        }
    }
}

}  // namespace
}  // namespace velmarik
