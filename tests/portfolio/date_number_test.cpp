// Dates TTMMJJ, 30/360 day counts, yields per year, list number texts and plain line entry.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <string>
#include <utility>

#include "platform/video.h"
#include "portfolio/date_number.h"
#include "core/run_time_error.h"
#include "support/session.h"

namespace vermala {

namespace {

TEST(CheckDate, KeepsValidDatesAndTurnsTheRestIntoZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"150394", "150394"}, {"280294", "280294"}, {"010199", "010199"}, {"311299", "311299"},
        {"0", "0"},           {"000000", "0"},      {"150100", "150100"}, {"320194", "0"},
        {"010100", "010100"}, {"000100", "0"},      {"010000", "0"},      {"311249", "311249"},
        {"150126", "150126"}, {"-10100", "0"},
        {"151394", "0"},      {"15039", "0"},       {"1503940", "0"},     {"", "0"},
        {"001294", "0"},      {"15 394", "15 394"}, {"abcdef", "0"},      {"1a0394", "1a0394"},
    };
    for (const auto& [in, out] : cases) {
        std::string date = in;
        CheckDate(date);
        EXPECT_EQ(date, out) << in;
    }
}

TEST(CheckDate, RefusesDaysTheCalendarDoesNotHave) {
    const std::pair<const char*, bool> cases[] = {
        {"310194", true},  {"310494", false}, {"300494", true},  {"310694", false}, {"310994", false},
        {"311194", false}, {"311294", true},  {"300294", false}, {"290295", false}, {"280295", true},
        {"290296", true},  {"290200", true},  {"290250", false}, {"290248", true},  {"290227", false},
        {"290228", true},  {"310594", true},  {"310894", true},  {"31 4 4", false}, {"30 4 4", true},
    };
    for (const auto& [in, exists] : cases) {
        std::string date = in;
        CheckDate(date);
        EXPECT_EQ(date, exists ? std::string(in) : "0") << in;
    }
}

TEST(StoredDates, ADayPastTheMonthsEndIsReadAsItsLastDay) {
    const std::pair<const char*, long> cases[] = {
        {"310294", 19940228L}, {"300296", 19960229L}, {"310494", 19940430L},
        {"150394", 19940315L}, {"311200", 20001231L}, {"290200", 20000229L},
    };
    for (const auto& [date, key] : cases) {
        EXPECT_TRUE(IsStoredDate(date)) << date;
        EXPECT_EQ(MonthEndKey(DateOrderKey(date)), key) << date;
    }
    for (const char* wrong : {"320194", "001294", "151394", "000000", "15039", "0"})
        EXPECT_FALSE(IsStoredDate(wrong)) << wrong;
}

TEST(DayCount30, CountsThirtyDaysAMonthAndThreeHundredSixtyAYear) {
    EXPECT_EQ(DayCount30("150194", "200294"), 35.0f);
    EXPECT_EQ(DayCount30("150194", "150394"), 60.0f);
    EXPECT_EQ(DayCount30("311294", "010195"), 0.0f);
    EXPECT_EQ(DayCount30("150394", "150394"), 0.0f);
    EXPECT_EQ(DayCount30("200294", "150194"), -35.0f);
}

