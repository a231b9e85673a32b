#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::FromFen;
using test::Generated;
using test::PlayAll;
using test::Sq;
using test::UciList;

using Strings = std::vector<std::string>;

TEST(GenerateMoves, InitialPositionInListOrder) {
    Position pos = test::Initial();
    EXPECT_EQ(UciList(Generated(pos)),
              (Strings{"e2e3", "e2e4", "d2d3", "d2d4", "f2f3", "f2f4", "c2c3", "c2c4", "g2g3", "g2g4",
                       "b2b3", "b2b4", "h2h3", "h2h4", "a2a3", "a2a4", "g1h3", "g1f3", "b1c3", "b1a3"}));
}

// The game's list reads the last move played at GameHistory[Ply]: en passant and castling depend on it.
TEST(ListGameMoves, ListsTheGameLevelsMovesAndNumbersThemFromZero) {
    struct Row {
        const char* fen;
        std::vector<std::string_view> moves;  // played first
        int count;
    };
    const Row rows[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}, 20},
        {"4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1", {"c7c5"}, 7},  // en passant after the double step
        {"4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1", {"c7c6", "e1e2", "c6c5"}, 9},  // the pawn came in two steps
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {}, 26},                        // both castlings
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"a1a2", "e8e7", "a2a1", "e7e8"},
         25},  // the rook went and came back
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        PlayAll(pos, row.moves);
        const Position before = pos;
        const MoveList list = ListGameMoves(pos);
        test::ExpectSameBoard(pos, before);
        EXPECT_EQ(pos.Ply, before.Ply) << row.fen;
        const std::vector<Move> moves(list.begin(), list.end());
        EXPECT_EQ(moves, Generated(pos)) << row.fen;
        ASSERT_EQ(list.MoveCount, row.count) << row.fen;
        for (int i = 0; i < list.MoveCount; ++i) {
            EXPECT_EQ(list.At(i), moves[static_cast<std::size_t>(i)]) << row.fen;
            EXPECT_EQ(list.IndexOf(moves[static_cast<std::size_t>(i)]), i) << row.fen;
        }
        EXPECT_EQ(list.At(row.count), NullMove) << row.fen;
        EXPECT_EQ(list.At(-1), NullMove) << row.fen;
        EXPECT_EQ(list.IndexOf(NullMove), -1) << row.fen;
        Move absent = list.At(0);
        absent.Captured = kQueen;
        EXPECT_EQ(list.IndexOf(absent), -1) << row.fen;
    }
}

TEST(GenerateMoves, PromotionsQueenRookBishopKnight) {
    Position pos = FromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const std::vector<Move> moves = Generated(pos);
    ASSERT_GE(moves.size(), 8u);
    for (int i = 0; i < 4; ++i) {  // the capture of the rook first
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].To, Sq("b8"));
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].Special, 1);
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].Piece, kQueen + i);
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].Captured, kRook);
    }
    // Then, with the non-capturing moves of the pawn (the highest list index), the push.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].To, Sq("a8"));
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].Special, 1);
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].Piece, kQueen + i - 4);
        EXPECT_EQ(moves[static_cast<std::size_t>(i)].Captured, 0);
    }
}

TEST(GenerateMoves, EnPassantComesLastLowerFileFirst) {
    Position pos = FromFen("4k3/3p4/8/2P1P3/8/8/8/4K3 b - - 0 1");
    PlayAll(pos, {"d7d5"});
    const std::vector<Move> moves = Generated(pos);
    ASSERT_GE(moves.size(), 2u);
    const Move& first = moves[moves.size() - 2];
    const Move& second = moves[moves.size() - 1];
    EXPECT_EQ(first, test::MoveOf(kPawn, "c5", "d6", kNone, 1));
    EXPECT_EQ(second, test::MoveOf(kPawn, "e5", "d6", kNone, 1));
    // One move later the chance is gone.
    PlayAll(pos, {"e1d1", "e8d8"});
    for (const Move& m : Generated(pos)) EXPECT_FALSE(m.Special == 1 && m.Piece == kPawn);
}

