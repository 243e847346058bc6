// Depot records written here match hand-made files byte for byte; files written elsewhere
// read back to the right values; missing and short files raise their code once.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "entry/open_depot.h"
#include "platform/dos_fs_faults.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "shell/settings_file.h"
#include "support/depot_fixture.h"

namespace vermala {

namespace {

const std::string kStammDat =
    "3,\"1234\",\"M\x81ller\",\"Hans\",\"Hauptstr. 5\",\"80331 M\x81nchen\",\"Sparkasse\",\"123456789\","
    "7.5,1.5,.5,0,4,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n";

void SetMasterData() {
    app.securityCount = 3;
    app.depotNumber = "1234";
    app.ownerName = "Müller"_cp;
    app.ownerFirstName = "Hans";
    app.street = "Hauptstr. 5";
    app.postcodeTown = "80331 München"_cp;
    app.bank = "Sparkasse";
    app.accountNumber = "123456789";
    app.interestRate = 7.5f;
    app.feeRateShares = 1.5f;
    app.feeRateBonds = 0.5f;
    app.feeRateDtb = 0;
    app.standardFeeKind = 4;
}

using MasterDataTest = DepotTest;

TEST_F(MasterDataTest, WrittenStammDatMatchesTheHandMadeFile) {
    SetMasterData();
    WriteMasterData();
    EXPECT_EQ(DepotFileBytes("stamm.dat"), kStammDat);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(MasterDataTest, UpperCaseStammDatFromElsewhereFillsEveryField) {
    PutDepotFile("STAMM.DAT",
                 "2,\"77A\",\"Ober\",\"Eva\",\"Weg 1\",\"1000 Berlin\",\"Bank\",\"99\",6.5E+00,.75,1.25D0,0,1,"
                 "\"C:\\AAADEPOT\\D77AXXXX\\\"\n");
    ReadMasterData();
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.securityCount, 2.0f);
    EXPECT_EQ(app.depotNumber, "77A");
    EXPECT_EQ(app.ownerName, "Ober");
    EXPECT_EQ(app.ownerFirstName, "Eva");
    EXPECT_EQ(app.street, "Weg 1");
    EXPECT_EQ(app.postcodeTown, "1000 Berlin");
    EXPECT_EQ(app.bank, "Bank");
    EXPECT_EQ(app.accountNumber, "99");
    EXPECT_EQ(app.interestRate, 6.5f);
    EXPECT_EQ(app.feeRateShares, 0.75f);
    EXPECT_EQ(app.feeRateBonds, 1.25f);
    EXPECT_EQ(app.feeRateDtb, 0.0f);
    EXPECT_EQ(app.standardFeeKind, 1.0f);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D77AXXXX\\");
}

TEST_F(MasterDataTest, WrittenAndReadBackGivesTheSameFields) {
    SetMasterData();
    WriteMasterData();
    const AppState written = app;
    ResetAppState();
    app.depotPath = written.depotPath;
    ReadMasterData();
    EXPECT_EQ(app.ownerName, written.ownerName);
    EXPECT_EQ(app.postcodeTown, written.postcodeTown);
    EXPECT_EQ(app.feeRateBonds, written.feeRateBonds);
    EXPECT_EQ(app.standardFeeKind, written.standardFeeKind);
}

TEST_F(MasterDataTest, ThirteenItemsFillThirteenFieldsAndRaise62Once) {
    PutDepotFile("stamm.dat", kStammDat.substr(0, kStammDat.rfind(',')) + "\r\n");
    ReadMasterData();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 62);
    EXPECT_EQ(app.securityCount, 3.0f);
    EXPECT_EQ(app.ownerName, "Müller"_cp);
    EXPECT_EQ(app.standardFeeKind, 4.0f);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
}

TEST_F(MasterDataTest, AFailedReadRaisesItsOwnCodeOnceNotTheShortFileOne) {
    PutDepotFile("stamm.dat", kStammDat);
    app.ownerName = "bleibt";
    SetDosFault({DosSysCall::Read, 1, EIO});
    ReadMasterData();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 57);
    EXPECT_EQ(app.ownerName, "bleibt");
}

TEST_F(MasterDataTest, MissingFileOrFolderRaisesItsCodeOnceAndChangesNothing) {
    app.ownerName = "bleibt";
    ReadMasterData();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 53);
    EXPECT_EQ(app.ownerName, "bleibt");

    ResetRaisedErrors();
    app.depotPath = "C:\\AAADEPOT\\DNIXXXXX\\";
    ReadMasterData();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 76);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\DNIXXXXX\\");

    ResetRaisedErrors();
    WriteMasterData();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 76);
}

