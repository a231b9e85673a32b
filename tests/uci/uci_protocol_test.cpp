/*
 * Checks the UCI layer from text to search limits and back: a command line is split into words,
 * the words become GoParams, PlanTime turns those into a TimePlan, and FormatScore writes a score
 * for the reply. A plan carries two figures, an aim in seconds (AllowanceSeconds) and a ceiling in
 * milliseconds (HardLimitMs), and the tests bound both from above and below. PlanTime's second
 * argument picks the side, 0 for White and 1 for Black. The tests share no state, so they can run
 * in any order.
 */
#include "uci/uci_protocol.h"

#include <gtest/gtest.h>

namespace velmarik::uci {
namespace {

TEST(SplitWords, FoldsBlanksTabsAndCarriageReturns) {
    auto w = SplitWords("  go\twtime 100  btime 200\r");
    // An ASSERT, because w[4] below would read past the end if fewer words came back. The double
    // blank must not yield an empty sixth word.
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0], "go");
    EXPECT_EQ(w[4], "200");
}

TEST(ParseGo, ReadsEveryParameter) {
    // The last word, ponder, is a flag and takes no value, so the parser must not look for a
    // number after it.
    std::string error;
    GoParams go =
        ParseGo(SplitWords("wtime 60000 btime 50000 winc 1000 binc 500 movestogo 20 depth 7 ponder"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(go.WhiteTime, 60000);
    EXPECT_EQ(go.BlackTime, 50000);
    EXPECT_EQ(go.WhiteIncrement, 1000);
    EXPECT_EQ(go.BlackIncrement, 500);
    EXPECT_EQ(go.MovesToGo, 20);
    EXPECT_EQ(go.Depth, 7);
    EXPECT_TRUE(go.Ponder);
    EXPECT_FALSE(go.Infinite);
}

TEST(ParseGo, ReportsBadWordsAndKeepsTheRest) {
    struct Case {
        const char* line;
        const char* errorPart;
    };
    // The three failures are a value that is not a number, a value missing at the end of the line,
    // and an unknown word. The last one has a stray 5 behind it that the parser must also get past
    // to reach depth 3.
    for (const Case& c : {Case{"movetime abc depth 3", "movetime"}, Case{"depth", "depth"},
                          Case{"sideways 5 depth 3", "sideways"}}) {
        std::string error;
        GoParams go = ParseGo(SplitWords(c.line), error);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line;
        // The bare "depth" case has no good parameter left to keep, so there the error text alone
        // is checked.
        if (std::string(c.line).find("depth 3") != std::string::npos) {
            EXPECT_EQ(go.Depth, 3) << c.line;
        }
    }
}

// A negative clock becomes 0, which still counts as a clock that was given. If 0 were taken for
// "no clock", the plan would be untimed and the search would run on with no time left; instead it
// gets the smallest limit, 1 ms.
TEST(ParseGo, AClockBelowZeroIsNoTimeLeft) {
    std::string error;
    const GoParams go = ParseGo(SplitWords("wtime -100 btime -5 winc -1 movetime -20"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(go.WhiteTime, 0);
    EXPECT_EQ(go.BlackTime, 0);
    EXPECT_EQ(go.WhiteIncrement, 0);
    EXPECT_EQ(go.MoveTime, 0);
    const TimePlan plan = PlanTime(ParseGo(SplitWords("wtime -100 btime -100"), error), 0);
    ASSERT_TRUE(plan.Timed);
    EXPECT_EQ(plan.HardLimitMs, 1);
}

// Depth is held to the range 1 to 30 at both ends.
TEST(ParseGo, ClampsDepthToTheSearchLimit) {
    std::string error;
    EXPECT_EQ(ParseGo(SplitWords("depth 99"), error).Depth, 30);
    EXPECT_EQ(ParseGo(SplitWords("depth 0"), error).Depth, 1);
}

TEST(PlanTime, MoveTimeIsTheAllowanceAndTheHardLimit) {
    GoParams go;
    go.MoveTime = 1000;
    TimePlan plan = PlanTime(go, 0);
    EXPECT_TRUE(plan.Timed);
    EXPECT_LT(plan.HardLimitMs, 1000);
    EXPECT_GT(plan.HardLimitMs, 900);
    EXPECT_DOUBLE_EQ(plan.AllowanceSeconds, plan.HardLimitMs / 1000.0);
}

TEST(PlanTime, ClocksNeverPlanPastTheTimeLeft) {
    for (std::int64_t left : {1, 20, 100, 1000, 60000, 3600000}) {
        for (int mtg : {-1, 1, 2, 40}) {
            GoParams go;
            go.BlackTime = left;
            go.BlackIncrement = 100;
            // A decoy: Black is to move, so a plan that read White's clock would break the upper
            // bound below.
            go.WhiteTime = 999999;
            go.MovesToGo = mtg;
            TimePlan plan = PlanTime(go, 1);
            ASSERT_TRUE(plan.Timed);
            EXPECT_GE(plan.HardLimitMs, 1);
            EXPECT_LE(plan.HardLimitMs, std::max<std::int64_t>(1, left)) << left << " " << mtg;
            // The half millisecond leaves room for the limit being rounded to whole milliseconds.
            EXPECT_LE(plan.AllowanceSeconds * 1000, static_cast<double>(plan.HardLimitMs) + 0.5);
        }
    }
}

TEST(PlanTime, UsesTheClockOfTheSideToMove) {
    GoParams go;
    go.WhiteTime = 300000;
    go.BlackTime = 3000;
    EXPECT_GT(PlanTime(go, 0).AllowanceSeconds, PlanTime(go, 1).AllowanceSeconds * 10);
}

TEST(PlanTime, OneCandidateMoveGetsAQuarterOfTheAimAndTheSameHardLimit) {
    GoParams clock;
    clock.WhiteTime = 60000;
    GoParams moveTime;
    moveTime.MoveTime = 1000;
    for (const GoParams& go : {clock, moveTime}) {
        // The last argument is the number of candidate moves. The rest is the same in both calls,
        // so the quarter can come from nothing else.
        const TimePlan many = PlanTime(go, 0, kDefaultMoveOverheadMs, 10, 20);
        const TimePlan one = PlanTime(go, 0, kDefaultMoveOverheadMs, 10, 1);
        EXPECT_DOUBLE_EQ(one.AllowanceSeconds * 4, many.AllowanceSeconds);
        EXPECT_EQ(one.HardLimitMs, many.HardLimitMs);
    }
}

TEST(PlanTime, OnlyTheOtherSidesClockStillTimesTheMove) {
    GoParams go;
    go.BlackTime = 3000;
    go.BlackIncrement = 100;
    const TimePlan plan = PlanTime(go, 0);
    ASSERT_TRUE(plan.Timed);
    GoParams own;
    own.WhiteTime = 3000;
    own.WhiteIncrement = 100;
    // The same figures on White's own clock must give the same limit, so the fallback takes over
    // the other side's increment as well as its time.
    EXPECT_EQ(plan.HardLimitMs, PlanTime(own, 0).HardLimitMs);
}

TEST(PlanTime, InfinitePonderAndNoClockAreUntimed) {
    GoParams infinite;
    infinite.Infinite = true;
    // Infinite and ponder carry a clock here to show that the flags win over it.
    infinite.WhiteTime = 1000;
    GoParams ponder;
    ponder.Ponder = true;
    ponder.WhiteTime = 1000;
    GoParams depthOnly;
    depthOnly.Depth = 4;
    for (const GoParams& go : {infinite, ponder, depthOnly}) EXPECT_FALSE(PlanTime(go, 0).Timed);
}

TEST(PlanTime, MoveOverheadComesOffEveryAllowance) {
    struct Case {
        std::int64_t moveTime;
        std::int64_t overhead;
        std::int64_t hard;
    };
    for (const Case& c :
         {Case{1000, 50, 950}, Case{1000, 0, 1000}, Case{1000, 300, 700}, Case{100, 200, 1}}) {
        GoParams go;
        go.MoveTime = c.moveTime;
        EXPECT_EQ(PlanTime(go, 0, c.overhead).HardLimitMs, c.hard) << c.moveTime << " " << c.overhead;
    }
    GoParams clock;
    clock.WhiteTime = 10000;
    EXPECT_EQ(PlanTime(clock, 0).HardLimitMs, PlanTime(clock, 0, kDefaultMoveOverheadMs).HardLimitMs);
    EXPECT_GT(PlanTime(clock, 0, 0).AllowanceSeconds, PlanTime(clock, 0, 100).AllowanceSeconds);
}

TEST(PlanTime, AClockKeepsAReserveWhateverTheIncrement) {
    struct Case {
        std::int64_t left;
        std::int64_t inc;
        int movesToGo;
    };
    for (const Case& c : {Case{3000, 10000, -1}, Case{1000, 5000, -1}, Case{500, 500, -1}, Case{60000, 0, 1},
                          Case{20000, 30000, 2}, Case{1000, 0, -1}, Case{200, 100, -1}}) {
        GoParams go;
        go.WhiteTime = c.left;
        go.WhiteIncrement = c.inc;
        go.MovesToGo = c.movesToGo;
        const TimePlan plan = PlanTime(go, 0);
        // For 3000 ms left this is 2400 less the overhead, and the aim below may be at most 600.
        // The increment of 10000 must not lift either, since it arrives after the move is made.
        const std::int64_t reserve = std::max<std::int64_t>(1, c.left * 4 / 5 - kDefaultMoveOverheadMs);
        EXPECT_LE(plan.HardLimitMs, reserve) << c.left << " + " << c.inc;
        EXPECT_LE(plan.AllowanceSeconds * 1000, static_cast<double>(c.left) / 5) << c.left << " + " << c.inc;
    }
    // A low clock keeps half of itself (up to 100 ms) past the overhead, for a machine that answers late.
    for (const std::int64_t left : {60, 150, 300}) {
        GoParams go;
        go.WhiteTime = left;
        go.WhiteIncrement = 100;
        // At 60 ms the part held back is 30; at 300 ms half would be 150, so the cap makes it 100.
        EXPECT_LE(
            PlanTime(go, 0).HardLimitMs,
            std::max<std::int64_t>(1, left - kDefaultMoveOverheadMs - std::min<std::int64_t>(left / 2, 100)))
            << left;
    }
    // With little left and the overhead still to pay on every move to come, the move is almost free.
    GoParams low;
    low.WhiteTime = 1000;
    EXPECT_LE(PlanTime(low, 0).HardLimitMs, 50);
}

// The plan's worst case: every move runs to the hard limit and the GUI adds the default overhead. The
// clock must last the game.
TEST(PlanTime, TheClockLastsEvenWhenEveryMoveRunsToItsLimit) {
    struct Case {
        std::int64_t start;
        std::int64_t inc;
        int moves;
    };
    for (const Case& c : {Case{10000, 0, 80}, Case{5000, 100, 1000}, Case{60000, 0, 150},
                          Case{2000, 100, 1000}, Case{1000, 100, 200}, Case{10000, 100, 200},
                          Case{10000, 1000, 200}, Case{60000, 1000, 200}, Case{1000, 60, 200}}) {
        std::int64_t clock = c.start;
        for (int move = 0; move < c.moves; ++move) {
            GoParams go;
            go.WhiteTime = clock;
            go.WhiteIncrement = c.inc;
            // The move number goes in as well, so the plan may change as the game goes on. For
            // 10000 ms without increment, 80 moves must cost less than 125 ms each on average,
            // overhead included.
            clock -= PlanTime(go, 0, kDefaultMoveOverheadMs, move).HardLimitMs + kDefaultMoveOverheadMs;
            ASSERT_GT(clock, 0) << c.start << " + " << c.inc << ": out of time at move " << move + 1;
            // Added after the check, because a move has to be finished on the time already on the
            // clock.
            clock += c.inc;
        }
    }
}

// The aim is most of the hard limit, so that a clock is used about as fully as other engines use theirs;
// the limit itself stays where the clock lasts the game.
TEST(PlanTime, TheAimIsMostOfTheHardLimit) {
    struct Case {
        std::int64_t left;
        std::int64_t inc;
        std::int64_t aimAtLeast;
    };
    for (const Case& c :
         {Case{10000, 0, 280}, Case{60000, 0, 2200}, Case{10000, 1000, 1900}, Case{1000, 100, 120}}) {
        GoParams go;
        go.WhiteTime = c.left;
        go.WhiteIncrement = c.inc;
        const TimePlan plan = PlanTime(go, 0);
        EXPECT_GE(plan.AllowanceSeconds * 1000, static_cast<double>(c.aimAtLeast))
            << c.left << " + " << c.inc;
        // Both figures are held together: raising the hard limit alone fails here, and raising the
        // two together runs into the tests above that cap them.
        EXPECT_GE(plan.AllowanceSeconds * 1000, static_cast<double>(plan.HardLimitMs) * 0.7)
            << c.left << " + " << c.inc;
    }
}

// Every move gets its increment back, so the limit counts it in and the aim rises with it.
TEST(PlanTime, AnIncrementRaisesTheAim) {
    struct Case {
        std::int64_t left;
        std::int64_t inc;
        std::int64_t aimAtLeast;
    };
    for (const Case& c :
         {Case{1000, 100, 190}, Case{5000, 100, 430}, Case{10000, 100, 620}, Case{3000, 200, 590}}) {
        GoParams go;
        go.WhiteTime = c.left;
        go.WhiteIncrement = c.inc;
        const TimePlan plan = PlanTime(go, 0);
        EXPECT_GE(plan.AllowanceSeconds * 1000, static_cast<double>(c.aimAtLeast))
            << c.left << " + " << c.inc;
        GoParams none = go;
        none.WhiteIncrement = 0;
        EXPECT_GT(plan.HardLimitMs, PlanTime(none, 0).HardLimitMs) << c.left << " + " << c.inc;
    }
}

TEST(FormatScore, CentipawnsTruncateAndMatesCountMoves) {
    struct Case {
        int score;
        const char* text;
    };
    // 256 units make 100 centipawns, cut towards zero: -130 gives -50.78 and prints -50, where
    // rounding down would print -51. From 28800 up the score is a mate, and its distance from
    // 32000 in steps of 128 counts half-moves, halved and rounded up: 31616 is 3 steps away, so
    // mate 2, and 28800 is 25 steps away, so mate 13.
    for (const Case& c :
         {Case{0, "cp 0"}, Case{256, "cp 100"}, Case{-130, "cp -50"}, Case{255, "cp 99"},
          Case{28799, "cp 11249"}, Case{31872, "mate 1"}, Case{31616, "mate 2"}, Case{-31744, "mate -1"},
          Case{-31488, "mate -2"}, Case{-32000, "mate 0"}, Case{28800, "mate 13"}}) {
        EXPECT_EQ(FormatScore(c.score), c.text) << c.score;
    }
}

}  // namespace
}  // namespace velmarik::uci
