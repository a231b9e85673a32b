#include <gtest/gtest.h>

#include <array>

#include "eval/tables.h"
#include "eval_fixture.h"

namespace velmarik::eval_test {
namespace {

TEST(PreparePosition, InitialPositionFigures) {
    auto p = PrepareFen(kInitialFen);
    const EvalTables& ev = p->ev;
    EXPECT_TRUE(ev.QueenMiddlegame);
    EXPECT_FALSE(ev.Endgame);
    EXPECT_FALSE(ev.QueenlessMiddlegame);
    EXPECT_FALSE(ev.MaterialAdvantage);
    EXPECT_EQ(p->root.OfficerMaterial, 17792);
    EXPECT_EQ(p->root.PawnCount, 16);
    EXPECT_EQ(p->root.RootScore, 0);
    EXPECT_EQ(ev.KingSideCastlingBonus, 80);
    EXPECT_EQ(ev.QueenSideCastlingBonus, 40);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(ev.PawnFiles(-1)[c].Files, 255) << c;
        EXPECT_EQ(ev.PawnFiles(-1)[c].Doubled, 0) << c;
    }
}

TEST(PreparePosition, InitialPositionBlackToMoveScoresZeroToo) {
    auto p = PrepareFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(p->root.RootScore, 0);
}

TEST(PreparePosition, InitialPositionPawnValues) {
    auto p = PrepareFen(kInitialFen);
    const char* files = "abcdefgh";
    // The second rank as the corrections leave it; the third shows the chain cover, which reaches the b to d
    // files and the g-file only.
    constexpr std::array<int, 8> second{31, 41, 41, 26, 26, 41, 41, 31};
    constexpr std::array<int, 8> third{31, 41, 46, 51, 51, 41, 41, 31};
    for (int f = 0; f < 8; ++f) {
        const char seventh[3] = {files[f], '7', 0};
        const char rank2[3] = {files[f], '2', 0};
        const char rank3[3] = {files[f], '3', 0};
        EXPECT_EQ(p->Value(kWhite, kPawn, seventh), 246) << seventh;
        EXPECT_EQ(p->Value(kWhite, kPawn, rank2), second[f]) << rank2;
        EXPECT_EQ(p->Value(kWhite, kPawn, rank3), third[f]) << rank3;
    }
    EXPECT_EQ(p->Value(kWhite, kPawn, "e4"), 56);
    EXPECT_EQ(p->Value(kWhite, kPawn, "e1"), 0);
    EXPECT_EQ(p->Value(kWhite, kPawn, "e8"), 0);
}

TEST(PreparePosition, InitialPositionPieceValues) {
    auto p = PrepareFen(kInitialFen);
    EXPECT_EQ(p->Value(kWhite, kKnight, "f3"), 67);
    EXPECT_EQ(p->Value(kWhite, kKnight, "c3"), 56);
    EXPECT_EQ(p->Value(kWhite, kKnight, "g1"), 30);
    for (int s = 0; s < 120; ++s) {
        if (!OnBoard(s)) continue;
        EXPECT_EQ(p->ev.PieceSquare[kWhite][kKing][s], KingSafetyTable[s]) << s;
        EXPECT_EQ(p->ev.PieceSquare[kBlack][kKing][s], KingSafetyTable[s]) << s;
    }
}

// Black's tables are white's seen from the other side; that is why the initial position scores 0.
TEST(PreparePosition, InitialPositionTablesMirrorBetweenColours) {
    auto p = PrepareFen(kInitialFen);
    for (int kind = kKing; kind <= kPawn; ++kind) {
        for (int s = 0; s < 120; ++s) {
            if (!OnBoard(s)) continue;
            EXPECT_EQ(p->ev.PieceSquare[kWhite][kind][s], p->ev.PieceSquare[kBlack][kind][s ^ 0x70])
                << "kind " << kind << " square " << s;
        }
    }
}

TEST(PreparePosition, LineWeightsAroundTheEnemyKingWithQueens) {
    auto p = PrepareFen(kInitialFen);
    EXPECT_EQ(p->ev.LineWeight[kWhite][Sq("d7")], 12);
    EXPECT_EQ(p->ev.LineWeight[kWhite][Sq("f8")], 12);
    EXPECT_EQ(p->ev.LineWeight[kWhite][Sq("d2")], 2);
    EXPECT_EQ(p->ev.LineWeight[kBlack][Sq("e2")], 12);
    EXPECT_EQ(p->ev.LineWeight[kBlack][Sq("e7")], 2);
}

// Lines run over pieces and stop on the first pawn, counting its square. Here (endgame, no queens) the
// weights are the plain square weights: a1 sees a2, a3 (stop) and b1..h1 over the king, and the long
// diagonal.
TEST(PreparePosition, LineSumsStopOnTheFirstPawn) {
    auto p = PrepareFen("4k3/8/8/8/8/P7/8/4K3 w - - 0 1");
    ASSERT_TRUE(p->ev.Endgame);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(p->ev.LineSum[c][0][Sq("a1")], 18) << c;
        EXPECT_EQ(p->ev.LineSum[c][1][Sq("a1")], 20) << c;
        EXPECT_EQ(p->Value(c, kBishop, "a1"), 26 + 20) << c;
        EXPECT_EQ(p->Value(c, kQueen, "a1"), 26 + 19) << c;
        // The rook also earns 30 behind the passed a-pawn, on a3, a2 and a1, and white's 10 on its king's
        // rank.
        EXPECT_EQ(p->Value(c, kRook, "a1"), 26 + 18 + 30 + (c == kWhite ? 10 : 0)) << c;
        EXPECT_EQ(p->Value(c, kRook, "a3") - RookFileTable[Sq("a3")] - p->ev.LineSum[c][0][Sq("a3")], 30)
            << c;
        EXPECT_EQ(p->Value(c, kRook, "a4") - RookFileTable[Sq("a4")] - p->ev.LineSum[c][0][Sq("a4")], 0) << c;
    }
}