TEST(DayCount30, CountsAcrossTheTurnOfTheCenturyWithFullYears) {
    const struct {
        const char* from;
        const char* to;
        float days;
    } cases[] = {
        {"010799", "150100", 194.0f},   {"311299", "010100", 0.0f},
        {"010199", "010100", 360.0f},   {"150100", "010799", -194.0f},
        {"201225", "150126", 25.0f},    {"010150", "010149", 99.0f * 360.0f},
        {"010195", "010126", 31.0f * 360.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(DayCount30(c.from, c.to), c.days) << c.from << " " << c.to;
}

TEST(FullYear, FiftyToNinetyNineAreTheNineteenHundredsTheRestTwoThousands) {
    const std::pair<double, double> cases[] = {{50, 1950}, {99, 1999}, {0, 2000}, {49, 2049}, {26, 2026}};
    for (const auto& [jj, full] : cases) EXPECT_EQ(FullYear(jj), full) << jj;
    EXPECT_EQ(DateFullYear("150126"), 2026);
    EXPECT_EQ(DateFullYear("150394"), 1994);
    EXPECT_LT(DateOrderKey("311299"), DateOrderKey("010100"));
    EXPECT_LT(DateOrderKey("010195"), DateOrderKey("020195"));
    EXPECT_EQ(DateOrderKey("150126"), 20260115L);
}

TEST(AnnualYield, GainPerCostPerYearInPercent) {
    Amount yield = 0;
    AnnualYield(100, 110, 360, yield);
    EXPECT_FLOAT_EQ(yield, 10.0f);
    AnnualYield(200, 150, 90, yield);
    EXPECT_FLOAT_EQ(yield, -100.0f);
}

TEST(AnnualYield, ZeroCostOrZeroDaysRaises11AndKeepsTheOldYield) {
    ResetRaisedErrors();
    Amount yield = 7;
    AnnualYield(0, 110, 360, yield);
    EXPECT_EQ(LastErrorCode(), 11);
    AnnualYield(100, 110, 0, yield);
    EXPECT_EQ(RaisedErrorCount(), 2);
    EXPECT_EQ(yield, 7.0f);
    AnnualYield(1e-30f, 1e30f, 1e-8f, yield);
    EXPECT_EQ(LastErrorCode(), 6);
    EXPECT_EQ(yield, 7.0f);
    // Cost price times days beyond single precision, and a gain beyond it.
    ResetRaisedErrors();
    AnnualYield(1e30f, 2e30f, 1e10f, yield);
    EXPECT_EQ(LastErrorCode(), 6);
    AnnualYield(-3e38f, 3e38f, 1, yield);
    EXPECT_EQ(RaisedErrorCount(), 2);
    EXPECT_EQ(yield, 7.0f);
}

// The 30-day months of the bookings name days past a month's end: they mean its last day.
TEST(MonthEndKeyTest, ADayPastTheMonthsEndIsItsLastDay) {
    const std::pair<long, long> keys[] = {
        {20260230, 20260228}, {20260231, 20260228}, {19960230, 19960229}, {20000230, 20000229},
        {19940431, 19940430}, {19941231, 19941231}, {19940229, 19940228}, {19940115, 19940115},
        {19940228, 19940228}, {19941331, 19941331},  // no month: left as it is
    };
    for (const auto& [key, day] : keys) EXPECT_EQ(MonthEndKey(key), day) << key;
    EXPECT_EQ(MonthEndKey(DateOrderKey("300226")), MonthEndKey(DateOrderKey("280226")));
}

struct FormatCase {
    float value;
    int width, decimals;
    const char* text;
};

TEST(FormatNumber, RightAlignedWithDecimalCommaHalvesUp) {
    const FormatCase cases[] = {
        {1234.567f, 7, 2, "   1234,57"}, {-0.004f, 7, 2, "      0,00"}, {1.999f, 7, 2, "      2,00"},
        {5.0f, 7, 3, "      5,000"},   {-0.006f, 7, 2, "     -0,01"}, {0.0f, 7, 2, "      0,00"},
        {-123.0f, 4, 0, "-123"},         {0.05f, 5, 2, "    0,05"},     {0.285f, 4, 2, "   0,29"},
        {2.5f, 3, 0, "  3"},             {-2.5f, 3, 0, " -2"},
        {12345678.0f, 9, 2, " 12345678,00"}, {-0.5f, 4, 0, "   0"},    {-0.285f, 4, 2, "  -0,28"},
        {999.995f, 6, 2, "  1000,00"},   {0.0004f, 1, 3, "0,000"},      {0.0005f, 1, 3, "0,001"},
        // The decimal the value stands for decides, also where the float lies beside it.
        {2.675f, 4, 2, "   2,68"},       {1234567.9f, 7, 2, "1234567,90"}, {-1234567.9f, 8, 1, "-1234567,9"},
        {16777215.0f, 8, 3, "16777215,000"},
        // From 10^8 up: the plain digits of the single-precision value, none rounded away.
        {123456789.0f, 10, 2, " 123456792,00"}, {-987654321.0f, 10, 0, "-987654336"}, {16777216.0f, 9, 0, " 16777216"},
        {1e30f, 32, 0, " 1000000015047466219876688855040"}, {7.0f, 2, 12, " 7,000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << " " << c.decimals;
}

// Cut digits would read as another number (10,740 days as 0740): what does not fit is stars.
TEST(FormatNumber, ANumberWiderThanItsColumnIsAllStars) {
    const FormatCase cases[] = {
        {10740.0f, 4, 0, "****"},          {9999.0f, 4, 0, "9999"},           {10000.0f, 4, 2, "*******"},
        {-12345.0f, 5, 0, "*****"},        {-1234.0f, 5, 0, "-1234"},         {-123.0f, 3, 0, "***"},
        {123456.0f, 3, 0, "***"},          {5.5f, 0, 2, "***"},               {-0.004f, 0, 2, "***"},
        // Rounding decides: 9999,995 becomes 10000,00, which needs a fifth place, and the sign counts.
        {9999.995f, 4, 2, "*******"},      {-999.996f, 4, 2, "*******"},     {-999.994f, 4, 2, "-999,99"},     {-9999.5f, 4, 0, "****"},
        // The values the exact way decides, and those beyond 2^24.
        {2.675f, 0, 2, "***"},             {123456789.0f, 8, 2, "***********"}, {-1e30f, 31, 0, "*******************************"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << " " << c.decimals;
}

// An entry field is read back: a price wider than the field keeps its digits.
TEST(FormatNumber, AFieldNumberKeepsAllItsDigits) {
    EXPECT_EQ(FieldNumber(1234.5f, 6, 2), "  1234,50");
    EXPECT_EQ(FieldNumber(1234567.5f, 6, 2), "1234567,50");
    EXPECT_EQ(FieldNumber(-99999.f, 4, 4), "-99999,0000");
}

TEST(FormatNumber, AlwaysWidthPlusOnePlusDecimalsCharacters) {
    for (const float v : {0.0f, -1e30f, 3.4e38f, -7.25f, 1e-30f})
        for (int w = 0; w < 12; ++w)
            for (int d = 0; d < 5; ++d)
                EXPECT_EQ(FormatNumber(v, w, d).size(), static_cast<std::size_t>(w + (d > 0 ? 1 + d : 0))) << v;
}

// The CSV's form is the widest printed column without its blanks, with a decimal point:
// the values of the table above, the extremes and a spread of random bit patterns.
TEST(AppendPlainNumber, IsTheWideColumnTrimmedWithAPoint) {
    std::vector<float> values = {0.0f, -0.0f, 0.285f, -0.285f, 2.675f, 999.995f, -0.004f, 1234567.9f, 16777215.0f,
                                 123456789.0f, 1e15f, 9.99e14f, -1e30f, 3.4e38f, 1e-30f, 0.5f, -0.5f};
    std::uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525U + 1013904223U;
        const float v = std::bit_cast<float>(bits);
        // Money-sized values mostly, where the fast formatting decides; some of any size.
        values.push_back(i % 4 == 0 ? v : std::fmod(v, 1e7f));
    }
    values.push_back(std::numeric_limits<float>::infinity());
    values.push_back(std::numeric_limits<float>::quiet_NaN());
    for (const float v : values)
        for (const int d : {0, 1, 2, 3, 7}) {
            std::string wide = FormatNumber(v, 48, d);
            wide.erase(0, wide.find_first_not_of(' '));
            if (const std::size_t comma = wide.find(','); comma != std::string::npos) wide[comma] = '.';
            std::string plain = "x";
            AppendPlainNumber(plain, v, d);
            ASSERT_EQ(plain, "x" + wide) << v << " " << d;
        }
}

struct ReadLinePlainTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        SetCursor(18, 5);
    }
};

TEST_F(ReadLinePlainTest, CommaBecomesPointAndTheTextIsEchoed) {
    TypeText("12,50");
    PressEnter();
    EXPECT_EQ(ReadLinePlain(), "12.50");
    EXPECT_EQ(ScreenText(18, 5, 6), "12.50 ");
}

TEST_F(ReadLinePlainTest, BackspaceDropsTheLastCharacterAndBeepsWhenEmpty) {
    HeadlessKey(kKeyBackspace);
    TypeText("abc");
    HeadlessKey(kKeyBackspace);
    PressExtended(kScanLeft);
    TypeText("d");
    PressEnter();
    EXPECT_EQ(ReadLinePlain(), "abd");
    EXPECT_EQ(ScreenText(18, 5, 4), "abd ");
    EXPECT_EQ(HeadlessBeepCount(), 1);
}

TEST_F(ReadLinePlainTest, BackspaceOnTheOnlyCharacterBlanksTheStart) {
    TypeText("x");
    HeadlessKey(kKeyBackspace);
    TypeText("7");
    PressEnter();
    EXPECT_EQ(ReadLinePlain(), "7");
    EXPECT_EQ(ScreenText(18, 5, 3), "7  ");
}

}  // namespace

}  // namespace vermala
