// Drives `velmarik --uci` through pipes, as a GUI would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// The program's command line with `args`; through VELMARIK_RUNNER when it is started through another
// program, as wine starts the Windows build.
std::vector<std::string> ProgramCommand(std::vector<std::string> args = {}) {
    std::vector<std::string> argv;
#ifdef VELMARIK_RUNNER
    argv.emplace_back(VELMARIK_RUNNER);
#endif
    argv.emplace_back(VELMARIK_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

class UciSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Engine.Running());
        ASSERT_TRUE(Engine.Send("uci"));
        std::string line;
        ASSERT_TRUE(Engine.WaitFor("uciok", line, kTimeoutMs));
    }
    void TearDown() override {
        Engine.Send("quit");
        EXPECT_EQ(Engine.Finish(5000), 0);
    }

    std::string Ask(const std::string& command, const std::string& prefix) {
        Engine.Send(command);
        std::string line;
        EXPECT_TRUE(Engine.WaitFor(prefix, line, kTimeoutMs)) << command;
        return line;
    }
    std::string Fen() { return Ask("d", "info string fen ").substr(16); }
    // Sends `go`, reads up to its bestmove; returns the bestmove line, the last info line and the time.
    struct GoAnswer {
        std::string Best;
        std::string LastInfo;
        long long Ms = 0;
    };
    GoAnswer Go(const std::string& command) {
        GoAnswer answer;
        const auto start = std::chrono::steady_clock::now();
        Engine.Send(command);
        std::string line;
        while (Engine.ReadLine(line, kTimeoutMs)) {
            if (line.rfind("info depth", 0) == 0) answer.LastInfo = line;
            if (line.rfind("bestmove", 0) == 0) {
                answer.Best = line;
                break;
            }
        }
        answer.Ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        return answer;
    }
    // The number after `key` in an info line; -1 if absent.
    static long long InfoValue(const std::string& info, const std::string& key) {
        const std::size_t at = info.find(" " + key + " ");
        if (at == std::string::npos) return -1;
        return std::atoll(info.c_str() + at + key.size() + 2);
    }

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

    EngineProcess Engine{ProgramCommand({"--uci"})};
};

TEST_F(UciSession, HandshakeNamesTheEngineAndAnswersIsReady) {
    Engine.Send("uci");
    std::string line;
    ASSERT_TRUE(Engine.WaitFor("id name", line, kTimeoutMs));
    EXPECT_EQ(line, "id name Velmarik 5.01");
    ASSERT_TRUE(Engine.WaitFor("option name Selective", line, kTimeoutMs));
    ASSERT_TRUE(Engine.WaitFor("uciok", line, kTimeoutMs));
    EXPECT_EQ(Ask("isready", "readyok"), "readyok");
}

// A GUI's "add engine" dialog starts the file bare; the first line, not an option, makes it an engine.
TEST(UciWithoutOption, TheFirstLineUciOnAPipeStartsTheEngine) {
    for (const char* greeting : {"uci", "\n  uci \r"}) {
        EngineProcess engine(ProgramCommand());
        ASSERT_TRUE(engine.Running());
        ASSERT_TRUE(engine.Send(greeting));
        std::string line;
        ASSERT_TRUE(engine.WaitFor("id name", line, kTimeoutMs)) << greeting;
        ASSERT_TRUE(engine.WaitFor("uciok", line, kTimeoutMs));
        engine.Send("position startpos moves e2e4\ngo depth 2");
        ASSERT_TRUE(engine.WaitFor("bestmove", line, kTimeoutMs));
        engine.Send("quit");
        EXPECT_EQ(engine.Finish(5000), 0);
    }
    // Any other first line is no GUI: the game, which needs a terminal, refuses.
    EngineProcess game(ProgramCommand());
    ASSERT_TRUE(game.Send("isready"));
    EXPECT_EQ(game.Finish(5000), 1);
}

TEST_F(UciSession, GoDepthAndMoveTimeAnswerWithLegalMoves) {
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    Engine.Send("position fen " + fen);
    std::string line = Ask("go depth 4", "bestmove");
    ExpectLegalAnswer(fen, line);

    Engine.Send("setoption name OwnBook value false");  // the search, not the book
    Engine.Send("position startpos moves e2e4 e7e5");
    const std::string after = Fen();
    auto start = std::chrono::steady_clock::now();
    line = Ask("go movetime 300", "bestmove");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ExpectLegalAnswer(after, line);
    EXPECT_LT(ms.count(), 2000);
}