struct PhaseCase {
    const char* Fen;
    int OfficerMaterial;
    bool Endgame, Queenless, Queen, MaterialAdvantage;
};

TEST(PreparePosition, PhaseFlags) {
    const PhaseCase cases[] = {
        {"rb2k3/8/8/8/8/8/8/RB2K3 w - - 0 1", 4608, true, false, false, false},
        {"rb2k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 4864, false, false, true, false},
        {"rbn1k3/8/8/8/8/8/8/RBN1K3 w - - 0 1", 6336, false, true, false, false},
        {"4kb2/8/8/8/8/8/8/QR2K3 w - - 0 1", 4864, false, false, true, true},
        // Exactly 1792 against exactly 1408 more.
        {"2b1kb2/8/8/8/8/8/8/RBB1K3 w - - 0 1", 4992, false, true, false, true},
        {"RBB1K3/8/8/8/8/8/8/2b1kb2 w - - 0 1", 4992, false, true, false, true},
        {"2b1kn2/8/8/8/8/8/8/RR2K3 w - - 0 1", 4576, true, false, false, false},
        {"r1b1k3/8/8/8/8/8/8/QRR1K3 b - - 0 1", 7680, false, false, true, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, true, false, false, false},
        // Thirteen queens: the 16-bit sum wraps below zero, which counts as no material.
        {"7k/1qqqqqq1/8/8/8/8/8/QQQQQQQK w - - 0 1", -32256, true, false, false, false},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->root.OfficerMaterial, c.OfficerMaterial) << c.Fen;
        EXPECT_EQ(p->ev.Endgame, c.Endgame) << c.Fen;
        EXPECT_EQ(p->ev.QueenlessMiddlegame, c.Queenless) << c.Fen;
        EXPECT_EQ(p->ev.QueenMiddlegame, c.Queen) << c.Fen;
        EXPECT_EQ(p->ev.MaterialAdvantage, c.MaterialAdvantage) << c.Fen;
    }
}