// ---- Security, transaction and sale records ------------------------------------------------

void SetForeignShare() {
    SecurityRecord& s = app.currentSecurity;
    s.holding = 100;
    s.averageCost = 45.25f;
    s.lastTradeDate = "150394";
    s.lastPrice = 47.1f;
    s.kind = 1;
    s.foreignCurrency = 1;
    s.currency = "US";
    s.fxRate = 1.6234f;
    s.priceFactor = 1;
    s.averageFxRate = 1.59f;
    s.couponRate = 0.8f;
    s.couponDate = "010694";
}

using SecurityRecordTest = DepotTest;

TEST_F(SecurityRecordTest, ForeignShareIsWrittenAsTheHandMadeLineAndReadBack) {
    SetForeignShare();
    WriteSecurityRecord("123456");
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "100,45.25,\"150394\",47.1,1,1,\"US\",1.6234,1,1.59,.8,\"010694\"\r\n");
    app.currentSecurity = SecurityRecord{};
    ReadSecurityRecord("123456");
    EXPECT_EQ(app.currentSecurity.averageCost, 45.25f);
    EXPECT_EQ(app.currentSecurity.currency, "US");
    EXPECT_EQ(app.currentSecurity.averageFxRate, 1.59f);
    EXPECT_EQ(app.currentSecurity.couponDate, "010694");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(SecurityRecordTest, RewriteReplacesTheWholeFile) {
    SetForeignShare();
    WriteSecurityRecord("123456");
    app.currentSecurity.holding = 0;
    app.currentSecurity.averageCost = 0;
    WriteSecurityRecord("123456");
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "0,0,\"150394\",47.1,1,1,\"US\",1.6234,1,1.59,.8,\"010694\"\r\n");
}

TEST_F(SecurityRecordTest, BondFromElsewhereWithExponentsAndLfOnly) {
    PutDepotFile("AK654321.DAT", " 1.5E+04 , 9.85D+01,\"010293\",101.5,2,0,\"DM\",1,1E-02,1,6.75,\"0104\"\n");
    ReadSecurityRecord("654321");
    const SecurityRecord& s = app.currentSecurity;
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(s.holding, 15000.0f);
    EXPECT_EQ(s.averageCost, 98.5f);
    EXPECT_EQ(s.lastTradeDate, "010293");
    EXPECT_EQ(s.kind, 2.0f);
    EXPECT_EQ(s.priceFactor, 0.01f);
    EXPECT_EQ(s.couponRate, 6.75f);
    EXPECT_EQ(s.couponDate, "0104");
}

TEST_F(SecurityRecordTest, DtbNumberWithMinusGivesItsOwnFileName) {
    SetForeignShare();
    WriteSecurityRecord("-12345");
    EXPECT_TRUE(DepotFileThere("AK-12345.dat"));
    EXPECT_EQ(SecurityFileName("UM", "-12345"), "C:\\AAADEPOT\\D1234XXX\\UM-12345.dat");
}

using TransactionRecordTest = DepotTest;

TEST_F(TransactionRecordTest, OpeningLineOfANewBondMatchesTheHandMadeLine) {
    app.currentSecurity.couponRate = 6.5f;
    app.currentTransaction.date = "150394";
    ClearTransactionFields();
    app.currentSecurity.kind = 2;
    app.currentSecurity.currency = "DM";
    app.currentSecurity.fxRate = 1;
    app.currentSecurity.priceFactor = 0.01f;
    WriteTransactionRecord("654321");
    EXPECT_EQ(DepotFileBytes("UM654321.dat"), "\"150394\",\" \",0,0,0,0,0,0,2,0,\"DM\",1,.01\r\n");
}