TEST_F(UciSession, InfoLinesCarryDepthScoreNodesAndLine) {
    Engine.Send("setoption name OwnBook value false");  // the search, not the book
    Engine.Send("position startpos");
    Engine.Send("go depth 3");
    std::string line;
    ASSERT_TRUE(Engine.WaitFor("info depth", line, kTimeoutMs));
    EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
    EXPECT_NE(line.find(" nodes "), std::string::npos) << line;
    EXPECT_NE(line.find(" pv "), std::string::npos) << line;
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
}

TEST_F(UciSession, MateIsScoredInMovesAndNoMoveIsBestmove0000) {
    Engine.Send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    Engine.Send("go depth 3");
    std::string line;
    bool sawMate = false;
    while (Engine.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
        if (line.find("score mate 1 ") != std::string::npos) sawMate = true;
    }
    EXPECT_TRUE(sawMate);
    EXPECT_EQ(line.substr(0, 13), "bestmove a1a8");

    Engine.Send("position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1");
    EXPECT_EQ(Ask("go depth 2", "bestmove"), "bestmove 0000");
}

// A mate's line runs to the mate itself, each move legal in turn.
TEST_F(UciSession, AMateLineEndsAtTheMate) {
    struct Case {
        const char* fen;
        const char* mate;
        std::size_t plies;
    };
    const Case cases[] = {
        {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "mate 2", 3},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "mate 1", 1},
    };
    for (const Case& c : cases) {
        Engine.Send(std::string("position fen ") + c.fen);
        const std::string info = Go("go depth 10").LastInfo;
        EXPECT_NE(info.find(std::string(" score ") + c.mate + " "), std::string::npos) << info;
        const auto line = Split(info.substr(info.find(" pv ") + 4));
        ASSERT_EQ(line.size(), c.plies) << info;
        Position pos;
        std::string error;
        ASSERT_TRUE(SetFromFen(pos, c.fen, error));
        for (const std::string& text : line) {
            const std::optional<Move> move = ParseUciMove(pos, text);
            ASSERT_TRUE(move.has_value()) << info;
            PlayAndCommitMove(pos, *move);
        }
        MoveBuffer moves;
        EXPECT_EQ(GenerateLegalMoves(pos, moves), 0) << info;
        EXPECT_TRUE(InCheck(pos)) << info;
    }
}

TEST_F(UciSession, StopEndsAnInfiniteSearchAtOnce) {
    Engine.Send("position startpos");
    Engine.Send("go infinite");
    Ask("isready", "readyok");  // answered while searching
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    std::string line = Ask("stop", "bestmove");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 500);
    ExpectLegalAnswer(std::string(kStartFen), line);
}

TEST_F(UciSession, PonderHitTurnsThePonderSearchIntoATimedOne) {
    Engine.Send("position startpos moves e2e4 e7e5");
    const std::string fen = Fen();
    Engine.Send("go ponder wtime 2000 btime 2000");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string line;
    EXPECT_FALSE(Engine.ReadLine(line, 0) && line.rfind("bestmove", 0) == 0);
    auto start = std::chrono::steady_clock::now();
    Engine.Send("ponderhit");
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 2000);  // within its own clock
    ExpectLegalAnswer(fen, line);
}

