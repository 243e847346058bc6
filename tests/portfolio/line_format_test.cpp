// The text of numbers and texts in depot lines, and the item readers over any bytes.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "portfolio/line_format.h"
#include "core/run_time_error.h"
#include "support/session.h"

namespace vermala {

namespace {

using namespace std::string_literals;

struct NumberCase {
    float value;
    const char* text;
};

// Plain notation is kept while the rounded number fits into seven digits, on either side of the
// point. 10000000 has eight and becomes 1E+07; 1e-7 needs just seven decimals and stays plain,
// whereas 1.5e-7 would need eight and 0.0001234567 ten, so both go to the exponent form. There is
// no zero before the point, and a negative zero loses its sign.
TEST(FormatAmount, WritesTheShortestTextOfAtMostSevenDigits) {
    const NumberCase cases[] = {
        {100.0f, "100"},
        {1.5f, "1.5"},
        {-0.25f, "-.25"},
        {0.5f, ".5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {10000000.0f, "1E+07"},
        {16777216.0f, "1.677722E+07"},
        {-15000000000.0f, "-1.5E+10"},
        {0.1f, ".1"},
        {1.0f / 3.0f, ".3333333"},
        {2.0f / 3.0f, ".6666667"},
        {123.456f, "123.456"},
        {0.001f, ".001"},
        {1e-7f, ".0000001"},
        {1.5e-7f, "1.5E-07"},
        {1e-8f, "1E-08"},
        {0.0001234567f, "1.234567E-04"},
        {0.01f, ".01"},
        {1.6234f, "1.6234"},
        {FLT_MAX, "3.402823E+38"},
        {-FLT_MAX, "-3.402823E+38"},
        {FLT_TRUE_MIN, "1.401298E-45"},
        {3597.375f, "3597.375"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.value), c.text) << "value " << c.value;
}

// ParseNumberItem refuses "inf" and "nan" with code 5, so writing them would make a file that
// cannot be read again. NaN turns into zero and an infinity into the largest finite value of its
// sign.
TEST(FormatAmount, ValuesThatCannotBeReadBackAreWrittenAsNumbersThatCan) {
    EXPECT_EQ(FormatAmount(NAN), "0");
    EXPECT_EQ(FormatAmount(INFINITY), "3.402823E+38");
    EXPECT_EQ(FormatAmount(-INFINITY), "-3.402823E+38");
}

TEST(FormatAmount, TextReadsBackToTheSameText) {
    // A fixed seed makes a failure repeatable. Random bit patterns instead of random values spread
    // the tries over all exponents, including the denormal numbers.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t b = bits(rng);
        float v;
        std::memcpy(&v, &b, sizeof v);
        // Infinities and NaN are replaced when written, so there is no value to come back to; they
        // have their own test above.
        if (!std::isfinite(v)) continue;
        const std::string text = FormatAmount(v);
        Amount back = -1;
        ASSERT_EQ(ParseNumberItem(text, back), 0) << text;
        // The texts are compared, not the values: seven digits do not tell all neighbouring floats
        // apart, so the value may move a little on the first trip. The text must then stay put, or
        // a file would drift each time it is read and saved.
        EXPECT_EQ(FormatAmount(back), text);
        // Rounding to seven digits is off by at most 5e-7 of the value, within the 1e-6 allowed.
        // Denormal numbers are left out because they hold fewer digits than that.
        if (std::fabs(v) >= FLT_MIN) {
            EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-6f) << text;
        }
    }
}

struct ParseCase {
    const char* text;
    int code;
    float value;
};

// Code 0 is a number, 5 is text that is none and 6 is a number too large for single precision. The
// limit lies between 3.4E+38 and 3.5E+38. A number too small to hold is not an error but reads as
// zero, and so does an empty item. D is taken as an exponent letter like E, in either case.
TEST(ParseNumberItem, AcceptsEveryFormAndRejectsGarbage) {
    const ParseCase cases[] = {
        {".5", 0, 0.5f},          {"-.25", 0, -0.25f},     {"0.5", 0, 0.5f},        {"+3", 0, 3.0f},
        {"1.", 0, 1.0f},          {"100", 0, 100.0f},       {"1.5E+07", 0, 1.5e7f},  {"1.5D+07", 0, 1.5e7f},
        {"1.5e7", 0, 1.5e7f},     {"1.5d-3", 0, 0.0015f},   {"1E-08", 0, 1e-8f},     {"-0", 0, 0.0f},
        {"", 0, 0.0f},            {"000000000000012", 0, 12.0f},
        {"1E-999", 0, 0.0f},      {"3.4E+38", 0, 3.4e38f},
        {"1E999", 6, 0.0f},       {"-1E999", 6, 0.0f},      {"3.5E+38", 6, 0.0f},    {"1E99999999999999999999", 6, 0.0f},
        {"12abc", 5, 0.0f},       {".", 5, 0.0f},           {"-", 5, 0.0f},          {"1E", 5, 0.0f},
        {"1.2.3", 5, 0.0f},       {"E5", 5, 0.0f},          {"1e+", 5, 0.0f},        {"0x10", 5, 0.0f},
        {"--1", 5, 0.0f},         {"inf", 5, 0.0f},         {"nan", 5, 0.0f},
    };
    for (const auto& c : cases) {
        // 42 occurs in no case, so finding it afterwards proves that a refused text left the
        // caller's variable untouched.
        Amount v = 42;
        EXPECT_EQ(ParseNumberItem(c.text, v), c.code) << c.text;
        EXPECT_EQ(v, c.code == 0 ? c.value : 42.0f) << c.text;
    }
    Amount huge = 0;
    // 10 to the power of 5000 written out in digits: the size must be recognised without an
    // exponent, and the text is far longer than a buffer sized for ordinary numbers.
    EXPECT_EQ(ParseNumberItem("1" + std::string(5000, '0'), huge), 6);
    Amount tiny = 9;
    EXPECT_EQ(ParseNumberItem("." + std::string(5000, '0') + "1", tiny), 0);
    EXPECT_EQ(tiny, 0.0f);
}

// std::from_chars gives the correctly rounded float and serves as the reference. The comparison is
// exact, so being off by the last bit already fails. There is at least one digit in each text, so
// a lone point, which is an error, cannot come up.
TEST(ParseNumberItem, RoundsEveryDecimalAsTheNearestSinglePrecisionValue) {
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i) {
        // Up to 9 digits with the point anywhere: both the short and the long way of reading.
        const int digits = 1 + static_cast<int>(rng() % 9);
        std::string text;
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + rng() % 10);
        // The position runs from 0 to the length, so the point may also stand before the first
        // digit or after the last.
        text.insert(rng() % (text.size() + 1), ".");
        float expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        Amount v = -1;
        ASSERT_EQ(ParseNumberItem(text, v), 0) << text;
        ASSERT_EQ(v, expected) << text;
    }
}

