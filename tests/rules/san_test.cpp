#include "rules/san.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>

#include "rules/fen.h"
#include "rules/notation.h"
#include "rules/rules.h"
#include "tests/support.h"

namespace velmarik {
namespace {

using test::FromFen;
using test::Legal;

// Knights on b1, b3 and f1 all reach d2; the one on b1 needs file and rank.
constexpr const char* kThreeKnights = "4k3/8/8/8/8/1N6/8/1N2KN2 w - - 0 1";
// Rooks on a1 and a5 both reach a3.
constexpr const char* kTwoRooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
// Pawn b7 may promote on b8 or capture on a8 or c8.
constexpr const char* kPromotion = "r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* kCastling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// Knights c3 and g3 both reach e4, but g3 is pinned by the bishop on h4.
constexpr const char* kPinned = "4k3/8/8/8/7b/2N3N1/8/4K3 w - - 0 1";

struct SanCase {
    std::string_view Fen;
    const char* Text;  // as read
    const char* Uci;   // the move it names
    const char* San;   // as written back
};

TEST(San, ReadsAndWritesTrickyMoves) {
    const SanCase cases[] = {
        {kStartFen, "e4", "e2e4", "e4"},
        {kStartFen, "Nf3", "g1f3", "Nf3"},
        {kThreeKnights, "Nb1d2", "b1d2", "Nb1d2"},
        {kThreeKnights, "Nfd2", "f1d2", "Nfd2"},
        {kThreeKnights, "N3d2", "b3d2", "N3d2"},
        {kThreeKnights, "Nc3", "b1c3", "Nc3"},  // b3 and b1 both reach c1/a1, but only b1 reaches c3
        {kTwoRooks, "R1a3", "a1a3", "R1a3"},
        {kTwoRooks, "R5a3", "a5a3", "R5a3"},
        {kTwoRooks, "Rb1", "a1b1", "Rb1"},
        {kPinned, "Ne4", "c3e4", "Ne4"},  // the pinned knight is no rival
        {kPromotion, "b8=Q", "b7b8q", "b8=Q"},
        {kPromotion, "b8Q", "b7b8q", "b8=Q"},
        {kPromotion, "b8=N", "b7b8n", "b8=N"},
        {kPromotion, "bxa8=R", "b7a8r", "bxa8=R"},
        {kPromotion, "bxc8=Q+", "b7c8q", "bxc8=Q+"},
        {kPromotion, "bc8=Q", "b7c8q", "bxc8=Q+"},  // the capture without its "x"
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "Ra8+", "a1a8", "Ra8+"},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "Ra8", "a1a8", "Ra8+"},  // the "+" may be left out
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Ra8#", "a1a8", "Ra8#"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Qxf7#", "h5f7", "Qxf7#"},
        {kCastling, "O-O", "e1g1", "O-O"},
        {kCastling, "O-O-O", "e1c1", "O-O-O"},
        {kCastling, "0-0", "e1g1", "O-O"},
        {kCastling, "0-0-0", "e1c1", "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", "O-O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "O-O+", "e1g1", "O-O+"},
        {kCastling, "Kf1", "e1f1", "Kf1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6", "exd6"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6 e.p.", "e5d6", "exd6"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "dxe3", "d4e3", "dxe3"},
        {kStartFen, "Nc3!?", "b1c3", "Nc3"},
        {kStartFen, " d4?? ", "d2d4", "d4"},
    };
    for (const SanCase& c : cases) {
        SCOPED_TRACE(std::string(c.Fen) + " " + c.Text);
        Position pos = FromFen(c.Fen);
        std::string error;
        const std::optional<Move> move = ParseSan(pos, c.Text, error);
        ASSERT_TRUE(move.has_value()) << error;
        EXPECT_EQ(MoveToUci(*move), c.Uci);
        EXPECT_EQ(ToSan(pos, Legal(pos, c.Uci)), c.San);
    }
}

struct BadCase {
    std::string_view Fen;
    const char* Text;
    const char* Why;
};

TEST(San, RefusesUnreadableIllegalAndAmbiguousText) {
    const BadCase cases[] = {
        {kStartFen, "", "is no move"},
        {kStartFen, "+!", "is no move"},
        {kStartFen, "e9", "is unreadable"},
        {kStartFen, "Zf3", "is unreadable"},
        {kStartFen, "Nf3g1h2", "is unreadable"},
        {kStartFen, "nf3", "is unreadable"},  // piece letters are upper case; "b" is a file
        {kStartFen, "e5", "names no legal move"},
        {kStartFen, "Nd2", "names no legal move"},
        {kStartFen, "Nxf3", "names no legal move"},  // no capture there
        {kStartFen, "exd3", "names no legal move"},
        {kStartFen, "O-O", "is no legal castling here"},
        {kThreeKnights, "Nd2", "is ambiguous"},
        {kThreeKnights, "Nbd2", "is ambiguous"},
        {kThreeKnights, "N1d2", "is ambiguous"},
        {kTwoRooks, "Ra3", "is ambiguous"},
        {kPinned, "Nge4", "names no legal move"},
        {kPromotion, "b8", "names no legal move"},  // a promotion needs its piece
        {kPromotion, "b8=K", "is unreadable"},
        {kPromotion, "bxa8", "names no legal move"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "O-O", "is no legal castling here"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.Fen) + " '" + c.Text + "'");
        Position pos = FromFen(c.Fen);
        std::string error;
        EXPECT_FALSE(ParseSan(pos, c.Text, error).has_value());
        EXPECT_EQ(error, "'" + std::string(c.Text) + "' " + c.Why);
    }
}

// Random games: every legal move's SAN is unique in its position, reads back as the same move, and writing
// it leaves the position and its history alone, also with moves taken back waiting to be replayed.
TEST(San, RoundTripsOverRandomGames) {
    std::uint32_t state = 12345;
    const auto random = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int game = 0; game < 12; ++game) {
        Position pos = test::Initial();
        for (int ply = 0; ply < 160; ++ply) {
            MoveBuffer moves;
            const int n = GenerateLegalMoves(pos, moves);
            if (n == 0) break;
            if (ply == 40) {  // one move taken back: its slot holds the move to replay
                TakeBackMove(pos, pos.GameHistory[pos.Ply]);
            }
            const Position before = pos;
            const int count = GenerateLegalMoves(pos, moves);
            std::set<std::string> seen;
            for (int i = 0; i < count; ++i) {
                const Move& m = moves[i];
                const std::string san = ToSan(pos, m);
                EXPECT_TRUE(seen.insert(san).second) << san << " twice in " << ToFen(pos);
                std::string error;
                const std::optional<Move> back = ParseSan(pos, san, error);
                ASSERT_TRUE(back.has_value()) << san << " in " << ToFen(pos) << ": " << error;
                EXPECT_EQ(*back, m) << san << " in " << ToFen(pos);
            }
            test::ExpectSameBoard(pos, before);
            EXPECT_TRUE(pos.GameHistory.Slots == before.GameHistory.Slots);
            EXPECT_EQ(pos.Ply, before.Ply);
            EXPECT_EQ(pos.PlyCount, before.PlyCount);
            PlayAndCommitMove(pos, moves[static_cast<std::size_t>(random(count))]);
            if (RepetitionCount(pos) >= 3 || FiftyMoveCount(pos) >= 100) break;
        }
    }
}

}  // namespace
}  // namespace velmarik