TEST_F(UciSession, BadInputIsNamedAndLeavesTheGoodPartStanding) {
    Engine.Send("position startpos moves e2e4 e7e5");
    const std::string twoMoves = Fen();
    Engine.Send("position startpos moves e2e4");
    const std::string good = Fen();
    EXPECT_NE(Ask("frobnicate", "info string").find("frobnicate"), std::string::npos);
    EXPECT_NE(Ask("position fen rnbqkbnr/pppppppp/8/8 w KQkq - 0 1", "info string").find("fen"),
              std::string::npos);
    EXPECT_EQ(Fen(), good);
    EXPECT_NE(Ask("position startpos moves e2e4 e7e5 e1e3 d2d4", "info string").find("e1e3"),
              std::string::npos);
    EXPECT_EQ(Fen(), twoMoves);
    // Not the GUI's position, though: a move for it would be for the wrong side.
    EXPECT_EQ(Go("go depth 3").Best, "bestmove 0000");
    Engine.Send("position startpos moves e2e4");
    // A check option takes only true or false; the refusal names the option.
    for (const std::string option : {"Selective", "OwnBook"}) {
        EXPECT_NE(Ask("setoption name " + option + " value maybe", "info string").find("option " + option),
                  std::string::npos);
    }
    // A bad number is named; the rest of the go stands (here: no limit, so it runs until stopped).
    EXPECT_NE(Ask("go depth x", "info string").find("depth"), std::string::npos);
    Ask("stop", "bestmove");
    Engine.Send("stop");  // no search runs: ignored
    EXPECT_EQ(Ask("isready", "readyok"), "readyok");
}