// The comma goes before an item unless it is the first of its line, and EndLine starts that count
// again: the lone 1 on the second line has none. A comma inside a text needs no special care
// because texts are quoted.
TEST(AddItems, BuildsOneLineOfQuotedTextsAndNumbers) {
    LineWriter line;
    AddText(line, "Daimler, Benz");
    AddNumber(line, -0.25f);
    AddText(line, "");
    AddNumber(line, 12345678.0f);
    EndLine(line);
    AddNumber(line, 1);
    EndLine(line);
    EXPECT_EQ(line.bytes, "\"Daimler, Benz\",-.25,\"\",1.234568E+07\r\n1\r\n");
}

TEST(AddItems, AQuoteInsideATextCannotBreakTheLine) {
    LineWriter line;
    AddText(line, "Sagt \"Ja\"");
    EXPECT_EQ(line.bytes, "\"Sagt 'Ja'\"");
}

// ---- Readers over bytes --------------------------------------------------------------------

struct ReaderTest : ::testing::Test {
    // The count of raised errors is shared by the whole program; without the reset an error of an
    // earlier test would be counted here.
    void SetUp() override { ResetRaisedErrors(); }
    DepotReader reader;
    // The bytes are kept in a member because callers pass temporaries, and the reader must find
    // them as long as the test reads. Tests call this repeatedly on one reader, so opening must
    // also clear the old position and end state.
    void Open(const std::string& bytes) {
        held = bytes;
        OpenMemoryReader(held, reader);
    }
    std::string held;
};

