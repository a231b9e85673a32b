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
    for (const Colour c : {kWhite, kBlack}) {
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
    for (std::size_t f = 0; f < 8; ++f) {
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
    for (const Square s : AllSquares) {
        EXPECT_EQ(p->ev.PieceSquare[kWhite][kKing][s], KingSafetyTable[s]) << s;
        EXPECT_EQ(p->ev.PieceSquare[kBlack][kKing][s], KingSafetyTable[s]) << s;
    }
}

// Black's tables are white's seen from the other side; that is why the initial position scores 0.
TEST(PreparePosition, InitialPositionTablesMirrorBetweenColours) {
    auto p = PrepareFen(kInitialFen);
    for (const PieceKind kind : {kKing, kQueen, kRook, kBishop, kKnight, kPawn}) {
        for (const Square s : AllSquares) {
            EXPECT_EQ(p->ev.PieceSquare[kWhite][kind][s], p->ev.PieceSquare[kBlack][kind][ToSquare(s ^ 0x70)])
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
    for (const Colour c : {kWhite, kBlack}) {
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

// Which lines count: the squares around the enemy king weigh 10 more only while queens are on the board.
TEST(PreparePosition, LineWeightsByPhase) {
    struct Case {
        const char* Fen;
        velmarik::Colour Colour;
        const char* Square;
        int Weight;
    };
    const Case cases[] = {
        {kInitialFen, kWhite, "e7", 12},
        {kInitialFen, kBlack, "d1", 12},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", kWhite, "e7", 2},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", kBlack, "d1", 2},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", kWhite, "e7", 2},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", kWhite, "d4", 4},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->ev.LineWeight[c.Colour][Sq(c.Square)], c.Weight) << c.Fen << " " << c.Square;
    }
}

// Straight and diagonal sums of a square, and the queen's mean of the two rounded down.
TEST(PreparePosition, LineSumsAndTheQueensMean) {
    struct Case {
        const char* Fen;
        const char* Square;
        int Straight, Diagonal, Queen;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/P7/8/4K3 w - - 0 1", "a1", 18, 20, 26 + 19},
        // c2 and the pawn on c3 upwards, both ways along the first rank; b2, a3 and d2 to h6.
        {"4k3/8/8/8/8/2P5/8/4K3 w - - 0 1", "c1", 19, 16, 26 + 17},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d4", 36, 32, 36 + 34},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        for (const Colour colour : {kWhite, kBlack}) {
            EXPECT_EQ(p->ev.LineSum[colour][0][Sq(c.Square)], c.Straight) << c.Fen << " " << colour;
            EXPECT_EQ(p->ev.LineSum[colour][1][Sq(c.Square)], c.Diagonal) << c.Fen << " " << colour;
            EXPECT_EQ(p->Value(colour, kQueen, c.Square), c.Queen) << c.Fen << " " << colour;
        }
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
        Colour Weaker;
    };
    const Case cases[] = {{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", kBlack},
                          {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", kWhite},
                          {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", kWhite},
                          // A passed pawn draws no rook here either.
                          {"4k3/8/8/8/8/P7/8/R3K3 w - - 0 1", kBlack}};
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        ASSERT_TRUE(p->ev.MaterialAdvantage) << c.Fen;
        EXPECT_TRUE(p->ev.Endgame) << c.Fen;
        for (const Square s : AllSquares) {
            EXPECT_EQ(p->ev.PieceSquare[c.Weaker][kKing][s], WeakKingTable[s]) << c.Fen << " " << s;
            EXPECT_EQ(p->ev.PieceSquare[OtherColour(c.Weaker)][kKing][s], KingEndgameTable[s])
                << c.Fen << " " << s;
            for (const Colour colour : {kWhite, kBlack})
                for (const PieceKind kind : {kQueen, kRook, kBishop, kKnight})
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

TEST(PreparePosition, KingTableByPhase) {
    struct Case {
        const char* Fen;
        const SquareTable* Table;
    };
    const Case cases[] = {
        {kInitialFen, &KingSafetyTable},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", &KingQueenlessTable},
        {"rb2k3/8/8/8/8/8/8/RB2K3 w - - 0 1", &KingEndgameTable},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        for (const Square s : AllSquares) {
            for (const Colour colour : {kWhite, kBlack})
                EXPECT_EQ(p->ev.PieceSquare[colour][kKing][s], (*c.Table)[s]) << c.Fen << " " << s;
        }
    }
}

// The static score of the root: the pawn structure of both sides, then every piece's worth, for the side to
// move.
TEST(PreparePosition, RootScoreAddsThePawnStructure) {
    const char* fens[] = {
        "4k3/pppppppp/8/8/8/P7/P1P5/4K3 w - - 0 1",
        "4k3/pppppppp/8/8/8/P7/P1P5/4K3 b - - 0 1",
        "r1bqk2r/pp3ppp/2n5/8/8/2P5/P1P2PPP/R2QKB1R w KQkq - 0 1",
        "r1bqk2r/pp3ppp/2n5/8/8/2P5/P1P2PPP/R2QKB1R b KQkq - 0 1",
    };
    for (const char* fen : fens) {
        auto p = PrepareFen(fen);
        const Position& pos = p->pos;
        int expected =
            PawnStructureScore(p->ev, -1, pos.SideToMove) - PawnStructureScore(p->ev, -1, pos.Opponent);
        ASSERT_NE(expected, 0) << fen;
        for (const Square s : AllSquares) {
            const BoardCell& cell = CellOf(pos, s);
            if (cell.Kind == kNone) continue;
            const int worth = PieceWorth(p->ev, cell.Kind, cell.Colour, s);
            expected += cell.Colour == pos.SideToMove ? worth : -worth;
        }
        EXPECT_EQ(p->root.RootScore, expected) << fen;
    }
}

// Chain bonuses of white's pawns, with a black wall on the seventh rank so that no white square counts as
// passed. The file conditions are one-sided: a pawn on d4 covers c5 and e5 but neither earns anything.
TEST(PreparePosition, PawnChainBonuses) {
    struct Case {
        const char* Fen;
        const char* Square;
        int Expected;
    };
    const char* d4 = "4k3/pppppppp/8/8/3P4/8/8/4K3 w - - 0 1";
    const char* b4 = "4k3/pppppppp/8/8/1P6/8/8/4K3 w - - 0 1";
    const char* g4 = "4k3/pppppppp/8/8/6P1/8/8/4K3 w - - 0 1";
    const char* h4 = "4k3/pppppppp/8/8/7P/8/8/4K3 w - - 0 1";
    const char* e5 = "4k3/pppppppp/8/4P3/8/8/8/4K3 w - - 0 1";
    const char* c4d4 = "4k3/pppppppp/8/8/2PP4/8/8/4K3 w - - 0 1";
    const char* a4b4 = "4k3/pppppppp/8/8/PP6/8/8/4K3 w - - 0 1";
    const char* a4b4Queens = "r2qk2r/pppppppp/8/8/PP6/8/8/R2QK2R w - - 0 1";
    const Case cases[] = {
        // Endgame table: rank 3 36, rank 4 47, rank 5 56.
        {d4, "c4", 47 + 10},
        {d4, "e4", 47 + 10},
        {d4, "d4", 47 + 5},
        {d4, "c3", 36 + 5},  // would cover the pawn ahead on the higher file, files a to c
        {d4, "c5", 56},
        {d4, "e5", 56},
        {d4, "d5", 56},
        {b4, "c5", 56 + 5},  // covered from the lower file, files a to d
        {b4, "a5", 56},
        {b4, "a3", 36 + 5},
        {b4, "c3", 36},
        {g4, "h5", 56},
        {g4, "f5", 56},
        {g4, "h3", 36 + 5},  // would cover the pawn ahead on the lower file, files f to h
        {g4, "f3", 36},
        {h4, "g5", 56 + 5},  // covered from the higher file, files g and h
        {h4, "g3", 36},
        {h4, "g4", 47 + 10},
        {e5, "f4", 47 + 5},
        {e5, "d4", 47},
        {c4d4, "c4", 47 + 10},  // beside and on: 15, cut to 10
        {c4d4, "b4", 47 + 10},
        {c4d4, "d5", 56 + 5},
        {c4d4, "e5", 56},
        {c4d4, "c5", 56},
        {c4d4, "b3", 36 + 5},
        {c4d4, "c3", 36 + 5},
        {a4b4, "a4", 47 + 10},  // in the endgame the wings are cut to 10 as well
        {a4b4, "b5", 56 + 5},
        // Outside the endgame (pawn table) the a, b, g and h files are cut to 5.
        {a4b4Queens, "a4", 36 + 5},
        {a4b4Queens, "b4", 41 + 5},
        {a4b4Queens, "c4", 51 + 10},
        {a4b4Queens, "a5", 41},
        {a4b4Queens, "b5", 46 + 5},
        {a4b4Queens, "c5", 61 + 5},
        {a4b4Queens, "a3", 31 + 5},
        {a4b4Queens, "b3", 36},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        EXPECT_EQ(p->Value(kWhite, kPawn, c.Square), c.Expected) << c.Fen << " " << c.Square;
    }
}

// Rooks of both colours on the file of a passed pawn, behind it: the white a3-pawn draws them to a3, a2
// and a1, by phase.
TEST(PreparePosition, RookValuesOnThePassedPawnsFile) {
    struct Case {
        const char* Fen;
        int Weight;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/P7/8/4K3 w - - 0 1", 30},
        {"rbn1k3/8/8/8/8/P7/8/RBN1K3 w - - 0 1", 20},
        {"rb2k3/8/8/8/8/P7/8/Q3K3 w - - 0 1", 10},
    };
    for (const auto& c : cases) {
        auto p = PrepareFen(c.Fen);
        for (const Colour colour : {kWhite, kBlack}) {
            for (const char* square : {"a3", "a4", "b3"}) {
                const int raise = p->Value(colour, kRook, square) - RookFileTable[Sq(square)] -
                                  p->ev.LineSum[colour][0][Sq(square)];
                EXPECT_EQ(raise, square[0] == 'a' && square[1] == '3' ? c.Weight : 0)
                    << c.Fen << " " << colour << " " << square;
            }
        }
    }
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
        {"P3k3/8/8/8/8/8/8/P3K3 w - - 0 1", 0, 0, 0},  // pawns on the first and last rank count nowhere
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
