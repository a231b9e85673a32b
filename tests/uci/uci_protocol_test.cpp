#include "uci/uci_protocol.h"

#include <gtest/gtest.h>

namespace velmarik::uci {
namespace {

TEST(SplitWords, FoldsBlanksTabsAndCarriageReturns) {
    auto w = SplitWords("  go\twtime 100  btime 200\r");
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0], "go");
    EXPECT_EQ(w[4], "200");
}

TEST(ParseGo, ReadsEveryParameter) {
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
    for (const Case& c : {Case{"movetime abc depth 3", "movetime"}, Case{"depth", "depth"},
                          Case{"sideways 5 depth 3", "sideways"}}) {
        std::string error;
        GoParams go = ParseGo(SplitWords(c.line), error);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line;
        if (std::string(c.line).find("depth 3") != std::string::npos) {
            EXPECT_EQ(go.Depth, 3) << c.line;
        }
    }
}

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
            go.WhiteTime = 999999;
            go.MovesToGo = mtg;
            TimePlan plan = PlanTime(go, 1);
            ASSERT_TRUE(plan.Timed);
            EXPECT_GE(plan.HardLimitMs, 1);
            EXPECT_LE(plan.HardLimitMs, std::max<std::int64_t>(1, left)) << left << " " << mtg;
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

TEST(PlanTime, InfinitePonderAndNoClockAreUntimed) {
    GoParams infinite;
    infinite.Infinite = true;
    infinite.WhiteTime = 1000;
    GoParams ponder;
    ponder.Ponder = true;
    ponder.WhiteTime = 1000;
    GoParams depthOnly;
    depthOnly.Depth = 4;
    for (const GoParams& go : {infinite, ponder, depthOnly}) EXPECT_FALSE(PlanTime(go, 0).Timed);
}

TEST(FormatScore, CentipawnsTruncateAndMatesCountMoves) {
    struct Case {
        int score;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "cp 0"}, Case{256, "cp 100"}, Case{-130, "cp -50"}, Case{255, "cp 99"},
          Case{28799, "cp 11249"}, Case{31872, "mate 1"}, Case{31616, "mate 2"}, Case{-31744, "mate -1"},
          Case{-31488, "mate -2"}, Case{-32000, "mate 0"}, Case{28800, "mate 13"}}) {
        EXPECT_EQ(FormatScore(c.score), c.text) << c.score;
    }
}

}  // namespace
}  // namespace velmarik::uci
