// The command line on depots that hold what no booking writes: amounts of 10^10 and more,
// several damaged files, short records; every list and the journal end with the first
// failure, named with its file, line and code, and its own status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "portfolio/booking_files.h"
#include "shell/command_line.h"
#include "support/depot_fixture.h"
#include "support/test_depot_files.h"

namespace vermala {
namespace {

constexpr const char* kUmOpening = "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
constexpr const char* kPurchase = "\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n";
constexpr const char* kAk = "40,25.25,\"150394\",30,1,0,\"DM\",1,1,1,0,\"\"\r\n";
constexpr const char* kErOpening = "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";

const std::vector<std::string> kEveryRun[] = {
    {"--journal"},         {"--list", "bestand"},     {"--list", "umsatz"},    {"--list", "guv"},
    {"--list", "ertrag"},  {"--list", "liquiditaet"}, {"--list", "depotwert"}, {"--list", "aufteilung"},
    {"--list", "rendite", "--date", "311294"},
};

struct CommandLineFaults : DepotTest {
    int status = -1;
    std::string out, err;
    void Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--path", "C:\\AAADEPOT\\D1234XXX"});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        status = RunCommandLine(args);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }
    // Securities 123456 and 234567, one purchase each.
    static void PutDepot() {
        WriteTestMasterData({.securityCount = 2, .depotPath = "C:\\X\\"});
        PutDepotFile("aktienli.dat", "\"123456\",\"Muster AG\"\r\n\"234567\",\"Zweite AG\"\r\n");
        PutDepotFile("aktienso.dat", "\"123456\",\"Muster AG\"\r\n\"234567\",\"Zweite AG\"\r\n");
        PutDepotFile("ertrag.dat", "\"010694\",\"D\",40,\"Muster AG\",\"123456\",1,22.5,10,.75,0,29.25,0,\"DM\",1,1\r\n");
        for (const char* wpk : {"123456", "234567"}) {
            const std::string w = wpk;
            PutDepotFile("AK" + w + ".dat", kAk);
            PutDepotFile("UM" + w + ".dat", std::string(kUmOpening) + kPurchase);
            PutDepotFile("ER" + w + ".dat", kErOpening);
        }
    }
};

// A hand-edited or foreign file with an amount the program never writes: every reader takes
// it as damage (6) instead of computing with it, so the journal's pfennig arithmetic and the
// lists never see it. Just below the limit everything reads.
TEST_F(CommandLineFaults, AmountsOfTenToTheTenAreADamagedFileForEveryListAndTheJournal) {
    struct Case {
        const char* file;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"UM123456.dat", std::string(kUmOpening) + "\"150394\",\"K\",40,25,10,3E+38,40,25.25,1,0,\"DM\",1,1\r\n", 2},
        {"UM123456.dat", std::string(kUmOpening) + "\"150394\",\"K\",40,25,10,9.2E+16,40,25.25,1,0,\"DM\",1,1\r\n", 2},
        {"UM123456.dat", std::string(kUmOpening) + "\"150394\",\"K\",1E+10,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n", 2},
        {"ertrag.dat", "\"010694\",\"D\",40,\"Muster AG\",\"123456\",1,22.5,10,.75,0,-1E+10,0,\"DM\",1,1\r\n", 1},
        {"AK123456.dat", "10000000000,25.25,\"150394\",30,1,0,\"DM\",1,1,1,0,\"\"\r\n", 1},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& run : kEveryRun) {
            PutDepot();
            PutDepotFile(c.file, c.bytes);
            Run(run);
            const std::string trace = run.back() + " " + c.file + " " + c.bytes;
            if (status == 0) continue;  // a list that does not read that file
            EXPECT_EQ(status, 3) << trace << err;
            EXPECT_EQ(err, "vermala: Datei C:\\AAADEPOT\\D1234XXX\\" + std::string(c.file) + ", Zeile " +
                               std::to_string(c.line) + ": fehlerhafter oder fehlender Eintrag (Fehlercode 6)\n")
                << trace;
        }
        // The journal reads every booking ("AK" it does not need).
        if (std::string(c.file).rfind("AK", 0) == 0) continue;
        PutDepot();
        PutDepotFile(c.file, c.bytes);
        Run({"--journal"});
        EXPECT_EQ(status, 3) << c.bytes;
    }
    PutDepot();
    PutDepotFile("UM123456.dat", std::string(kUmOpening) + "\"150394\",\"K\",40,25,10,9999999000,40,25.25,1,0,\"DM\",1,1\r\n");
    Run({"--journal"});
    EXPECT_EQ(status, 0) << err;
}