TEST_F(ReaderTest, ReadsItemsAcrossEveryKindOfLineEnd) {
    // The same two records with CR LF, LF alone, CR alone, no line end after the last item, and
    // with blanks and empty lines strewn in. All must give the same four items.
    for (const char* bytes : {"\"a b\",1.5\r\n\"c\",-.25\r\n", "\"a b\",1.5\n\"c\",-.25\n", "\"a b\",1.5\r\"c\",-.25\r",
                              "\"a b\",1.5\r\n\"c\",-.25", "  \"a b\" ,  1.5  \r\n\r\n\n  \"c\",-.25\r\n\r\n  "}) {
        Open(bytes);
        std::string a, c;
        Amount x = 0, y = 0;
        ReadText(reader, a);
        ReadNumber(reader, x);
        EXPECT_FALSE(ReaderAtEnd(reader));
        ReadText(reader, c);
        ReadNumber(reader, y);
        // Trailing blanks and empty lines do not count as further items, otherwise a loop over
        // ReaderAtEnd would take one record too many from the last variant.
        EXPECT_TRUE(ReaderAtEnd(reader)) << bytes;
        EXPECT_EQ(a, "a b");
        EXPECT_EQ(x, 1.5f);
        EXPECT_EQ(c, "c");
        EXPECT_EQ(y, -0.25f);
        EXPECT_EQ(RaisedErrorCount(), 0) << bytes;
    }
}

// The reader values the common number while it scans it: it must agree with the whole way.
TEST_F(ReaderTest, ReadNumberAgreesWithParseNumberItem) {
    // Picked for the limits of a quick way: 16777216 is 2^24, up to which a float holds each whole
    // number, and 16777217 must be rounded; long runs of zeros have many digits but a small value;
    // the broken ones must give the same code by both ways.
    std::vector<std::string> items = {"-0",       "0",    "000000000000012", "16777216", "16777217", "123456789",
                                      "99999999", "-.25", "1.",              ".",        "-",        "1.2.3",
                                      "1E5",      "12abc", "0.0000000001",   "5.00000000001"};
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 10);
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + rng() % 10);
        // Counted from the end and by at most the number of digits, so the point can stand right
        // after a minus sign but never before it.
        if (rng() % 3 != 0) text.insert(text.size() - rng() % (static_cast<std::size_t>(digits) + 1), ".");
        items.push_back(text);
    }
    for (const std::string& text : items) {
        Amount expected = 42;
        const int code = ParseNumberItem(text, expected);
        ResetRaisedErrors();
        // The second item shows where the reader stopped: it must be on the 7 after a good and
        // after a refused item alike. The length of the text decides which line end is used.
        Open(text + (text.size() % 2 ? ",7\r\n" : ",7\n"));
        Amount first = 42, second = 0;
        ReadNumber(reader, first);
        ReadNumber(reader, second);
        ASSERT_EQ(RaisedErrorCount(), code == 0 ? 0 : 1) << text;
        if (code != 0) ASSERT_EQ(LastErrorCode(), code) << text;
        // Both variables start at 42, so this also proves that a refused item leaves its field
        // alone in the two ways.
        ASSERT_EQ(first, expected) << text;
        // -0 and 0 compare equal, so a lost sign would slip through the comparison above.
        ASSERT_EQ(std::signbit(first), std::signbit(expected)) << text;
        ASSERT_EQ(second, 7.0f) << text;
    }
}

