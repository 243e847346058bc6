// "Kurse einlesen": the quote file's forms (separators, decimal comma or point, three date
// forms, UTF-8 or Windows-1252, a header or none), all or nothing with the line named, prices
// of a day already recorded skipped, and the rewrite that puts the new lines behind the old.
#include "portfolio/quote_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

std::vector<QuoteSecurity> Securities() {
    QuoteSecurity basf{"515100", "", "BASF AG", {}};
    basf.record.currency = "DM";
    basf.record.fxRate = 1;
    QuoteSecurity microsoft{"870747", "", "Microsoft Corp.", {}};
    microsoft.record.currency = "US";
    microsoft.record.foreignCurrency = 1;
    microsoft.record.fxRate = 1.45f;
    return {basf, microsoft};
}

TEST(QuoteDateTest, TheThreeFormsAndNoOther) {
    const struct {
        const char* text;
        const char* date;
    } cases[] = {
        {"31.12.2025", "311225"}, {"1.2.2024", "010224"},   {"2025-12-31", "311225"}, {"311225", "311225"},
        {"29.02.2024", "290224"}, {"29.02.2025", ""},       {"31.04.2025", ""},       {"32.01.2025", ""},
        {"01.13.2025", ""},       {"01.01.2050", ""},       {"31.12.1949", ""},       {"01.01.1950", "010150"},
        {"2025-1-31", ""},        {"310225", ""},           {"31.12.25", ""},         {"", ""},
        {"Datum", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteDate(c.text), c.date) << c.text;
}

// The file the user's bank gives: a header in Windows-1252, semicolons, decimal commas with
// thousands points, German dates; and the same prices as UTF-8 with commas and ISO dates.
TEST(QuoteImportTest, EveryFormReadsToTheSamePrices) {
    const std::string forms[] = {
        "Datum;WKN;Schlu\xDF" "kurs;W\xE4hrung\r\n31.12.2024;515100;1.335,50;DM\r\n30.06.2025;515100;390,5\r\n"
        "31.12.2025;870747;412,25;USD\r\n",
        "\xEF\xBB\xBF" "Datum,WKN,Schlusskurs,W\xC3\xA4hrung\n2024-12-31,515100,1335.50,DM\n2025-06-30,515100,390.5\n"
        "2025-12-31,870747,412.25,US\n",
        "311224;515100;1335,5\r311225;870747;\"412,25\"\r300625;515100;390,50\r",
    };
    for (const std::string& bytes : forms) {
        const QuoteImport result = ReadQuoteFile(bytes, Securities(), {});
        ASSERT_FALSE(result.Failed()) << result.errorLine << ": " << result.error;
        ASSERT_EQ(result.prices.size(), 3u);
        std::vector<std::string> lines;
        for (const PriceRecord& p : result.prices) lines.push_back(PriceLine(p));
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::string>{"\"300625\",\"515100\",390.5,1,\"I\"\r\n",
                                                   "\"311224\",\"515100\",1335.5,1,\"I\"\r\n",
                                                   "\"311225\",\"870747\",412.25,1.45,\"I\"\r\n"}));
    }
}

// All or nothing: the first line that cannot be taken stops the import with its number.
TEST(QuoteImportTest, ALineThatCannotBeTakenStopsEverything) {
    const std::string good = "Datum;WKN;Kurs\r\n31.12.2024;515100;335,50\r\n";
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"31.12.2024;515100", "erwartet sind Datum, WKN oder ISIN, Kurs und wahlweise die Währung"},
        {"31.12.2024;515100;1;DM;x", "erwartet sind Datum, WKN oder ISIN, Kurs und wahlweise die Währung"},
        {"31.02.2024;515100;335", "kein Datum (TT.MM.JJJJ, JJJJ-MM-TT oder TTMMJJ): 31.02.2024"},
        {"31.12.2024;999999;335", "unbekanntes Wertpapier: 999999"},
        {"31.12.2024;DE000BASF111;335", "unbekanntes Wertpapier: DE000BASF111"},
        {"31.12.2024;515100;0", "Kurs nicht über 0: 0"},
        {"31.12.2024;515100;-3,5", "Kurs nicht über 0: -3,5"},
        {"31.12.2024;515100;abc", "kein Kurs: abc"},
        {"31.12.2024;515100;1e12", "kein Kurs: 1e12"},
        {"31.12.2024;515100;99999999999", "Kurs zu groß: 99999999999"},
        {"31.12.2024;870747;50;EUR", "Währung EUR passt nicht zum Wertpapier (US)"},
    };
    for (const auto& c : cases) {
        const QuoteImport result = ReadQuoteFile(good + c.line + "\r\n30.06.2025;515100;390,5\r\n", Securities(), {});
        EXPECT_EQ(result.errorLine, 3) << c.line;
        EXPECT_EQ(Cp437ToUtf8(result.error), c.error) << c.line;
        EXPECT_TRUE(result.prices.empty()) << c.line;
    }
}