TEST(PreparePosition, MaterialAdvantageTables) {
    struct Case {
        const char* Fen;
        int Weaker;
    };
    const Case cases[] = {{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", kBlack},
                          {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", kWhite},
                          {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", kWhite}};
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        ASSERT_TRUE(p->ev.MaterialAdvantage) << c.Fen;
        EXPECT_TRUE(p->ev.Endgame) << c.Fen;
        for (int s = 0; s < 120; ++s) {
            if (!OnBoard(s)) continue;
            EXPECT_EQ(p->ev.PieceSquare[c.Weaker][kKing][s], WeakKingTable[s]) << c.Fen << " " << s;
            EXPECT_EQ(p->ev.PieceSquare[1 - c.Weaker][kKing][s], KingEndgameTable[s]) << c.Fen << " " << s;
            for (int colour = 0; colour < 2; ++colour)
                for (int kind = kQueen; kind <= kKnight; ++kind)
                    EXPECT_EQ(p->ev.PieceSquare[colour][kind][s], 0) << c.Fen << " " << kind << " " << s;
        }
    }
}

TEST(PreparePosition, RootScoreCountsMaterialForTheSideToMove) {
    auto white = PrepareFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    auto black = PrepareFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
    // The rook's table value is 0 here; the kings stand on squares of equal value in their two tables.
    const int kings = KingEndgameTable[Sq("e1")] - WeakKingTable[Sq("e8")];
    EXPECT_EQ(white->root.RootScore, 1408 + kings);
    EXPECT_EQ(black->root.RootScore, -(1408 + kings));
}

struct PawnValueCase {
    const char* Fen;
    int Colour;
    const char* Square;
    int Expected;
};

TEST(PreparePosition, PassedPawnsAndChains) {
    const PawnValueCase cases[] = {
        // Nothing of black's on d6, d7, e6, e7, f6 or f7: the passed value replaces everything.
        {"4k3/p6p/8/4P3/8/8/8/4K3 w - - 0 1", kWhite, "e5", 123},
        {"rnbqkbnr/pp5p/8/4P3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", kWhite, "e5", 123},
        // A black pawn on d7 stops it: endgame table 56 and 5 for the pawn on its own square.
        {"4k3/p2p3p/8/4P3/8/8/8/4K3 w - - 0 1", kWhite, "e5", 61},
        // White's passed squares end with exactly the passed value, black's keep their chain bonus on top.
        {"4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", kWhite, "e4", 82},
        {"4k3/8/8/3pp3/8/8/8/4K3 w - - 0 1", kBlack, "e5", 92},
        {"4k3/8/8/3pp3/8/8/8/4K3 w - - 0 1", kBlack, "d5", 92},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->Value(c.Colour, kPawn, c.Square), c.Expected) << c.Fen << " " << c.Square;
    }
}

TEST(PawnStructureScore, FileMasks) {
    struct Case {
        std::uint8_t Files, Doubled;
        int Expected;
    };
    const Case cases[] = {
        {0b101, 0b001, -128},  // a2, a3, c2: a and c isolated, a doubled
        {0, 0, 0},
        {0xFF, 0, 0},
        {0x10, 0, -32},
        {0x81, 0, -64},
        {0b011, 0b010, -32},
        {0xFF, 0xFF, -256},
    };
    EvalTables ev;
    for (const auto& c : cases) {
        ev.PawnFiles(5)[kBlack] = {c.Files, c.Doubled};
        EXPECT_EQ(PawnStructureScore(ev, 5, kBlack), c.Expected) << int{c.Files} << "/" << int{c.Doubled};
    }
}

TEST(PawnStructureScore, RootPawnFilesFromTheBoard) {
    struct Case {
        const char* Fen;
        std::uint8_t Files, Doubled;
        int Score;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/P7/P1P5/4K3 w - - 0 1", 0b101, 0b001, -128},
        {"4k3/8/8/8/P7/P7/P7/4K3 w - - 0 1", 0b001, 0b001, -96},  // three count as two
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->ev.PawnFiles(-1)[kWhite].Files, c.Files) << c.Fen;
        EXPECT_EQ(p->ev.PawnFiles(-1)[kWhite].Doubled, c.Doubled) << c.Fen;
        EXPECT_EQ(PawnStructureScore(p->ev, -1, kWhite), c.Score) << c.Fen;
        EXPECT_EQ(p->ev.PawnFiles(-1)[kBlack].Files, 0) << c.Fen;
    }
}

TEST(BitCount, Bytes) {
    const std::pair<std::uint8_t, int> cases[] = {{0, 0}, {0xFF, 8}, {0x81, 2}, {0x10, 1}, {0x6E, 5}};
    for (const auto& [byte, bits] : cases) EXPECT_EQ(BitCount(byte), bits) << int{byte};
}

}  // namespace
}  // namespace velmarik::eval_test