TEST(GenerateMoves, CastlingConditions) {
    struct Row {
        const char* fen;
        std::vector<std::string_view> moves;  // played first, each side in turn
        Strings castling;                     // the castling moves listed, in order
    };
    const Row rows[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {}, {"e1g1", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {}, {"e8g8", "e8c8"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", {}, {"e1g1"}},  // denied by the FEN
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         {"h1h2", "a8b8", "h2h1", "b8a8"},
         {"e1c1"}},                                                                      // rook came back
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1e2", "e8e7", "e2e1", "e7e8"}, {}},  // king came back
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", {}, {}},                              // b1 and g1 occupied
        {"r3k2r/8/8/8/8/8/8/R2QK2R w KQkq - 0 1", {}, {"e1g1"}},                         // d1 occupied
        {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", {}, {"e1c1"}},                         // f1 occupied
        {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQk - 0 1", {}, {}},                // in check (e1 attacked)
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQk - 0 1", {}, {"e1c1"}},          // f1 attacked
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQk - 0 1", {}, {"e1c1"}},          // g1 attacked
        {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQk - 0 1", {}, {"e1g1"}},          // d1 attacked
        {"r3k2r/8/8/8/8/8/2r5/R3K2R w KQk - 0 1", {}, {"e1g1"}},          // c1 attacked
        {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQk - 0 1", {}, {"e1g1", "e1c1"}},  // b1 attacked: no matter
        {"r3k2r/8/6N1/8/8/8/8/R3K2R w KQkq - 0 1", {"g6h8"}, {"e8c8"}},   // rook taken on its square
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        PlayAll(pos, row.moves);
        Strings castling;
        for (const Move& m : Generated(pos)) {
            if (m.Special == 1 && m.Piece == kKing) castling.push_back(MoveToUci(m));
        }
        EXPECT_EQ(castling, row.castling) << row.fen << " after " << row.moves.size() << " moves";
    }
}

// Each generated move is at most one of the special kinds, and that kind is what it does on the board: the
// king steps two files, the pawn takes diagonally onto an empty square, the pawn reaches the last rank.
TEST(GenerateMoves, SpecialKindsNameWhatTheMoveDoes) {
    Position pos = FromFen("r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1");
    int castlings = 0, enPassants = 0, promotions = 0;
    for (const Move& m : Generated(pos)) {
        const int kinds = int{IsCastling(m)} + int{IsEnPassant(m)} + int{IsPromotion(m)};
        EXPECT_EQ(kinds, m.Special) << MoveToUci(m);
        const int files = (m.To & 7) - (m.From & 7);
        EXPECT_EQ(IsCastling(m), m.Piece == kKing && (files == 2 || files == -2)) << MoveToUci(m);
        EXPECT_EQ(IsEnPassant(m),
                  CellOf(pos, m.From).Kind == kPawn && files != 0 && CellOf(pos, m.To).Kind == kNone)
            << MoveToUci(m);
        EXPECT_EQ(IsPromotion(m), CellOf(pos, m.From).Kind == kPawn && OnBackRank(m.To)) << MoveToUci(m);
        castlings += IsCastling(m);
        enPassants += IsEnPassant(m);
        promotions += IsPromotion(m);
    }
    EXPECT_EQ(castlings, 2);
    EXPECT_EQ(enPassants, 1);
    EXPECT_EQ(promotions, 8);  // b8 and the capture on a8, four kinds each
}

TEST(GenerateMoves, NeverListsTheKingAsACapture) {
    // Only the editor could leave the side not to move in check; the generator still spares the king.
    Position pos;
    ClearBoard(pos);
    PutPiece(pos, kKing, kWhite, Sq("e1"));
    PutPiece(pos, kRook, kWhite, Sq("a1"));
    PutPiece(pos, kKing, kBlack, Sq("a8"));
    PutPiece(pos, kKnight, kBlack, Sq("a4"));
    RebuildPieceLists(pos);
    pos.SideToMove = kWhite;
    pos.Opponent = kBlack;
    ResetHistory(pos);
    const Strings moves = UciList(Generated(pos));
    EXPECT_EQ(moves.front(), "a1a4");
    for (const std::string& m : moves) EXPECT_NE(m.substr(2, 2), "a8") << m;
}

TEST(GenerateMoves, PawnsOnTheEdgeRanks) {
    // Pawns on the first and last ranks, as the editor allows them.
    for (const bool white : {true, false}) {
        Position pos =
            FromFen(white ? "P6p/8/8/8/3k4/8/8/p3K2P w - - 0 1" : "P6p/8/8/8/3k4/8/8/p3K2P b - - 0 1");
        Strings pawnMoves;
        for (const Move& m : Generated(pos)) {
            if (m.Piece == kPawn) pawnMoves.push_back(MoveToUci(m));
        }
        // Nothing for the pawn on its own last rank.
        EXPECT_EQ(pawnMoves, white ? (Strings{"h1h2", "h1h3"}) : (Strings{"h8h7", "h8h6"}));
    }
}

TEST(IsMovePossible, MatchesThePosition) {
    Position pos = FromFen("4k3/8/8/8/3p4/8/3PP3/4K1N1 w - - 0 1");
    const auto move = [](const char* from, const char* to, PieceKind piece, PieceKind captured,
                         int special = 0) { return test::MoveOf(piece, from, to, captured, special); };
    struct Row {
        Move m;
        bool possible;
        const char* why;
    };
    ++pos.Ply;  // game level: the last move made is GameHistory[Ply - 1]
    const Row rows[] = {
        {move("e2", "e4", kPawn, kNone), true, "double step"},
        {move("d2", "d4", kPawn, kNone), false, "Captured differs from the target"},
        {move("g1", "f3", kKnight, kNone), true, "knight"},
        {move("g1", "f3", kKnight, kPawn), false, "Captured on an empty square"},
        {move("g1", "e2", kKnight, kPawn), false, "own piece on the target"},
        {move("e1", "f1", kKing, kNone), true, "king"},
        {move("e1", "g1", kKing, kNone, 1), false, "castling without a rook"},
        {move("e2", "e3", kPawn, kNone), true, "single step"},
        {move("d2", "d1", kPawn, kNone), false, "a pawn never moves backwards"},
        {move("d2", "d4", kPawn, kPawn, kNone), false, "nor takes straight ahead"},
        {move("e2", "e3", kQueen, kNone, 1), false, "promotion off the last rank"},
        {move("f3", "e5", kKnight, kNone), false, "no knight on f3"},
        {NullMove, false, "the NullMove"},
    };
    for (const Row& row : rows) EXPECT_EQ(IsMovePossible(pos, row.m), row.possible) << row.why;
    --pos.Ply;
    // A castling move remembered from the other colour.
    pos = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ++pos.Ply;
    EXPECT_TRUE(IsMovePossible(pos, move("e1", "g1", kKing, kNone, 1)));
    EXPECT_FALSE(IsMovePossible(pos, move("e8", "g8", kKing, kNone, 1)));
}

// The generator as the rules describe it, step by step, without a cap: the oracle for the fast one.
std::vector<Move> ReferenceMoves(Position& pos) {
    std::vector<Move> list;
    Move current{};
    const Colour side = pos.SideToMove;
    const Colour opponent = pos.Opponent;
    const auto add = [&] { list.push_back(current); };
    const auto addPromotions = [&] {
        current.Special = 1;
        for (const PieceKind k : {kQueen, kRook, kBishop, kKnight}) {
            current.Piece = k;
            add();
        }
        current.Special = 0;
    };
    const auto cell = [&](int s) -> const BoardCell& { return pos.Board[static_cast<std::size_t>(s)]; };
    for (int i = 1; i <= pos.LastPiece[static_cast<std::size_t>(opponent)]; ++i) {
        const PieceListEntry& victim =
            pos.PieceList[static_cast<std::size_t>(opponent)][static_cast<std::size_t>(i)];
        if (victim.Kind == 0) continue;
        const int target = victim.Square;
        current = Move{victim.Square, Square{}, 0, kPawn, cell(target).Kind};
        const int b = target - PawnStep[static_cast<std::size_t>(side)];
        for (const int f : {b - 1, b + 1}) {
            if (!OnBoard(f) || cell(f).Kind != kPawn || cell(f).Colour != side) continue;
            current.From = ToSquare(f);
            if (target < 8 || target >= 112) {
                addPromotions();
            } else {
                add();
            }
        }
        for (int j = pos.LastOfficer[static_cast<std::size_t>(side)]; j >= 0; --j) {
            const PieceListEntry& e =
                pos.PieceList[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
            if (e.Kind < kKing || e.Kind > kKnight || !PieceReaches(pos, e.Kind, e.Square, victim.Square))
                continue;
            current.From = e.Square;
            current.Piece = e.Kind;
            add();
        }
    }
    for (int wing = 1; wing >= 0; --wing) {
        const auto& sq = CastlingSquares[static_cast<std::size_t>(side)][static_cast<std::size_t>(wing)];
        current = Move{sq[0], sq[1], 1, kKing, kNone};
        if (IsMovePossible(pos, current)) add();
    }
    for (int i = pos.LastPiece[static_cast<std::size_t>(side)]; i >= 0; --i) {
        const PieceListEntry& e = pos.PieceList[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)];
        if (e.Kind == 0) continue;
        const int from = e.Square;
        current = Move{Square{}, e.Square, 0, e.Kind, kNone};
        const auto empty = [&](int t) { return OnBoard(t) && cell(t).Kind == 0; };
        if (e.Kind == kKing || e.Kind == kKnight) {
            for (int n = 7; n >= 0; --n) {
                const int t =
                    from + (e.Kind == kKing ? Directions : KnightOffsets)[static_cast<std::size_t>(n)];
                if (!empty(t)) continue;
                current.To = ToSquare(t);
                add();
            }
        } else if (e.Kind == kPawn) {
            const int step = PawnStep[static_cast<std::size_t>(side)];
            const int t = from + step;
            if (!empty(t)) continue;
            current.To = ToSquare(t);
            if (t < 8 || t >= 112) {
                addPromotions();
                continue;
            }
            add();
            if ((from < 24 || from >= 96) && empty(from + 2 * step)) {
                current.To = ToSquare(from + 2 * step);
                add();
            }
        } else {
            const int high = e.Kind == kRook ? 3 : 7;
            const int low = e.Kind == kBishop ? 4 : 0;
            for (int n = high; n >= low; --n) {
                const int d = Directions[static_cast<std::size_t>(n)];
                for (int t = from + d; empty(t); t += d) {
                    current.To = ToSquare(t);
                    add();
                }
            }
        }
    }
    const Move& last = pos.GameHistory[pos.Ply - 1];
    if (last.Piece == kPawn && (last.To - last.From >= 32 || last.From - last.To >= 32)) {
        current = Move{ToSquare((last.To + last.From) / 2), Square{}, 1, kPawn, kNone};
        for (const int f : {last.To - 1, last.To + 1}) {
            if (!OnBoard(f)) continue;
            current.From = ToSquare(f);
            if (IsMovePossible(pos, current)) add();
        }
    }
    return list;
}

// Legality as the rules define it: make, look at the king, take back.
bool ReferenceLeavesKingInCheck(Position& pos, const Move& m) {
    ApplyMove(pos, m, 0);
    const bool attacked = AttackedByOpponent(pos, pos.PieceList[pos.SideToMove][0].Square);
    ApplyMove(pos, m, 1);
    return attacked;
}

TEST(GenerateMoves, StopsAtTheListsCapacity) {
    // King and fifteen queens against a king walled in by its pawns: far more than 200 pseudo-legal moves.
    Position pos = FromFen("Q1Q1Q1Q1/8/1Q1Q1Q1Q/8/Q1Q1Q1Q1/8/1Q1Q1Qpp/K5pk w - - 0 1");
    ++pos.Ply;
    const std::vector<Move> all = ReferenceMoves(pos);
    --pos.Ply;
    const MoveList list = ListGameMoves(pos);
    ASSERT_GT(all.size(), static_cast<std::size_t>(kMaxMoves));
    ASSERT_EQ(list.MoveCount, kMaxMoves);
    const std::vector<Move> got(list.begin(), list.end());
    EXPECT_EQ(got, std::vector<Move>(all.begin(), all.begin() + kMaxMoves));
}

// The count without a list against the legal list and against stockfish's perft 1: pinned pieces of every
// kind, the king beside attacked squares, castling past an attacked square, en passant allowed and
// refused, the king in check (counted from the list) and a position past the list's capacity.
TEST(CountLegalMoves, CountsTheLegalList) {
    struct Row {
        const char* fen;
        std::vector<std::string_view> moves;  // played first
        int count;                            // -1: more than the list holds, compared with the list only
    };
    const Row rows[] = {
        {"4r2k/8/8/b7/8/2N5/4R3/4K3 w - - 0 1", {}, 10},     // knight and rook pinned
        {"4k3/8/8/8/8/5b2/4P3/3K4 w - - 0 1", {}, 5},        // a pinned pawn takes its pinner
        {"4r2k/8/8/8/8/8/4P3/4K3 w - - 0 1", {}, 6},         // a pinned pawn steps along the pin
        {"b3k3/1P6/8/8/8/8/8/7K w - - 0 1", {}, 7},          // a pinned pawn promotes by taking
        {"8/2p5/8/K2P3r/8/8/8/4k3 b - - 0 1", {"c7c5"}, 5},  // en passant would expose the king
        {"4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1", {"c7c5"}, 7},  // en passant allowed
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", {}, 22},  // f1 attacked: only the queen side
        {"4k3/8/8/8/8/8/4K3/r6q w - - 0 1", {}, 4},          // the king between attacked ranks
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", {}, 3},           // in check
        {"4k3/8/8/8/1b6/8/4r3/4K3 w - - 0 1", {}, 3},        // in check, a pinned-looking bishop
        {"Q1Q1Q1Q1/8/1Q1Q1Q1Q/8/Q1Q1Q1Q1/8/1Q1Q1Qpp/K5pk w - - 0 1", {}, -1},
    };
    for (const Row& row : rows) {
        Position pos = FromFen(row.fen);
        PlayAll(pos, row.moves);
        MoveBuffer legal;
        const int expected = GenerateLegalMoves(pos, legal);
        const Position before = pos;
        EXPECT_EQ(CountLegalMoves(pos, pos.Ply, MakeCheckContext(pos)), expected) << row.fen;
        if (row.count >= 0) {
            EXPECT_EQ(expected, row.count) << row.fen;
        }
        test::ExpectSameBoard(pos, before);
    }
}

// Random games from varied positions: at every position the generator's list, IsMovePossible on it, both
// forms of LeavesKingInCheck and make/take back are checked against the plain definitions.
TEST(GenerateMoves, AgreesWithTheReferenceAlongRandomGames) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int positions = 0;
    for (const char* fen : starts) {
        for (int game = 0; game < 6; ++game) {
            Position pos = FromFen(fen);
            for (int ply = 0; ply < 60; ++ply) {
                const MoveList list = ListGameMoves(pos);
                const std::vector<Move> got(list.begin(), list.end());
                ++pos.Ply;
                const std::vector<Move> expected = ReferenceMoves(pos);
                ASSERT_EQ(UciList(got), UciList(expected)) << ToFen(pos);
                ASSERT_EQ(got, expected) << ToFen(pos);
                MoveBuffer buffer;
                const int count = GenerateMoves(pos, pos.Ply - 1, buffer);
                ASSERT_EQ(std::vector<Move>(buffer.begin(), buffer.begin() + count), got) << ToFen(pos);
                const CheckContext context = MakeCheckContext(pos);
                ASSERT_EQ(context.InCheck, InCheck(pos));
                std::vector<Move> legal;
                for (const Move& m : got) {
                    ASSERT_TRUE(IsMovePossible(pos, m)) << MoveToUci(m) << " in " << ToFen(pos);
                    const Position before = pos;
                    const bool reference = ReferenceLeavesKingInCheck(pos, m);
                    ASSERT_EQ(LeavesKingInCheck(pos, m), reference) << MoveToUci(m) << " in " << ToFen(pos);
                    ASSERT_EQ(LeavesKingInCheck(pos, m, context), reference)
                        << MoveToUci(m) << " in " << ToFen(pos);
                    ApplyMove(pos, m, 0);
                    ApplyMove(pos, m, 1);
                    test::ExpectSameBoard(pos, before);
                    if (!reference) legal.push_back(m);
                }
                ASSERT_EQ(CountLegalMoves(pos, pos.Ply - 1, context), static_cast<int>(legal.size()))
                    << ToFen(pos);
                --pos.Ply;
                ++positions;
                if (legal.empty()) break;
                PlayAndCommitMove(pos, legal[random(static_cast<std::uint32_t>(legal.size()))]);
            }
        }
    }
    EXPECT_GT(positions, 1000);
}

}  // namespace
}  // namespace velmarik
