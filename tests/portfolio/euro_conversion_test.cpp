// The demo depot converted to euros: DM amounts divided by 1.95583 to the cent, DM shares'
// prices and averages and foreign securities' rates to single precision, DM bonds' nominals
// with their trades following the holdings, percentages, quantities and dates unchanged.
#include "portfolio/euro_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/run_time_error.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "support/session.h"

namespace vermala {
namespace {

std::vector<DosNewFile> DemoFiles() {
    std::vector<DosNewFile> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VERMALA_SOURCE_DIR) + "/data/demo/D1XXXXXX")) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    return files;
}

const std::string& Bytes(const std::vector<DosNewFile>& files, const std::string& name) {
    static const std::string none;
    for (const DosNewFile& f : files)
        if (f.name == name) return f.bytes;
    return none;
}

struct EuroConversionTest : ::testing::Test {
    void SetUp() override { ResetSession(); }
};

TEST_F(EuroConversionTest, AmountsToTheCentHalvesAwayFromZeroAndPricesToSinglePrecision) {
    EXPECT_FLOAT_EQ(EuroAmount(1000), 511.29f);     // 511.2919...
    EXPECT_FLOAT_EQ(EuroAmount(1.95583f), 1.00f);
    EXPECT_FLOAT_EQ(EuroAmount(0.00977915f), 0.01f);  // 0.005 exactly: half up
    EXPECT_FLOAT_EQ(EuroAmount(-0.00977915f), -0.01f);
    EXPECT_FLOAT_EQ(EuroAmount(10000), 5112.92f);
    EXPECT_FLOAT_EQ(EuroPrice(280.0271f), 143.17558f);
    EXPECT_FLOAT_EQ(EuroPrice(1.42f), 0.72603446f);
    EXPECT_FLOAT_EQ(EuroPrice(1), 0.51129188f);
}

TEST_F(EuroConversionTest, TheDemoDepotConvertsRecordByRecord) {
    std::vector<DosNewFile> dm = DemoFiles();
    dm.push_back({"storno.dat", "undo trail\r\n"});  // the undo history stays behind, with buchhist.dat
    dm.push_back({"isin.dat", "\"515100\",\"DE0005151005\",0\r\n"});
    std::vector<DosNewFile> eur;
    ASSERT_EQ(ConvertDepotFilesToEuro(dm, "\"EUR\",0,0,\"D1DMXXXX\"\r\n", eur), 0);
    EXPECT_EQ(RaisedErrorCount(), 0);
    // All of the depot's own files plus einstell.dat, without the history (buchhist.dat, storno.dat).
    EXPECT_EQ(eur.size(), dm.size() - 1);
    EXPECT_NE(Bytes(dm, "buchhist.dat"), "");
    EXPECT_EQ(Bytes(eur, "buchhist.dat"), "");
    EXPECT_EQ(Bytes(eur, "storno.dat"), "");
    EXPECT_EQ(Bytes(eur, "einstell.dat"), "\"EUR\",0,0,\"D1DMXXXX\"\r\n");
    for (const char* same : {"stamm.dat", "aktienli.dat", "aktienso.dat", "buchung.dat", "isin.dat"})
        EXPECT_EQ(Bytes(eur, same), Bytes(dm, same)) << same;

    // A DM share: average and last price, and the last dividend per share; its trades' amounts.
    EXPECT_EQ(Bytes(dm, "AK515100.dat"), "90,280.0271,\"200995\",345,1,0,\"DM\",1,1,1,13,\"100595\"\r\n");
    EXPECT_EQ(Bytes(eur, "AK515100.dat"), "90,143.1756,\"200995\",176.3957,1,0,\"EU\",1,1,1,6.646794,\"100595\"\r\n");
    // The price history as the records: a DM share's price, a foreign rate; a DM bond's % stays.
    const std::string prices = Bytes(eur, "kurse.dat");
    EXPECT_NE(prices.find("\"290396\",\"515100\",176.3957,1,\"E\"\r\n"), std::string::npos) << prices;
    EXPECT_NE(prices.find("\"290396\",\"452001\",99.5,.7260345,\"E\"\r\n"), std::string::npos) << prices;
    EXPECT_NE(prices.find("\"290396\",\"113492\",102.5,1,\"E\"\r\n"), std::string::npos) << prices;
    // A DM bond: the nominal to the cent, the % figures as they were; the sale is the
    // difference of the converted holdings, in "UM", "ER" and its income in "ertrag.dat".
    EXPECT_EQ(Bytes(eur, "AK113492.dat"), "2556.46,92.9925,\"100196\",102.5,2,0,\"EU\",1,.01,1,6,\"150303\"\r\n");
    EXPECT_EQ(Bytes(eur, "UM113492.dat"),
              "\"150303\",\" \",0,0,0,0,0,0,2,0,\"EU\",1,.01\r\n"
              "\"150394\",\"K\",5112.92,98.5,25.18,5061.41,5112.92,98.9925,2,0,\"EU\",1,.01\r\n"
              "\"150395\",\"D\",5112.92,.06,0,306.78,5112.92,92.9925,2,0,\"EU\",1,.01\r\n"
              "\"100196\",\"V\",2556.46,101.2,12.94,2574.2,2556.46,92.9925,2,0,\"EU\",1,.01\r\n");
    EXPECT_EQ(Bytes(eur, "ER113492.dat"),
              "\"150303\",\"V\",0,0,0,0,0,0,0,0,0,2,0,\"EU\",1,.01\r\n"
              "\"100196\",\"V\",2556.46,101.2,2574.2,2377.32,196.89,4.551859,216.27,-.448141,655,2,0,\"EU\",1,.01\r\n");
    EXPECT_NE(Bytes(eur, "ertrag.dat").find("\"150395\",\"D\",5112.92,\"6% Bundesanleihe 93/03\",\"113492\",.06,0,0,0,0,306.78,0,\"EU\",1,.01\r\n"),
              std::string::npos)
        << Bytes(eur, "ertrag.dat");
    // A dollar bond and a dollar share: only their rates; the contract: its rate, its points stay.
    EXPECT_EQ(Bytes(eur, "AK452001.dat"),
              "5000,95.2601,\"010794\",99.5,2,1,\"US\",.7260345,.01,.7925024,7.25,\"010702\"\r\n");
    EXPECT_EQ(Bytes(eur, "AK965100.dat"), "2,2150,\"150396\",2210,3,0,\"Kt\",.5112919,50,.5112919,0,\"210696\"\r\n");
}

TEST_F(EuroConversionTest, ADamagedFileStopsTheConversionWithItsCode) {
    for (const std::string name : {"UM515100.dat", "ER515100.dat"}) {
        std::vector<DosNewFile> dm = DemoFiles();
        for (DosNewFile& f : dm)
            if (f.name == name) f.bytes += "\"010196\",\"K\",1x,2\r\n";
        std::vector<DosNewFile> eur;
        EXPECT_EQ(ConvertDepotFilesToEuro(dm, "\"EUR\",0,0\r\n", eur), 5) << name;
        EXPECT_TRUE(eur.empty()) << name;
    }
}

TEST(DepotPathPartsTest, ParentAndFolderName) {
    EXPECT_EQ(DepotParentPath("C:\\AAADEPOT\\D1XXXXXX\\"), "C:\\AAADEPOT\\");
    EXPECT_EQ(DepotFolderName("C:\\AAADEPOT\\D1XXXXXX\\"), "D1XXXXXX");
    EXPECT_EQ(DepotParentPath("C:\\D1\\"), "C:\\");
}

}  // namespace
}  // namespace vermala