TEST_F(UciSession, UciNewGameMakesASearchIndependentOfTheGamesBefore) {
    auto lastInfo = [this](const std::string& position) {
        Engine.Send(position);
        Engine.Send("go depth 5");
        std::string line;
        std::string info;
        while (Engine.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
            if (line.rfind("info depth", 0) == 0) info = line.substr(0, line.find(" nps"));
        }
        return info + " / " + line;
    };
    const std::string kr = "position fen 8/8/8/4k3/8/8/8/R3K3 w Q - 0 1";
    const std::string first = lastInfo(kr);
    lastInfo("position startpos moves e2e4 c7c5 g1f3");
    lastInfo("position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    Engine.Send("ucinewgame");
    EXPECT_EQ(lastInfo(kr), first);
}

TEST_F(UciSession, AShortGameHasOnlyLegalAnswers) {
    std::string moves;
    Position pos;
    std::string error;
    ASSERT_TRUE(SetFromFen(pos, kStartFen, error));
    Engine.Send("ucinewgame");
    for (int ply = 0; ply < 16; ++ply) {
        Engine.Send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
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
    MarkInitialPosition(pos.GameHistory[-1]);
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
    ASSERT_TRUE(Engine.Send("uci"));
    ASSERT_TRUE(Engine.WaitFor("option name OwnBook", line, kTimeoutMs));
    EXPECT_EQ(line, "option name OwnBook type check default true");
    ASSERT_TRUE(Engine.WaitFor("uciok", line, kTimeoutMs));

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
        // A GUI's analysis wants the search's line: no book while it is on.
        {{"setoption name UCI_AnalyseMode value true", "position startpos"}, {}, false},
        {{"setoption name UCI_AnalyseMode value false", "position startpos"}, {}, true},
        // A game set up from a FEN has no start mark; its failed lookup ends the book for this game, even for
        // a later start position, until the next ucinewgame.
        {{"position fen " + std::string(kStartFen)}, {}, false},
        {{"position startpos"}, {}, false},
        {{"ucinewgame", "position startpos"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Commands.back());
        for (const std::string& command : c.Commands) Engine.Send(command);
        Engine.Send("go depth 2");
        bool sawBook = false;
        std::string info;  // the last line with a pv
        while (Engine.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
            sawBook = sawBook || line == "info string book";
            if (line.rfind("info depth", 0) == 0 && line.find(" pv ") != std::string::npos) info = line;
        }
        ASSERT_EQ(line.rfind("bestmove", 0), 0u);
        const std::set<std::string> choices = BookChoices(c.Moves);
        EXPECT_EQ(sawBook, c.Book);
        // A book move has its line too, for a GUI that shows nothing without one.
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(Split(info.substr(info.find(" pv ") + 4))[0], Split(line)[1]) << info;
        if (c.Book) {
            EXPECT_EQ(info.rfind("info depth 1 score cp 0 ", 0), 0u) << info;
            EXPECT_GE(choices.size(), 2u);
            EXPECT_TRUE(choices.count(Split(line)[1]) == 1) << line;
            EXPECT_EQ(Split(line).size(), 2u) << line;  // no ponder move
        }
        if (c.Moves.size() == 5) {
            EXPECT_TRUE(choices.empty());  // out of the book
        }
    }
}

// Every limit given holds, and the first one reached ends the search; a clock keeps a reserve.
TEST_F(UciSession, EveryLimitHoldsAndTheClockKeepsAReserve) {
    struct Case {
        const char* go;
        long long maxMs;     // the plan's bound, with room for the pipes
        long long maxNodes;  // -1: not bounded
    };
    const Case cases[] = {
        {"go depth 12 movetime 200", 200, -1},  // the time holds with a depth: no overrun of movetime
        {"go wtime 1000 btime 1000", 50, -1},   // little time left: almost nothing of it is spent
        {"go wtime 3000 btime 3000 winc 10000 binc 10000", 1900, -1},  // an increment past the clock
        {"go nodes 10000", 20000, 10000 + 100},                        // ends within a hundredth of the nodes
        {"go nodes 5000 movetime 5000", 5000, 5000 + 50},
        {"go depth 3 movetime 5000", 5000, -1},  // the depth comes first
        {"go wtime 1000", 50, -1},               // only the other side's clock: still a clock
        {"go wtime -100 btime -100", 50, -1},    // a clock overstepped in the GUI: no time left
    };
    Engine.Send("setoption name OwnBook value false");  // the search, not the book
    for (const Case& c : cases) {
        Engine.Send("position startpos moves e2e4 e7e5 g1f3");
        const GoAnswer answer = Go(c.go);
        ASSERT_FALSE(answer.Best.empty()) << c.go;
        ExpectLegalAnswer("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", answer.Best);
        EXPECT_LE(answer.Ms, c.maxMs) << c.go;
        if (c.maxNodes >= 0) {
            EXPECT_LE(InfoValue(answer.LastInfo, "nodes"), c.maxNodes) << c.go;
        }
    }
    Engine.Send("position startpos moves e2e4 e7e5 g1f3");
    EXPECT_EQ(InfoValue(Go("go depth 3 movetime 5000").LastInfo, "depth"), 3);
}

TEST_F(UciSession, MoveOverheadIsAnOptionTakenOffEveryAllowance) {
    Engine.Send("uci");
    EXPECT_EQ(Ask("uci", "option name Move Overhead"),
              "option name Move Overhead type spin default 50 min 0 max 5000");
    EXPECT_NE(Ask("setoption name Move Overhead value lots", "info string").find("Move Overhead"),
              std::string::npos);
    Engine.Send("setoption name OwnBook value false");
    Engine.Send("setoption name Move Overhead value 500");
    Engine.Send("position startpos");
    const GoAnswer answer = Go("go movetime 600");  // 100 ms to think
    ExpectLegalAnswer(std::string(kStartFen), answer.Best);
    EXPECT_LE(answer.Ms, 400);
}

TEST_F(UciSession, SearchMovesLimitsTheRootMoves) {
    struct Case {
        const char* go;
        std::vector<std::string> allowed;  // empty: no move
    };
    const Case cases[] = {
        {"go searchmoves a2a3 movetime 200", {"a2a3"}},
        {"go movetime 200 searchmoves h2h4 a2a3", {"h2h4", "a2a3"}},
        {"go searchmoves b1a3 depth 3", {"b1a3"}},
        {"go searchmoves e2e5 movetime 200", {}},
    };
    for (const Case& c : cases) {
        Engine.Send("position startpos");
        const std::string best = Go(c.go).Best;
        const auto words = Split(best);
        ASSERT_GE(words.size(), 2u) << c.go;
        if (c.allowed.empty()) {
            EXPECT_EQ(words[1], "0000") << c.go;
        } else {
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), words[1]), c.allowed.end())
                << c.go << " : " << best;
            ExpectLegalAnswer(std::string(kStartFen), best);
        }
    }
}

// A position set up from a FEN counts its reversible moves as the FEN says; move 0 reads as move 1.
TEST_F(UciSession, TheFenCountsAreKept) {
    const std::string rook = "8/8/8/4k3/8/8/1R6/4K3 w - - ";
    Engine.Send("position fen " + rook + "99 80");
    EXPECT_EQ(Fen(), rook + "99 80");
    const long long nearDraw = InfoValue(Go("go depth 6").LastInfo, "cp");
    Engine.Send("position fen " + rook + "0 80");
    const long long fresh = InfoValue(Go("go depth 6").LastInfo, "cp");
    EXPECT_GT(fresh, 200);
    EXPECT_LT(nearDraw, fresh / 2) << "the fifty-move count does not pull toward the draw";

    Engine.Send("position fen " + rook + "1 0");
    EXPECT_EQ(Fen(), rook + "1 1");
    ExpectLegalAnswer(rook + "1 1", Go("go depth 3").Best);
}

