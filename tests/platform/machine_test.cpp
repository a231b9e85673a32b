/*
 * Exercises the machine services reached through a Platform: the time of day, the speaker, the
 * printer, the video adapter with its fonts, and the text of screen rows. Each case builds a fresh
 * Platform, so no state carries over between cases. The clock cases set and advance the time by
 * hand, except for one that starts the real clock. The printer cases share a fixture that gives
 * each test a folder of its own and reads back the bytes written there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace velmarik {
namespace {

TEST(TimeOfDay, ReadsHoursMinutesSecondsAndWrapsAtMidnight) {
    struct Case {
        int Hour, Minute, Second;
        std::int64_t Advance;
        int WantHour, WantMinute, WantSecond;
    };
    // Whole days must drop out: 23:00:00 plus two days and 61000 ms reads 23:01:01, and 23:59:59
    // plus 1500 ms is 500 ms past midnight, which reads 0:00:00.
    const Case cases[] = {
        {12, 0, 0, 0, 12, 0, 0},
        {12, 0, 0, 999, 12, 0, 0},  // fractions are not seconds
        {9, 59, 59, 1000, 10, 0, 0},
        {23, 59, 59, 1500, 0, 0, 0},
        {23, 0, 0, 2 * 86400000LL + 61000, 23, 1, 1},
    };
    for (const Case& c : cases) {
        Platform p;
        SetTimeOfDay(p, c.Hour, c.Minute, c.Second);
        AdvanceClock(p, c.Advance);
        ClockReading r = ReadClock(p);
        EXPECT_EQ(r.Hour, c.WantHour);
        EXPECT_EQ(r.Minute, c.WantMinute);
        EXPECT_EQ(r.Second, c.WantSecond);
    }
}

TEST(TimeOfDay, WaitWithoutAHostMovesTheManualClock) {
    Platform p;
    SetTimeOfDay(p, 8, 0, 0);
    Wait(p, 1250);
    // Exact equality can hold only because this clock stands still between calls.
    EXPECT_EQ(TimeOfDayMs(p), 8 * 3600000LL + 1250);
}

TEST(TimeOfDay, RealClockStartsAtLocalTimeAndRunsMonotonically) {
    Platform p;
    StartRealClock(p);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::int64_t expected = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000;
    std::int64_t got = TimeOfDayMs(p);
    // Adding a day before the modulo keeps the difference from going negative when midnight falls
    // between the two readings: 200 against 86399000 gives 1200. A clock slightly behind lands
    // just under a full day, so both ends of the range pass.
    std::int64_t diff = (got - expected + 86400000LL) % 86400000LL;
    EXPECT_TRUE(diff < 2000 || diff > 86400000LL - 2000) << got << " vs " << expected;
    std::int64_t before = TimeOfDayMs(p);
    Wait(p, 20);
    EXPECT_GE((TimeOfDayMs(p) - before + 86400000LL) % 86400000LL, 20);
}

TEST(Speaker, KeepsTheToneState) {
    Platform p;
    StartTone(p, 800);
    EXPECT_TRUE(p.Sound.Sounding);
    EXPECT_EQ(p.Sound.Hertz, 800);
    StopTone(p);
    EXPECT_FALSE(p.Sound.Sounding);
}

class PrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep simultaneous runs out of each other's folders.
        Dir = std::filesystem::temp_directory_path() /
              ("velmarik_printer_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    // A file that cannot be opened reads as an empty string.
    static std::string Contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path Dir;
};

TEST_F(PrinterTest, EveryLineIsAppendedWithCarriageReturnAndLineFeed) {
    Platform p;
    p.Printer.Path = (Dir / "LPT1").string();
    EXPECT_TRUE(PrintLine(p, "Be2-e4"));
    EXPECT_TRUE(PrintLine(p, "Be7-e5"));
    EXPECT_EQ(Contents(Dir / "LPT1"), "Be2-e4\r\nBe7-e5\r\n");
}

TEST_F(PrinterTest, APrinterThatCannotBeWrittenSaysSo) {
    Platform p;
    p.Printer.Path = Dir.string();  // a directory
    EXPECT_FALSE(PrintLine(p, "Be2-e4"));
    // SetUp makes only Dir, so here the parent folder is absent.
    p.Printer.Path = (Dir / "missing" / "LPT1").string();
    EXPECT_FALSE(PrintLine(p, "Be2-e4"));
}

TEST(Video, AdapterAnswersOfTheVideoBios) {
    struct Case {
        AdapterKind Kind;
        std::uint8_t Combination, EgaInfo;
        int Height;
    };
    // Neither BIOS answer is enough alone: VGA and EGA share 0x03, while EGA and no adapter share
    // 0x00.
    const Case cases[] = {{AdapterKind::kVga, 0x1A, 0x03, 16},
                          {AdapterKind::kEga, 0x00, 0x03, 14},
                          {AdapterKind::kNone, 0x00, 0x10, 16}};
    for (const Case& c : cases) {
        Platform p;
        SetAdapter(p, c.Kind);
        EXPECT_EQ(ReadDisplayCombination(p), c.Combination);
        EXPECT_EQ(ReturnEgaInformation(p), c.EgaInfo);
        EXPECT_EQ(p.Video.Loaded.Height, c.Height);
    }
}

TEST(Video, TextModeBringsBackTheBuiltInFontAndBlanksTheScreen) {
    Platform p;
    Font base;
    base.Glyphs[65].fill(0x3C);
    InstallBaseFont(p, base);
    // The thirteen rows not listed are zero.
    const std::uint8_t rows[16] = {0xFF, 0x81, 0xFF};
    LoadUserGlyph(p, 65, rows, 16);
    // A user glyph changes only the loaded font; the base keeps 0x3C for the mode set to restore.
    EXPECT_EQ(p.Video.Loaded.Glyphs[65][1], 0x81);
    EXPECT_EQ(p.Video.Base.Glyphs[65][1], 0x3C);
    SetCharacterClocking(p, 8);
    p.Screen.At(10, 10) = Cell{'X', 0x4F};
    p.Screen.WindowLeft = 5;
    SetTextMode80x25(p);
    EXPECT_EQ(p.Video.Loaded.Glyphs[65][1], 0x3C);
    EXPECT_EQ(p.Video.CellWidth, 9);
    // The parentheses stop the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(p.Screen.At(10, 10), (Cell{' ', 0x07}));
    EXPECT_EQ(p.Screen.WindowLeft, 1);
}

TEST(Screen, TextOfARowReadsTheCells) {
    Platform p;
    p.Screen.At(1, 3) = Cell{'A', 0x70};
    p.Screen.At(80, 3) = Cell{0xE1, 0x70};
    EXPECT_EQ(ScreenText(p, 3).size(), 80u);
    // Columns count from 1 and both ends are included, so 1 to 1 is one character.
    EXPECT_EQ(ScreenText(p, 3, 1, 1), "A");
    EXPECT_EQ(ScreenText(p, 3, 80, 80), "\xE1");
}

}  // namespace
}  // namespace velmarik