TEST_F(TransactionRecordTest, AppendsOneLinePerBookingAndReadingLeavesTheLastHolding) {
    SetForeignShare();
    app.currentTransaction = TransactionRecord{"150394", " ", 0, 0, 0, 0};
    app.currentSecurity.holding = 0;
    app.currentSecurity.averageCost = 0;
    WriteTransactionRecord("123456");
    app.currentTransaction = TransactionRecord{"160394", "K", 100, 45, 25, 4525};
    app.currentSecurity.holding = 100;
    app.currentSecurity.averageCost = 45.25f;
    WriteTransactionRecord("123456");
    app.currentTransaction = TransactionRecord{"200694", "V", 40, 52.5f, 21, 2079};
    app.currentSecurity.holding = 60;
    WriteTransactionRecord("123456");
    EXPECT_EQ(DepotFileBytes("UM123456.dat"),
              "\"150394\",\" \",0,0,0,0,0,0,1,1,\"US\",1.6234,1\r\n"
              "\"160394\",\"K\",100,45,25,4525,100,45.25,1,1,\"US\",1.6234,1\r\n"
              "\"200694\",\"V\",40,52.5,21,2079,60,45.25,1,1,\"US\",1.6234,1\r\n");

    ResetAppState();
    app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
    DepotReader file;
    OpenReader(SecurityFileName("UM", "123456"), file);
    int lines = 0;
    while (!ReaderAtEnd(file)) {
        ReadTransactionRecord(file);
        ++lines;
    }
    CloseReader(file);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.currentTransaction.entryType, "V");
    EXPECT_EQ(app.currentTransaction.price, 52.5f);
    EXPECT_EQ(app.currentSecurity.holding, 60.0f);
    EXPECT_EQ(app.currentSecurity.averageCost, 45.25f);
    EXPECT_EQ(app.currentSecurity.currency, "US");
    EXPECT_EQ(app.currentSecurity.fxRate, 1.6234f);
}

TEST_F(TransactionRecordTest, AppendToAMissingFolderRaises76AndCreatesNothing) {
    app.depotPath = "C:\\AAADEPOT\\DNIXXXXX\\";
    WriteTransactionRecord("123456");
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 76);
}

TEST_F(TransactionRecordTest, ClearTransactionFieldsKeepsDatesCouponAndMasterData) {
    SetMasterData();
    SetForeignShare();
    app.currentTransaction = TransactionRecord{"160394", "K", 100, 45, 25, 4525};
    app.previousAverageCost = 3;
    app.soldAverageCost = 4;
    ClearTransactionFields();
    const SecurityRecord& s = app.currentSecurity;
    const TransactionRecord& t = app.currentTransaction;
    EXPECT_EQ(s.holding + s.averageCost + s.lastPrice + s.kind + s.foreignCurrency + s.fxRate + s.priceFactor +
                  s.averageFxRate,
              0.0f);
    EXPECT_EQ(t.quantity + t.price + t.fee + t.amount + app.previousAverageCost + app.soldAverageCost, 0.0f);
    EXPECT_EQ(s.currency, "  ");
    EXPECT_EQ(t.entryType, " ");
    EXPECT_EQ(t.date, "160394");
    EXPECT_EQ(s.lastTradeDate, "150394");
    EXPECT_EQ(s.couponRate, 0.8f);
    EXPECT_EQ(s.couponDate, "010694");
    EXPECT_EQ(app.interestRate, 7.5f);
    EXPECT_EQ(app.feeRateShares, 1.5f);
    EXPECT_EQ(app.ownerName, "Müller"_cp);
}

using SaleRecordTest = DepotTest;

TEST_F(SaleRecordTest, SaleLineMatchesTheHandMadeLineWithCostInSinglePrecision) {
    SetForeignShare();
    app.currentTransaction = TransactionRecord{"200694", "V", 50, 52.5f, 21, 2600.25f};
    app.currentSecurity.fxRate = 1.6f;
    app.previousAverageCost = 45.25f;
    AppendSaleRecord("123456", 2600.25f, 52.5f, -10.5f, 12.34f, -11.2f, 95);
    // cost = 50 x 45.25 x 1 x 1.59 = 3597.375, gain = 2600.25 - 3597.375
    EXPECT_EQ(DepotFileBytes("ER123456.dat"),
              "\"200694\",\"V\",50,52.5,2600.25,3597.375,-997.125,-10.5,12.34,-11.2,95,1,1,\"US\",1.6,1\r\n");

    DepotReader file;
    OpenReader(SecurityFileName("ER", "123456"), file);
    SaleRecord sale;
    ReadSaleRecord(file, sale);
    CloseReader(file);
    EXPECT_EQ(sale.marker, "V");
    EXPECT_EQ(sale.cost, 3597.375f);
    EXPECT_EQ(sale.gain, -997.125f);
    EXPECT_EQ(sale.days, 95.0f);
    EXPECT_EQ(sale.currency, "US");
    EXPECT_EQ(sale.priceFactor, 1.0f);
}

TEST_F(SaleRecordTest, CostBeyondSinglePrecisionRaises6AndAppendsNothing) {
    SetForeignShare();
    app.currentTransaction.quantity = 1e30f;
    app.previousAverageCost = 1e30f;
    AppendSaleRecord("123456", 1, 1, 0, 0, 0, 1);
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 6);
    EXPECT_FALSE(DepotFileThere("ER123456.dat"));
}