TEST_F(UciSession, ARefusedPositionAnswersNoMoveUntilAGoodOne) {
    Engine.Send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    Go("go depth 3");
    const std::string refused = "position fen 4k3/8/8/8/8/8/8/4K3 w KQ - 0 1";  // castling without rooks
    EXPECT_NE(Ask(refused, "info string").find("castling"), std::string::npos);
    Engine.Send("go depth 3");
    std::string line;
    ASSERT_TRUE(Engine.WaitFor("info string", line, kTimeoutMs));
    EXPECT_NE(line.find("castling"), std::string::npos) << line;
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    EXPECT_EQ(line, "bestmove 0000");
    EXPECT_EQ(Go("go movetime 100").Best, "bestmove 0000");  // until a good position arrives
    // An infinite or ponder go still answers only when told to.
    for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
        Engine.Send(go);
        EXPECT_FALSE(Engine.WaitFor("bestmove", line, 300)) << go << ": " << line;
        EXPECT_EQ(Ask("stop", "bestmove"), "bestmove 0000") << go;
    }
    Engine.Send("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    ExpectLegalAnswer("4k3/8/8/8/8/8/8/4K2R w K - 0 1", Go("go depth 3").Best);
}

// Whatever ends a search, the answer is an iteration searched to its end: the first one at least, and
// the last info line is that iteration's depth, score and line, beginning with the move played. An
// iteration still under way is reported only by its depth and root move.
TEST_F(UciSession, TheAnswerIsTheLastCompletedIteration) {
    const std::string game = "position startpos moves a2a3 h7h6 h2h3 a7a6 e2e4 e7e5 g1f3 b8c6 f1c4 f8c5";
    struct Case {
        std::string go;
        std::string stop;  // sent right behind the go; empty: none
        long long nodesAtLeast;
        long long nodesAtMost;  // -1: no bound
    };
    const Case cases[] = {
        {"go infinite", "stop", 1, -1},    {"go movetime 1", "", 1, -1},
        {"go nodes 1", "", 1, -1},         {"go wtime 0 btime 0", "", 1, -1},
        {"go nodes 5000", "", 5000, 5050}, {"go nodes 30000", "", 30000, 30300},
        {"go movetime 400", "", 1, -1},
    };
    Engine.Send("setoption name OwnBook value false");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        Engine.Send(game);
        Engine.Send(c.stop.empty() ? c.go : c.go + "\n" + c.stop);
        std::string line;
        std::string last;
        int deepestLine = 0;
        while (Engine.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
            if (line.rfind("info depth", 0) != 0) continue;
            last = line;
            const bool full = line.find(" pv ") != std::string::npos;
            EXPECT_EQ(full, line.find(" score ") != std::string::npos) << line;
            if (full) deepestLine = std::max<int>(deepestLine, static_cast<int>(InfoValue(line, "depth")));
        }
        ASSERT_EQ(line.rfind("bestmove", 0), 0u) << line;
        ASSERT_NE(last.find(" pv "), std::string::npos) << last;
        EXPECT_EQ(InfoValue(last, "depth"), deepestLine) << last;
        const std::string played = Split(line)[1];
        EXPECT_EQ(Split(last.substr(last.find(" pv ") + 4))[0], played) << last;
        EXPECT_NE(played, "c4a6") << "a bishop given away unsearched";
        EXPECT_GE(InfoValue(last, "nodes"), c.nodesAtLeast);
        if (c.nodesAtMost >= 0) {
            EXPECT_LE(InfoValue(last, "nodes"), c.nodesAtMost);
        }
    }
}

