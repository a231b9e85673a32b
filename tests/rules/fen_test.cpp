/*
 * Tests reading and writing a FEN, and the coordinate notation that names squares and moves. A FEN
 * becomes a Position at game level, where GameHistory[-1] is the last move; its clock, castling
 * and en passant fields must then act as if the earlier moves had been played. Many tests play a
 * move given as text and compare the FEN written afterwards. Refused input must leave the position
 * as it was.
 */
#include "rules/fen.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "rules/notation.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::FromFen;
using test::Sq;

TEST(Fen, RoundTrips) {
    // These strings come back letter for letter, so they are already in the form ToFen writes,
    // with castling letters in the order KQkq. The square e3 in the seventh is kept although no
    // black pawn could take there, and the last one has pawns on the first and eighth ranks.
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 0 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 40",
        "P6p/8/8/8/3k4/8/8/p3K2P w - - 0 1",
    };
    for (const char* fen : fens) EXPECT_EQ(ToFen(FromFen(fen)), fen);
}

TEST(Fen, ShortFormsAndWhitespace) {
    // The two counters may be left out and then read as 0 and 1; extra blanks between or around
    // the fields do not matter.
    EXPECT_EQ(ToFen(FromFen("  4k3/8/8/8/8/8/8/4K3   b -  - ")), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(ToFen(FromFen("4k3/8/8/8/8/8/8/4K3 w - - 37 60")), "4k3/8/8/8/8/8/8/4K3 w - - 37 60");
    // Puzzle files write move 0 for the first move.
    EXPECT_EQ(ToFen(FromFen("4k3/8/8/8/8/8/8/4K3 b - - 1 0")), "4k3/8/8/8/8/8/8/4K3 b - - 1 1");
    // Move 0 counts as move 1, so the ply count starts at 0 instead of going negative.
    EXPECT_EQ(FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 0").PlyCount, 0);
}

// The FEN's halfmove clock counts on with the reversible moves after it, and only while the run reaches
// back to the position the FEN set up.
TEST(Fen, HalfmoveClockCountsOnInTheFiftyMoveCount) {
    struct Row {
        const char* fen;
        std::vector<std::string_view> moves;
        int count;
    };
    // A quiet move adds one to the clock brought in: 40 and three moves give 43. A pawn move cuts
    // the old clock off, so after e2e4 only the two later moves count. In the last row the e3
    // square stands for a double step in the history, which cuts off the 7 in the same way.
    const Row rows[] = {
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 99 80", {}, 99},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 99 80", {"g1f3"}, 100},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 40 80", {"g1f3", "e8d8", "f3g1"}, 43},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 99 80", {"e2e4"}, 0},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 99 80", {"e2e4", "e8d8", "g1f3"}, 2},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 7 80", {"e8d8"}, 1},  // the double step ends the run
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        for (std::string_view text : row.moves) {
            const std::optional<Move> move = ParseUciMove(pos, text);
            ASSERT_TRUE(move.has_value()) << row.fen << " " << text;
            PlayAndCommitMove(pos, *move);
        }
        EXPECT_EQ(FiftyMoveCount(pos), row.count) << row.fen;
    }
    // A new game or the editor reset the history and with it the count brought in.
    Position pos = FromFen("4k3/8/8/8/8/8/4P3/4K1N1 w - - 99 80");
    ResetHistory(pos);
    EXPECT_EQ(FiftyMoveCount(pos), 0);
}