using ListAndIncomeTest = DepotTest;

TEST_F(ListAndIncomeTest, SecurityListEntriesAndIncomeLinesAreAppended) {
    AppendSecurityListEntry("654321", "Daimler, Benz");
    AppendSecurityListEntry("123456", "BASF");
    EXPECT_EQ(DepotFileBytes("aktienli.dat"), "\"654321\",\"Daimler, Benz\"\r\n\"123456\",\"BASF\"\r\n");

    IncomeRecord income{"150594", "D", 100, "BASF", "123456", 10, 4.29f, 2.5f, 0.19f, 0, 7.31f, 0, "DM", 1, 1};
    AppendIncomeRecord(income);
    EXPECT_EQ(DepotFileBytes("ertrag.dat"), "\"150594\",\"D\",100,\"BASF\",\"123456\",10,4.29,2.5,.19,0,7.31,0,\"DM\",1,1\r\n");
    DepotReader file;
    OpenReader(DepotFileName("ertrag.dat"), file);
    IncomeRecord back;
    ReadIncomeRecord(file, back);
    EXPECT_TRUE(ReaderAtEnd(file));
    CloseReader(file);
    EXPECT_EQ(back.securityName, "BASF");
    EXPECT_EQ(back.solidaritySurcharge, 0.19f);
    EXPECT_EQ(back.accountCredit, 7.31f);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// ---- Settings file --------------------------------------------------------------------

// ---- The readers: one rule for a damaged line in every record file ----

// A line's items with the number item `at` replaced, its last two left off, or cut after three.
std::string Damaged(const std::string& line, const std::string& kind, std::size_t at) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(line.substr(start, comma - start));
    items.push_back(line.substr(start));
    if (kind == "two items short") items.resize(items.size() - 2);
    if (kind == "letters in a number") items[at] = "4x";
    if (kind == "a text where a number belongs") items[at] = "\"40\"";
    if (kind == "a number beyond every amount") items[at] = "1E+38";
    if (kind == "cut off at the file's end") items.resize(3);
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
    return joined;
}

struct RecordFile {
    const char* name;
    std::vector<std::string> before;  // whole lines ahead of the damaged one (the opening line first)
    std::string line;                 // the line that gets damaged, and follows it once more whole
    std::size_t numberItem;           // a number item of it
    std::function<int(bool& whole)> given;  // how many records the file's reader gives
};