TEST_F(ReaderTest, UnquotedItemsEmptyItemsAndBlanks) {
    // Blanks around an unquoted item are dropped, those within a text are kept. The variables are
    // preset to something other than zero or empty, because an empty item must overwrite its
    // field, unlike a damaged one.
    Open("  abc def  ,,  12  ,\"\",7 8\r\n,\r\n");
    std::string t = "x", e = "x";
    Amount empty = 5, twelve = 0, seven = 0, eight = 0, lineEmpty = 5;
    ReadText(reader, t);
    ReadNumber(reader, empty);
    ReadNumber(reader, twelve);
    ReadText(reader, e);
    ReadNumber(reader, seven);
    ReadNumber(reader, eight);  // a number ends at a blank: "7 8" are two items
    ReadNumber(reader, lineEmpty);
    std::string afterComma = "x";
    ReadText(reader, afterComma);  // the comma left an empty item before the line end
    EXPECT_EQ(t, "abc def");
    EXPECT_EQ(empty, 0.0f);
    EXPECT_EQ(twelve, 12.0f);
    EXPECT_EQ(e, "");
    EXPECT_EQ(seven, 7.0f);
    EXPECT_EQ(eight, 8.0f);
    EXPECT_EQ(lineEmpty, 0.0f);
    EXPECT_EQ(afterComma, "");
    EXPECT_TRUE(ReaderAtEnd(reader));
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// Inside quotes the blanks at both ends belong to the text, whereas an unquoted text loses them.
TEST_F(ReaderTest, QuotedTextKeepsCommasAndBlanks) {
    Open("\" Daimler, Benz AG \",\"\"\r\n");
    std::string name, empty = "x";
    ReadText(reader, name);
    ReadText(reader, empty);
    EXPECT_EQ(name, " Daimler, Benz AG ");
    EXPECT_EQ(empty, "");
}

// The first missing item raises 62 and later reads are silent, so a caller may read a whole record
// without asking after each item and still gets one message. Fields without an item keep what they
// had.
TEST_F(ReaderTest, ReadingPastTheEndRaises62OnceAndKeepsTheFields) {
    Open("1,2\r\n");
    Amount a = 0, b = 0, c = 9, d = 9;
    std::string t = "keep";
    ReadNumber(reader, a);
    ReadNumber(reader, b);
    ReadNumber(reader, c);
    ReadText(reader, t);
    ReadNumber(reader, d);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 9.0f);
    EXPECT_EQ(d, 9.0f);
    EXPECT_EQ(t, "keep");
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 62);
    EXPECT_TRUE(ReaderAtEnd(reader));
}

// A reader that was only constructed counts as being at its end, so a loop of the usual form does
// not run at all and no error of its own is added.
TEST_F(ReaderTest, AReaderThatNeverOpenedReadsNothingAndRaisesNothing) {
    DepotReader closed;
    Amount a = 3;
    std::string t = "keep";
    ReadNumber(closed, a);
    ReadText(closed, t);
    EXPECT_TRUE(ReaderAtEnd(closed));
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(t, "keep");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

struct DamageCase {
    const char* name;
    // A std::string and not a char pointer, because some cases contain NUL bytes at which a
    // pointer's text would stop.
    std::string bytes;
    int code;
};

// Damaged files: the item keeps its field, one code per file, and the next items still read.
TEST_F(ReaderTest, DamagedItemsRaiseOneCodeAndLeaveTheirField) {
    // The literal with the NUL is split in two because "\02" would be read as a single octal
    // escape. The s suffix keeps the bytes behind the NUL. In the last case the value would be
    // just 1: there the length alone makes the item invalid, whatever its digits say.
    const DamageCase cases[] = {
        {"garbage in a number", "12abc,7\r\n", 5},
        {"NUL in a number", "1\0" "2,7\r\n"s, 5},
        {"text where a number belongs", "\"abc\",7\r\n", 5},
        {"overflow", "1E999,7\r\n", 6},
        {"bytes after a closing quote", "\"ab\"cd,7\r\n", 5},
        {"number of several MB", std::string(3 * 1024 * 1024, '1') + ",7\r\n", 5},
        {"number of several MB of leading zeros", std::string(3 * 1024 * 1024, '0') + "1,7\r\n", 5},
    };
    for (const auto& c : cases) {
        ResetRaisedErrors();
        Open(c.bytes);
        Amount first = 42, second = 0;
        ReadNumber(reader, first);
        ReadNumber(reader, second);
        EXPECT_EQ(first, 42.0f) << c.name;
        // After a damaged item the reader must skip to the comma behind it; stopping inside the
        // item would shift all fields that follow.
        EXPECT_EQ(second, 7.0f) << c.name;
        EXPECT_EQ(RaisedErrorCount(), 1) << c.name;
        EXPECT_EQ(LastErrorCode(), c.code) << c.name;
        // The rest of an overlong item is passed over without being stored, so a damaged file
        // cannot make the reader hold megabytes.
        EXPECT_LE(reader.item.size(), kMaxItemLength) << c.name;
    }
}

// A NUL is refused with and without quotes, and a quote may not turn up within an unquoted text.
// The text of 5 MB is well formed but longer than an item may be.
TEST_F(ReaderTest, DamagedTextsRaiseOneCodeAndLeaveTheirField) {
    const DamageCase cases[] = {
        {"NUL in a quoted text", "\"a\0b\",\"ok\"\r\n"s, 5},
        {"NUL in an unquoted text", "a\0b,\"ok\"\r\n"s, 5},
        {"quote inside an unquoted text", "ab\"cd,\"ok\"\r\n", 5},
        {"text of several MB", "\"" + std::string(5 * 1024 * 1024, 'x') + "\",\"ok\"\r\n", 5},
    };
    for (const auto& c : cases) {
        ResetRaisedErrors();
        Open(c.bytes);
        std::string first = "keep", second;
        ReadText(reader, first);
        ReadText(reader, second);
        EXPECT_EQ(first, "keep") << c.name;
        EXPECT_EQ(second, "ok") << c.name;
        EXPECT_EQ(RaisedErrorCount(), 1) << c.name;
        EXPECT_EQ(LastErrorCode(), c.code) << c.name;
    }
}

TEST_F(ReaderTest, AMissingClosingQuoteIsReadingPastTheEnd) {
    // A quoted text may run over line ends, so an open quote swallows the rest of the file. That
    // gives 62 and not the 5 of a damaged item, and the number read next finds nothing and stays
    // silent.
    Open("\"Name ohne Ende,1,2\r\n3,4\r\n");
    std::string name = "keep";
    Amount n = 5;
    ReadText(reader, name);
    ReadNumber(reader, n);
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(n, 5.0f);
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 62);
}