TEST(Fen, SetsUpTheGameLevel) {
    const Position pos = FromFen("rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 3");
    EXPECT_EQ(pos.Ply, -1);
    EXPECT_EQ(pos.SideToMove, kWhite);
    EXPECT_EQ(pos.Opponent, kBlack);
    EXPECT_EQ(pos.GameSide, kWhite);
    // Two plies for each full move completed: move 3 with White to move gives (3 - 1) * 2 = 4.
    // With Black to move one more is added, as the last check of this test shows for move 1.
    EXPECT_EQ(pos.PlyCount, 4);
    // The en passant square is black's double step c7-c5, the last move of the history.
    EXPECT_EQ(MoveToUci(pos.GameHistory[-1]), "c7c5");
    EXPECT_EQ(pos.GameHistory[-1].Piece, kPawn);
    // Only the double step is known from the FEN; the slot before it holds no move.
    EXPECT_EQ(pos.GameHistory[-2].Piece, 0);
    EXPECT_EQ(pos.CastlingDenied[kWhite], 0);
    Position copy = pos;
    const std::optional<Move> ep = ParseUciMove(copy, "d5c6");
    ASSERT_TRUE(ep.has_value());
    // The capture is found only because the double step stands in the history as the last move.
    EXPECT_EQ(ep->Special, 1);
    EXPECT_EQ(ep->Piece, kPawn);
    EXPECT_EQ(FromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1").PlyCount, 1);
}

// A pawn set up on its first rank steps twice like one on its second, and may be taken en passant: the
// FEN after that step names the square passed over and reads back with the capture still possible.
TEST(Fen, DoubleStepFromTheFirstRankKeepsItsEnPassantSquare) {
    struct Row {
        const char* fen;
        const char* step;
        const char* after;
        const char* capture;
    };
    // The pawn goes from h1 to h3, so the square passed over is h2, where the pawn on g3 can take
    // it. In Black's row the move number also rises to 2, because Black's move completes move 1.
    const Row rows[] = {
        {"4k3/8/8/8/8/6p1/8/4K2P w - - 0 1", "h1h3", "4k3/8/8/8/8/6pP/8/4K3 b - h2 0 1", "g3h2"},
        {"p3k3/8/1P6/8/8/8/8/4K3 b - - 0 1", "a8a6", "4k3/8/pP6/8/8/8/8/4K3 w - a7 0 2", "b6a7"},
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        test::Play(pos, row.step);
        ASSERT_EQ(ToFen(pos), row.after) << row.fen;
        Position again = FromFen(row.after);
        EXPECT_EQ(ToFen(again), row.after);
        const std::optional<Move> ep = ParseUciMove(again, row.capture);
        ASSERT_TRUE(ep.has_value()) << row.after;
        EXPECT_EQ(ep->Special, 1);
    }
}

// Both counts at the largest a FEN may give stay there after a move, so the FEN still reads back.
TEST(Fen, CountsAtTheirLimitsStayReadableAfterAMove) {
    struct Row {
        const char* fen;
        const char* move;
        const char* after;
    };
    // The king moves would raise the clock to 10000 and, after Black's move, the number to 16001;
    // both stay at 9999 and 16000. The third row shows the clock still counting up to its limit,
    // while White's move leaves the number at 1.
    const Row rows[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 9999 16000", "e1d2", "4k3/8/8/8/8/8/3K4/8 b - - 9999 16000"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 9999 16000", "e8d7", "8/3k4/8/8/8/8/8/4K3 w - - 9999 16000"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 9998 1", "e1d2", "4k3/8/8/8/8/8/3K4/8 b - - 9999 1"},
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        test::Play(pos, row.move);
        EXPECT_EQ(ToFen(pos), row.after) << row.fen;
        EXPECT_EQ(ToFen(FromFen(ToFen(pos))), row.after) << row.fen;
    }
}

TEST(Fen, DeniedCastlingIsAMaskNotAnInventedMove) {
    Position pos = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    // In the mask, 1 is the queen side and 2 the king side. The FEN gives White only K, so 1 is
    // denied, and Black only q, so 2 is denied. The rights are what remains of 3, here 2 and 1.
    EXPECT_EQ(pos.CastlingDenied[kWhite], 1);
    EXPECT_EQ(pos.CastlingDenied[kBlack], 2);
    EXPECT_EQ(pos.GameHistory[-1].Piece, 0);  // the last move stays "none"
    EXPECT_EQ(CastlingRightsAt(pos, kWhite, pos.Ply), 2);
    EXPECT_EQ(CastlingRightsAt(pos, kBlack, pos.Ply), 1);
    // A new game or the editor (both reset the history) give every right back.
    ResetHistory(pos);
    EXPECT_EQ(CastlingRightsAt(pos, kWhite, pos.Ply), 3);
}

TEST(Fen, RefusesWithAMessageAndLeavesThePositionAlone) {
    struct Row {
        const char* fen;
        const char* message;  // a part of the message
    };
    // Each row is matched on part of its message, so it must fail for the expected reason. For e3,
    // White to move does not fit, as the square lies behind a white pawn; with Black to move the
    // side fits, but no pawn stands on e4. In the last two rows the side that has just moved has
    // left its king attacked.
    const Row rows[] = {
        {"", "4 to 6 fields"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra", "4 to 6 fields"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "7 ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", "more than 8 ranks"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 7"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "unknown piece letter '9'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "rank 1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "unknown piece letter 'X'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "side to move"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1", "castling letter 'x'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KKq - 0 1", "given twice"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", "castling right 'K'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1", "kings"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1", "en passant square 'e9'"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", "does not fit"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1", "without a pawn"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1", "halfmove clock"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 -1", "fullmove number"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 x", "fullmove number"},
        {"4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "white has 2 kings"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "black has 0 kings"},
        {"rnbqkbnr/pppppppp/p7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "black has 17 pieces, more than 16"},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "not to move is in check"},
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},
    };
    for (const Row& row : rows) {
        Position pos = test::Initial();
        // Some faults, such as the king in check, show only once the whole board has been read.
        // Comparing with this copy proves that nothing read up to then reached the caller's
        // position.
        const Position before = pos;
        std::string error;
        EXPECT_FALSE(SetFromFen(pos, row.fen, error)) << row.fen;
        EXPECT_NE(error.find(row.message), std::string::npos) << row.fen << ": " << error;
        test::ExpectSameBoard(pos, before);
        EXPECT_EQ(pos.Ply, before.Ply);
    }
}

TEST(Notation, UciCoordinates) {
    EXPECT_EQ(SquareName(Sq("a1")), "a1");
    EXPECT_EQ(SquareName(Sq("h8")), "h8");
    // Number 8 is file 8 of the first rank, off the board, so it has no name.
    EXPECT_EQ(SquareName(ToSquare(8)), "-");
    EXPECT_EQ(ParseSquare("e4"), Sq("e4"));
    for (const char* bad : {"", "e", "e44", "i1", "a0", "E4"})
        EXPECT_FALSE(ParseSquare(bad).has_value()) << bad;
    EXPECT_EQ(MoveToUci(NullMove), "0000");

    Position pos = FromFen("r3k3/1P6/8/8/8/8/8/R3K2R w KQq - 0 1");
    struct Row {
        const char* text;
        bool legal;
    };
    // A promotion needs its letter, in either case, and other moves must not carry one. A king is
    // no promotion piece, and e2e4 fails because e2 is empty.
    const Row rows[] = {
        {"e1g1", true},   {"e1c1", true},  {"b7b8q", true},  {"b7a8n", true},
        {"b7b8Q", true},  {"b7b8", false}, {"a1a2q", false}, {"e1e3", false},
        {"b7b8k", false}, {"e2e4", false}, {"", false},      {"zz", false},
    };
    for (const Row& row : rows) {
        const std::optional<Move> move = ParseUciMove(pos, row.text);
        EXPECT_EQ(move.has_value(), row.legal) << row.text;
        if (move) {
            // The upper case Q is accepted on input but written back in lower case.
            EXPECT_EQ(MoveToUci(*move), std::string(row.text) == "b7b8Q" ? "b7b8q" : row.text);
        }
    }
    const std::optional<Move> castling = ParseUciMove(pos, "e1g1");
    ASSERT_TRUE(castling.has_value());
    // Castling and en passant both set Special to 1; Piece tells them apart, kKing here and kPawn
    // there.
    EXPECT_EQ(castling->Special, 1);
    EXPECT_EQ(castling->Piece, kKing);
}

}  // namespace
}  // namespace velmarik