// Two damaged files: the run names the first one (file, line, code) and ends with its
// status; a short record is reported on its own line, not on the one after the file's end.
TEST_F(CommandLineFaults, FirstFailureIsNamedWithItsOwnStatusAndFileLine) {
    PutDepot();
    PutDepotFile("AK123456.dat", "40,25.25,\"150394\",30,1\r\n");  // 5 of 12 items
    PutDepotFile("AK234567.dat", "40,2x,\"150394\",30,1,0,\"DM\",1,1,1,0,\"\"\r\n");
    Run({"--list", "bestand"});
    EXPECT_EQ(status, 3);
    EXPECT_EQ(err, "vermala: Datei C:\\AAADEPOT\\D1234XXX\\AK123456.dat, Zeile 1: fehlerhafter oder fehlender "
                   "Eintrag (Fehlercode 62)\n");

    // A bad number that ends its line is on that line.
    PutDepot();
    PutDepotFile("UM123456.dat", std::string(kUmOpening) + "\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1x\r\n");
    Run({"--list", "umsatz"});
    EXPECT_EQ(status, 3);
    EXPECT_NE(err.find("UM123456.dat, Zeile 2: "), std::string::npos) << err;

    // A missing file first: its own status (2), not that of the damaged file after it.
    PutDepot();
    std::filesystem::remove(DepotHostPath("AK123456.dat"));
    Run({"--list", "bestand"});
    EXPECT_EQ(status, 2) << err;
    EXPECT_NE(err.find("AK123456.dat"), std::string::npos) << err;
    EXPECT_NE(err.find("(Fehlercode 53)"), std::string::npos) << err;
}

// A settings file that cannot be read, and a count that is no whole number of securities,
// are named with file and line as every damaged file is, never as a bare code.
TEST_F(CommandLineFaults, ADamagedSettingsFileOrCountIsNamedWithItsFileAndLine) {
    const struct {
        const char* file;
        const char* bytes;
    } cases[] = {
        {"einstell.dat", "\"EURO\",0,0\r\n"},
        {"einstell.dat", "\"EUR\",0,10\r\n"},
        {"stamm.dat", "-2,\"1234\",\"Muster\",\"Max\",\"\",\"\",\"\",\"\",5,1,.5,0,0,\"C:\\X\\\"\r\n"},
    };
    for (const auto& c : cases) {
        PutDepot();
        PutDepotFile(c.file, c.bytes);
        Run({"--list", "bestand"});
        EXPECT_EQ(status, 3) << c.bytes;
        EXPECT_EQ(err, "vermala: Datei C:\\AAADEPOT\\D1234XXX\\" + std::string(c.file) +
                           ", Zeile 1: fehlerhafter oder fehlender Eintrag (Fehlercode 5)\n")
            << c.bytes;
    }
}

// A kill between the "UM" append of a purchase and its "AK" rewrite: every list and the
// journal leave the booking out, as the program does after its next start, say so in one
// line, end with 0 and write nothing. After that start (the files cut back) they show the same.
TEST_F(CommandLineFaults, PendingNoteIsSettledInMemoryAsTheNextStartWould) {
    PutDepot();
    const std::string um = DepotFileBytes("UM123456.dat");
    PutDepotFile("UM123456.dat", um + "\"200494\",\"K\",10,30,3,303,50,26.26,1,0,\"DM\",1,1\r\n");
    PutDepotFile("buchung.dat", "\"123456\",\"K\",\"" + std::to_string(um.size()) + "\",\"\",\"\",\"\",2," +
                                    std::string(kAk));
    const auto files = [] {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(DepotHostPath("")))
            all += e.path().filename().string() + "=" + DepotFileBytes(e.path().filename().string()) + "|";
        return all;
    };
    const std::string before = files();
    std::vector<std::string> shown;
    for (const std::vector<std::string>& run : kEveryRun) {
        Run(run);
        EXPECT_EQ(status, 0) << run.back() << err;
        EXPECT_EQ(err, "vermala: die letzte Buchung wurde nicht beendet; sie fehlt hier, wie nach dem nächsten "
                       "Programmstart\n")
            << run.back();
        EXPECT_EQ(out.find("200494"), std::string::npos) << run.back() << out;
        EXPECT_EQ(out.find("20.04.94"), std::string::npos) << run.back() << out;
        shown.push_back(out);
    }
    EXPECT_EQ(files(), before);

    // The next start takes the booking back on the disk; the runs then show the same.
    app.depotPath = kTestDepotPath;
    app.securityCount = 2;
    ASSERT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), um);
    for (std::size_t i = 0; i < std::size(kEveryRun); ++i) {
        Run(kEveryRun[i]);
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(out, shown[i]) << kEveryRun[i].back();
    }
}

}  // namespace
}  // namespace vermala