TEST_F(ReaderTest, CtrlZEndsTheFileAsDosTextFilesDo) {
    // Byte 1A is Ctrl+Z. What follows it is neither read nor reported, though as a number it would
    // raise 5.
    Open("1,2\r\n\x1a\x1a garbage");
    Amount a = 0, b = 0;
    ReadNumber(reader, a);
    ReadNumber(reader, b);
    EXPECT_TRUE(ReaderAtEnd(reader));
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(ReaderTest, OnlyTheFirstOfManyDamagedItemsIsReported) {
    // Five items that are no valid number; the last alone would give 6, but the code of the first
    // one stays.
    Open("x,y,z,\"a\",1E999\r\n");
    Amount v = 1;
    for (int i = 0; i < 5; ++i) ReadNumber(reader, v);
    ReadNumber(reader, v);  // past the end now, also silent
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 5);
}

}  // namespace

}  // namespace vermala

namespace vermala {
namespace {

// Records across several read buffers: items cut by a buffer's end, and the damaged line
// named right, whichever way the items are taken.
TEST(FileReaderTest, RecordsAcrossReadBuffersReadWholeAndNameTheDamagedLine) {
    ResetSession();
    ResetRaisedErrors();
    std::string bytes;
    constexpr int kLines = 12000;  // about 250 KB, four read buffers
    constexpr int kDamaged = 11000;
    // The texts grow with i and the line ends alternate between one and two bytes, so the ends of
    // the buffers fall on different places within a record. Where i is a multiple of 97 the last
    // item is "-0", which compares equal to zero.
    for (int i = 1; i <= kLines; ++i) {
        bytes += "\"" + std::to_string(i) + " text\"," + std::to_string(i) + ".5,-" + std::to_string(i % 97) +
                 (i % 3 == 0 ? "\n" : "\r\n");
        if (i == kDamaged - 1) bytes += "\"x\",1x,2\r\n";
    }
    WriteDriveFile("BIG.DAT", bytes);
    DepotReader reader;
    OpenReader("C:\\BIG.DAT", reader);
    int read = 0, wrong = 0;
    while (!ReaderAtEnd(reader)) {
        std::string text;
        Amount a = 0, b = 0;
        ReadText(reader, text);
        ReadNumber(reader, a);
        ReadNumber(reader, b);
        ++read;
        // The inserted record carries no number of its own, so from there on the record count runs
        // one ahead: record 11001 holds the values of i = 11000.
        const int i = read < kDamaged ? read : read - 1;
        if (read == kDamaged) continue;
        // Exact comparison is sound here: i + 0.5 up to 12000.5 is far below the range where a
        // float loses its halves.
        if (text != std::to_string(i) + " text" || a != static_cast<Amount>(i) + 0.5F ||
            b != -static_cast<Amount>(i % 97))
            ++wrong;
    }
    CloseReader(reader);
    EXPECT_EQ(read, kLines + 1);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(RaisedErrorCount(), 1);
    // Lines are counted over all buffers and with both kinds of line end. The failure can still be
    // asked for after the reader was closed.
    EXPECT_EQ(LastReadFailure().line, kDamaged);
    EXPECT_EQ(LastReadFailure().code, 5);
}

}  // namespace
}  // namespace vermala