TEST_F(ListAndIncomeTest, EveryReaderEndsAtADamagedLineAndNamesItsFileAndLine) {
    const std::string booking = R"("020195","K",40,100,40,4040,40,101,1,0,"DM",1,1)";
    const std::string sale = R"("020295","V",10,110,1100,1010,90,1,2,3,30,1,0,"DM",1,1)";
    const std::string income = R"("010695","D",40,"Muster AG","100100",1.5,0,15,1.1,0,43.9,0,"DM",1,1)";
    const RecordFile files[] = {
        {"UM100100.dat", {R"("010195"," ",0,0,0,0,0,0,1,0,"DM",1,1)", booking}, booking, 2,
         [](bool& whole) {
             int n = 0;
             whole = ForEachTransactionLine("100100", [&n](const TransactionRecord& t, const SecurityRecord& s, int at) {
                 EXPECT_EQ(at, n++);
                 if (at == 1) EXPECT_TRUE(t.quantity == 40 && s.holding == 40);
             });
             return n;
         }},
        {"ER100100.dat", {R"("010195","V",0,0,0,0,0,0,0,0,0,1,0,"DM",1,1)", sale}, sale, 2,
         [](bool& whole) {
             int n = 0;
             whole = ForEachSaleLine("100100", [&n](const SaleRecord&, int at) { EXPECT_EQ(at, n++); });
             return n;
         }},
        {"ertrag.dat", {income}, income, 2,
         [](bool& whole) {
             int n = 0;
             whole = ForEachIncomeRecord([&n](IncomeRecord& i) { n += i.quantity == 40 ? 1 : 100; });
             return n;
         }},
        {"AK100100.dat", {}, R"(40,101,"020195",110,1,0,"DM",1,1,1,0,"")", 1,
         [](bool& whole) {
             SecurityRecord r;
             r.couponDate = "kept";
             whole = ReadSecurityFile("100100", r);
             return whole ? 1 : r.couponDate == "kept" ? 0 : 100;
         }},
    };
    struct Damage {
        const char* kind;
        int code;
        bool lineAfter;  // a whole line follows the damaged one
        int namedLine;   // 0: the damaged line, 1: the next one, where the short record ran on
    };
    const Damage damages[] = {
        {"letters in a number", 5, true, 0},          {"a text where a number belongs", 5, true, 0},
        {"a number beyond every amount", 6, true, 0}, {"two items short", 5, true, 1},
        {"cut off at the file's end", 62, false, 0},
    };
    for (const RecordFile& file : files) {
        for (const Damage& damage : damages) {
            const bool single = file.before.empty();  // "AK" holds one record: nothing follows it
            if (single && damage.lineAfter && damage.namedLine == 1) continue;
            std::vector<std::string> lines = file.before;
            lines.push_back(Damaged(file.line, damage.kind, file.numberItem));
            if (damage.lineAfter && !single) lines.push_back(file.line);
            std::string bytes;
            for (const std::string& line : lines) bytes += line + "\r\n";
            if (!damage.lineAfter) bytes.resize(bytes.size() - 2);
            PutDepotFile(file.name, bytes);
            ResetRaisedErrors();
            ClearReadFailure();
            bool whole = true;
            EXPECT_EQ(file.given(whole), static_cast<int>(file.before.size())) << file.name << ": " << damage.kind;
            EXPECT_FALSE(whole) << file.name << ": " << damage.kind;
            EXPECT_EQ(RaisedErrorCount(), 1) << file.name << ": " << damage.kind;
            EXPECT_EQ(LastReadFailure().code, damage.code) << file.name << ": " << damage.kind;
            EXPECT_EQ(LastReadFailure().dosPath, std::string(kTestDepotPath) + file.name) << damage.kind;
            const int damagedLine = static_cast<int>(file.before.size()) + 1;
            EXPECT_EQ(LastReadFailure().line, damagedLine + damage.namedLine) << file.name << ": " << damage.kind;
        }
        // Whole, the same file gives every record.
        std::string bytes;
        for (const std::string& line : file.before) bytes += line + "\r\n";
        PutDepotFile(file.name, bytes + file.line + "\r\n");
        bool whole = false;
        EXPECT_EQ(file.given(whole), static_cast<int>(file.before.size()) + 1) << file.name;
        EXPECT_TRUE(whole) << file.name;
    }
    // A file that is not there gives nothing, once told.
    ResetRaisedErrors();
    std::filesystem::remove(DepotHostPath("UM100100.dat"));
    bool whole = true;
    EXPECT_EQ(files[0].given(whole), 0);
    EXPECT_FALSE(whole);
    EXPECT_EQ(RaisedErrorCount(), 1);
}

using SettingsFileTest = DepotTest;

TEST_F(SettingsFileTest, ElevenItemsComeBackUnchangedIncludingTheReservedOnes) {
    const std::string bytes =
        "\"C:\\AAADEPOT\\D1234XXX\\\",17,1,\"AAADEPOT\",\"C:\\\",14,1,1,0,-2.5,\"frei\"\r\n";
    WriteDriveFile("STARTFIL.DAT", bytes);
    ReadSettingsFile();
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(app.reservedNumber2, 17.0f);
    EXPECT_EQ(app.autostartFlag, 1.0f);
    EXPECT_EQ(app.depotsDirectory, "AAADEPOT");
    EXPECT_EQ(app.standardDrive, "C:\\");
    EXPECT_EQ(app.foregroundColour, 14.0f);
    EXPECT_EQ(app.backgroundColour, 1.0f);
    EXPECT_EQ(app.soundOn, 1.0f);
    EXPECT_EQ(app.colourMode, 0.0f);
    EXPECT_EQ(app.reservedNumber10, -2.5f);
    EXPECT_EQ(app.reservedText11, "frei");
    WriteSettingsFile();
    EXPECT_EQ(ReadDriveFile("STARTFIL.DAT"), bytes);
}

TEST_F(SettingsFileTest, MissingFileRaises53OnceAndIsThenWrittenComplete) {
    ResetAppState();
    ReadSettingsFile();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 53);
    WriteSettingsFile();
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"\",0,0,\"\",\"\",0,0,0,0,0,\"\"\r\n");
}

TEST_F(SettingsFileTest, ShortFileRaises62OnceAndLeavesTheRestEmpty) {
    ResetAppState();
    WriteDriveFile("startfil.dat", "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"C:\\\"\r\n");
    ReadSettingsFile();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 62);
    EXPECT_EQ(app.depotPath, "Kein Autostartpfad");
    EXPECT_EQ(app.standardDrive, "C:\\");
    EXPECT_EQ(app.foregroundColour, 0.0f);
    EXPECT_EQ(app.reservedText11, "");
}

}  // namespace

}  // namespace vermala