// A price of a day already recorded, in the history or earlier in the file, is skipped and
// counted; a foreign price takes the rate of its day.
TEST(QuoteImportTest, PricesOfADayAlreadyRecordedAreSkipped) {
    PriceHistory history;
    AddToHistory(history, {"311224", "515100", 330, 1, "U"});
    AddToHistory(history, {"010725", "870747", 400, 1.6f, "E"});
    const QuoteImport result = ReadQuoteFile(
        "31.12.2024;515100;335\n30.06.2025;515100;390,5\n30.06.2025;515100;391\n02.07.2025;870747;410\n",
        Securities(), history);
    ASSERT_FALSE(result.Failed());
    ASSERT_EQ(result.prices.size(), 2u);
    EXPECT_EQ(result.prices[1].fxRate, 1.6f);
    EXPECT_EQ(QuoteImportSummary(result), (std::vector<std::string>{"515100 BASF AG: 1 Kurs eingelesen, 2 schon erfasst",
                                                                    "870747 Microsoft Corp.: 1 Kurs eingelesen"}));
    EXPECT_EQ(QuoteImportSummary(ReadQuoteFile("Datum;WKN;Kurs\r\n", Securities(), {})),
              std::vector<std::string>{"Keine Kurse in der Datei."});
}

struct QuoteWriteTest : BookingDepotTest {};

TEST_F(QuoteWriteTest, NewPricesGoBehindTheOldOnes) {
    ASSERT_TRUE(WriteImportedPrices(kTestDepotPath, {{"311224", "515100", 335, 1, "I"}}));
    EXPECT_EQ(DepotFileBytes("kurse.dat"), "\"311224\",\"515100\",335,1,\"I\"\r\n");
    PutDepotFile("kurse.dat", DepotFileBytes("kurse.dat") + "\"010125\",\"515100\",336,1,\"E\"");  // no line end
    ASSERT_TRUE(WriteImportedPrices(kTestDepotPath, {{"300625", "515100", 390.5f, 1, "I"}}));
    EXPECT_EQ(DepotFileBytes("kurse.dat"),
              "\"311224\",\"515100\",335,1,\"I\"\r\n\"010125\",\"515100\",336,1,\"E\"\r\n"
              "\"300625\",\"515100\",390.5,1,\"I\"\r\n");
}

// A quote may name the security by the ISIN the depot keeps in "isin.dat".
TEST_F(QuoteWriteTest, AQuoteFindsItsSecurityByTheIsinOfIsinDat) {
    RegisterTestSecurity("A0RPWH", "iShares Core MSCI World", 4);
    PutDepotFile("isin.dat", "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n");
    const std::vector<QuoteSecurity> securities = QuoteSecurities(kTestDepotPath, {{"A0RPWH", "iShares Core MSCI World"}});
    ASSERT_EQ(securities.size(), 1u);
    EXPECT_EQ(securities[0].isin, "IE00B4L5Y983");
    const QuoteImport result = ReadQuoteFile("31.12.2025;ie00b4l5y983;101,25\r\n", securities, {});
    ASSERT_FALSE(result.Failed()) << result.errorLine << ": " << result.error;
    ASSERT_EQ(result.prices.size(), 1u);
    EXPECT_EQ(PriceLine(result.prices[0]), "\"311225\",\"A0RPWH\",101.25,1,\"I\"\r\n");
}

}  // namespace
}  // namespace vermala