// Each iteration is told once, when it is searched through: the lines with a pv come depth after depth. Only
// after a progress line (no pv) may the last one be said again.
TEST_F(UciSession, EveryIterationIsToldOnceWhenItEnds) {
    Engine.Send("setoption name OwnBook value false");
    Engine.Send("position startpos moves e2e4 e7e5");
    Engine.Send("go depth 5");
    std::string line;
    int lastDepth = 0;
    bool afterProgress = false;
    while (Engine.ReadLine(line, kTimeoutMs) && line.rfind("bestmove", 0) != 0) {
        if (line.rfind("info depth", 0) != 0) continue;
        const bool full = line.find(" pv ") != std::string::npos;
        if (full) {
            const long long depth = InfoValue(line, "depth");
            if (afterProgress && depth == lastDepth) {
                afterProgress = false;
                continue;
            }
            EXPECT_EQ(depth, lastDepth + 1) << line;
            lastDepth = static_cast<int>(depth);
        }
        afterProgress = !full;
    }
    ASSERT_EQ(line.rfind("bestmove", 0), 0u) << line;
    EXPECT_EQ(lastDepth, 5);
}

// A long search says what it does at least once a second: the counts, and the root move under search.
TEST_F(UciSession, ALongSearchReportsEverySecond) {
    Engine.Send("setoption name OwnBook value false");
    Engine.Send("position startpos");
    Engine.Send("go infinite");
    const auto start = std::chrono::steady_clock::now();
    auto previous = start;
    long long longestGapMs = 0;
    bool sawRootMove = false;
    std::string line;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3200)) {
        if (!Engine.ReadLine(line, 2000)) break;
        if (line.rfind("info depth", 0) != 0) continue;
        const auto now = std::chrono::steady_clock::now();
        longestGapMs = std::max<long long>(
            longestGapMs, std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count());
        previous = now;
        for (const char* key : {"nodes", "nps", "time", "seldepth"})
            EXPECT_GE(InfoValue(line, key), 0) << line;
        if (line.find(" currmove ") != std::string::npos) {
            sawRootMove = true;
            EXPECT_GE(InfoValue(line, "currmovenumber"), 1) << line;
        }
    }
    EXPECT_LE(longestGapMs, 1500);
    EXPECT_TRUE(sawRootMove);
    Ask("stop", "bestmove");
}

// A line over the reader's limit is refused whole, with a line that says so; none of it is obeyed.
TEST_F(UciSession, OverLongLinesAreRefusedWholeAndFloodsEndTheSearch) {
    Engine.Send("position startpos moves e2e4");
    const std::string before = Fen();
    std::string moves;
    while (moves.size() < 1200000) moves += " g1f3 g8f6 f3g1 f6g8";
    std::string line = Ask("position startpos moves d2d4" + moves + " e2e4", "info string");
    EXPECT_NE(line.find("refused"), std::string::npos) << line.substr(0, 200);
    EXPECT_LT(line.size(), 200u);
    EXPECT_EQ(Fen(), before);
    // An unknown word is named, but not echoed at any length.
    line = Ask(std::string(100000, 'x'), "info string");
    EXPECT_NE(line.find("unknown command 'xxxx"), std::string::npos) << line.substr(0, 200);
    EXPECT_LT(line.size(), 200u);
    // More lines during a search than any GUI sends: the search answers, then they are all handled.
    Engine.Send("setoption name OwnBook value false");
    Engine.Send("go infinite");
    std::string flood;
    for (int i = 0; i < 3000; ++i) flood += "position startpos moves e2e4 e7e5\n";
    Engine.Send(flood + "position startpos moves d2d4");
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    ExpectLegalAnswer("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", line);
    EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
}

// NodesPerSecond holds the search to that rate by waiting; the search itself is the same.
TEST_F(UciSession, NodesPerSecondHoldsTheRateAndChangesNoNodeCount) {
    Engine.Send("setoption name OwnBook value false");
    Engine.Send("position startpos moves e2e4 e7e5");
    const std::string free = Go("go depth 5").LastInfo;
    EXPECT_NE(Ask("setoption name NodesPerSecond value fast", "info string").find("NodesPerSecond"),
              std::string::npos);
    Engine.Send("setoption name NodesPerSecond value 200000");
    Engine.Send("position startpos moves e2e4 e7e5");
    const std::string held = Go("go depth 5").LastInfo;
    EXPECT_EQ(InfoValue(held, "nodes"), InfoValue(free, "nodes"));
    EXPECT_EQ(held.substr(held.find(" pv ")), free.substr(free.find(" pv ")));
    Engine.Send("setoption name NodesPerSecond value 20000");
    Engine.Send("position startpos moves e2e4 e7e5");
    const GoAnswer answer = Go("go movetime 1000");
    const long long nodes = InfoValue(answer.LastInfo, "nodes");
    EXPECT_GE(nodes, 15000) << answer.LastInfo;
    EXPECT_LE(nodes, 21000) << answer.LastInfo;
}

// Debug Log File keeps every line in and out with its time; a path that is no file is refused.
TEST_F(UciSession, DebugLogFileKeepsEveryLineWithItsTime) {
    char folder[] = "/tmp/velmarik-uci-log-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/debug.log";
    EXPECT_NE(Ask("setoption name Debug Log File value " + std::string(folder), "info string")
                  .find("Debug Log File"),
              std::string::npos);
    Engine.Send("setoption name Debug Log File value " + path);
    Ask("isready", "readyok");
    Engine.Send("setoption name Debug Log File value");
    Ask("isready", "readyok");  // not logged: the log is off
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string text = buffer;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();  // CRLF on Windows
        lines.push_back(text);
    }
    std::fclose(file);
    std::remove(path.c_str());
    rmdir(folder);
    ASSERT_GE(lines.size(), 3u);
    // 2026-12-26 06:35:12.345 < isready
    EXPECT_EQ(lines[0].substr(23), " < isready") << lines[0];
    EXPECT_EQ(lines[1].substr(23), " > readyok") << lines[1];
    EXPECT_EQ(lines[2].substr(23), " < setoption name Debug Log File value") << lines[2];
    EXPECT_EQ(lines[0][4], '-');
    EXPECT_EQ(lines[0][19], '.');
}

// A right lost long ago stays lost: the king's trip is more than 200 plies back when the search runs.
TEST_F(UciSession, CastlingRightsLostLongAgoStayLost) {
    std::string moves = "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1f1 e8f8 f1e1 f8e8";
    for (int i = 0; i < 50; ++i) moves += " b1a3 b8a6 a3b1 a6b8";
    moves += " d2d3 d7d6";
    Engine.Send("setoption name OwnBook value false");
    Engine.Send("position startpos moves " + moves);
    const std::string fen = Fen();
    EXPECT_EQ(Split(fen)[2], "-") << fen;
    const std::string best = Go("go depth 4").Best;
    ExpectLegalAnswer(fen, best);
    EXPECT_NE(Split(best)[1], "e1g1");
}

// GUIs send a new search right behind a stop when the user moves quickly in analysis.
TEST_F(UciSession, EveryGoGetsOneBestmoveWhateverArrivesDuringTheSearch) {
    std::string burst;
    constexpr int kTriples = 20;
    for (int i = 0; i < kTriples; ++i)
        burst += std::string(i ? "\n" : "") + "position startpos\ngo infinite\nstop";
    Engine.Send(burst);
    std::string line;
    for (int i = 0; i < kTriples; ++i) {
        ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs)) << "bestmove " << i + 1 << " missing";
        ExpectLegalAnswer(std::string(kStartFen), line);
    }
    // A go without a stop before it ends the search under way; the stop behind it is its own.
    Engine.Send("position startpos\ngo infinite\nposition startpos moves e2e4\ngo infinite\nstop");
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    ExpectLegalAnswer(std::string(kStartFen), line);
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    ExpectLegalAnswer("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", line);
    // A ponder search with its ponder hit queued behind it: the hit is that search's, which then ends by
    // itself on its clock.
    Engine.Send(
        "position startpos\ngo infinite\nstop\nposition startpos moves e2e4\ngo ponder wtime 500 btime 500\n"
        "ponderhit");
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    ASSERT_TRUE(Engine.WaitFor("bestmove", line, kTimeoutMs));
    ExpectLegalAnswer("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", line);
    Engine.Send("isready");
    ASSERT_TRUE(Engine.ReadLine(line, kTimeoutMs));
    EXPECT_EQ(line, "readyok");
}

}  // namespace
}  // namespace velmarik
