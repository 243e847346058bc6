// The command-line modes: arguments, the depot they open, and the one error line on failure.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/depot_fixture.h"
#include "support/test_depot_files.h"

namespace vermala {
namespace {

// Takes the command line from its arguments to its finished output: ParseCommandLine is compared
// with the exact refusal text, and RunCommandLine is run on small depots whose files are written
// byte by byte. Tests on CommandLineRun first lay out a depot with PutDepot, then overwrite or add
// single files, then call Run and read status, out and err. The status is 0 for success, 1 for a
// call that cannot be carried out as given, 2 for a depot or file that is not there, and 3 for
// unusable content.
struct ParseCase {
    std::vector<std::string> args;
    std::string problem;  // empty: accepted
};

TEST(CommandLineParseTest, WrongArgumentsAreNamed) {
    // An option counts as given by being there, not by its value: "--journal --format text" is
    // refused although text is what the journal gives anyway, while "--list aufteilung --format
    // text" passes because a list may have a format. The messages name the lists an option is for,
    // so a new list or option changes several of these texts.
    const ParseCase cases[] = {
        {{"--list", "bestand"}, ""},
        {{"--journal", "--depot", "1"}, ""},
        {{"--list", "ertrag", "--year", "94", "--type", "B", "--format", "csv"}, ""},
        {{"--help"}, ""},
        {{}, "bitte genau eines von --list NAME und --journal angeben"},
        {{"--list", "bestand", "--journal"}, "bitte genau eines von --list NAME und --journal angeben"},
        {{"--lsit", "bestand"}, "unbekanntes Argument: --lsit"},
        {{"--list"}, "zu --list fehlt der Wert"},
        {{"--list", "bilanz"},
         "unbekannte Liste: bilanz (bestand, umsatz, guv, ertrag, liquiditaet, depotwert, aufteilung, rendite, "
         "steuer, entwicklung)"},
        {{"--list", "entwicklung", "--format", "svg", "--date", "311296"}, ""},
        {{"--list", "rendite", "--format", "svg"}, "svg gibt es nur für die Liste entwicklung"},
        {{"--journal", "--depot", "1", "--path", "C:\\X\\"}, "--depot und --path schließen sich aus"},
        {{"--list", "bestand", "--format", "xml"}, "unbekanntes Format: xml (text oder csv)"},
        {{"--list", "guv", "--year", "1994"}, "das Jahr ist zweistellig anzugeben (JJ): 1994"},
        {{"--list", "ertrag", "--type", "X"}, "unbekannte Ertragsart: X (D, B oder A)"},
        // An option the run would not use is refused, not ignored.
        {{"--journal", "--format", "csv"}, "--format gilt nicht für --journal"},
        {{"--journal", "--format", "text"}, "--format gilt nicht für --journal"},
        {{"--journal", "--year", "95"}, "--year gilt nicht für --journal"},
        {{"--list", "bestand", "--year", "94"}, "--year gilt nicht für die Liste bestand (nur für guv, ertrag, steuer)"},
        {{"--list", "umsatz", "--type", "D"}, "--type gilt nicht für die Liste umsatz (nur für ertrag)"},
        {{"--list", "guv", "--type", "A"}, "--type gilt nicht für die Liste guv (nur für ertrag)"},
        {{"--list", "aufteilung", "--format", "csv"}, "die Liste aufteilung gibt es nur als Text"},
        {{"--list", "aufteilung", "--format", "text"}, ""},
        {{"--list", "guv", "--year", "95", "--depot", "1"}, ""},
        {{"--import-kurse", "kurse.csv", "--depot", "1"}, ""},
        {{"--import-kurse", "kurse.csv", "--list", "bestand"}, "--import-kurse steht für sich, ohne --list und --journal"},
        {{"--import-kurse", "kurse.csv", "--format", "csv"}, "--format gilt nicht für --import-kurse"},
        {{"--import-kurse", "k.csv", "--depot", "1", "--path", "C:\\X\\"}, "--depot und --path schließen sich aus"},
    };
    for (const ParseCase& c : cases) {
        // Each case starts with untouched options, so one set by the case before cannot cause or
        // hide a conflict such as --depot with --path.
        CommandLineOptions options;
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        EXPECT_EQ(ParseCommandLine(c.args, options), c.problem) << "arguments: " << joined;
    }
}

// Each Run replaces status, out and err, so checks on them belong directly behind the run they are
// about.
struct CommandLineRun : DepotTest {
    int status = -1;
    std::string out, err;
    // Passes the arguments on unchanged, so a test names the depot itself or leaves it out on
    // purpose. Both captures have to be fetched before the next Run can start new ones.
    void Run(const std::vector<std::string>& args) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        status = RunCommandLine(args);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }
    // Writes a depot of one security with the given bytes as its bookings, so a test can place
    // damage in a chosen line. No "AK" or "ER" file is written; tests of lists that need them add
    // their own.
    void PutDepot(const std::string& um) {
        // The path recorded here is not the folder the file lies in. Runs have to go by the folder
        // they were opened with, as the paths in the error lines below show.
        PutDepotFile("stamm.dat",
                     "1,\"1234\",\"Muster\",\"Max\",\"\",\"\",\"\",\"\",5,1,.5,0,0,\"C:\\ANDERS\\D1234XXX\\\"\r\n");
        PutDepotFile("aktienli.dat", "\"123456\",\"Muster AG\"\r\n");
        PutDepotFile("aktienso.dat", "\"123456\",\"Muster AG\"\r\n");
        PutDepotFile("ertrag.dat", "");
        PutDepotFile("UM123456.dat", um);
    }
};

// A WKN with letters through the command line: sorted after the digits, its files found by
// their names in capitals, its commodity quoted so that hledger takes it.
TEST_F(CommandLineRun, AWknWithLettersIsListedAfterTheDigitsAndKeptByTheJournal) {
    WriteDriveFile("startfil.dat", "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"C:\\\",7,0,0,0,0,\"\"\r\n");
    PutDepotFile("stamm.dat",
                 "2,\"1234\",\"Muster\",\"Max\",\"\",\"\",\"\",\"\",5,1,.5,0,0,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    // The letters stand first in the file, so the order checked below must come from sorting. The
    // sorted copy is left empty and cannot supply it.
    PutDepotFile("aktienli.dat", "\"A0RPWH\",\"iShares Core MSCI World\"\r\n\"840400\",\"Allianz\"\r\n");
    PutDepotFile("aktienso.dat", "");
    PutDepotFile("ertrag.dat", "");
    const std::string opening = "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
    // 40 pieces at 25 with a fee of 10 cost 1010, which makes the average price 1010 / 40 = 25.25,
    // the figure the list shows.
    PutDepotFile("UMA0RPWH.dat", opening + "\"150126\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    PutDepotFile("ERA0RPWH.dat", "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    PutDepotFile("AKA0RPWH.dat", "40,25.25,\"150126\",25,1,0,\"DM\",1,1,1,0,\"010126\"\r\n");
    PutDepotFile("UM840400.dat", opening + "\"020126\",\"K\",10,250,25,2525,10,252.5,1,0,\"DM\",1,1\r\n");
    PutDepotFile("ER840400.dat", "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    PutDepotFile("AK840400.dat", "10,252.5,\"020126\",250,1,0,\"DM\",1,1,1,0,\"010126\"\r\n");
    // One of the two securities has an ISIN, so the list must show both a filled last column and
    // an empty one.
    PutDepotFile("isin.dat", "\"A0RPWH\",\"IE00B4L5Y983\",0\r\n");
    Run({"--list", "bestand", "--format", "csv", "--depot", "1234"});
    EXPECT_EQ(status, 0) << err;
    // The line breaks on both sides make this match a whole row, with nothing before the WKN and
    // nothing after the empty ISIN.
    const std::size_t allianz = out.find("\n840400,Allianz,10.00,DM,252.50,020126,\n");
    const std::size_t world = out.find("\nA0RPWH,iShares Core MSCI World,40.00,DM,25.25,150126,IE00B4L5Y983\n");
    EXPECT_NE(allianz, std::string::npos) << out;
    EXPECT_NE(world, std::string::npos) << out;
    EXPECT_LT(allianz, world) << out;
    Run({"--journal", "--depot", "1234"});
    EXPECT_EQ(status, 0) << err;
    // "@@" gives hledger the cost of the whole posting, fee included, and not the price of one
    // piece.
    EXPECT_NE(out.find("    Depot:A0RPWH                        40 \"A0RPWH\" @@ 1010.00 DM"), std::string::npos) << out;
    // The checks above have already run at this point; without hledger the test ends as skipped
    // rather than passed.
    if (std::system("hledger --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    const std::string journal = DrivePath("wkn.journal").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before hledger opens it.
    std::ofstream(journal, std::ios::binary) << out;
    // With --strict hledger also demands that accounts and commodities are declared, and
    // ordereddates that the entries stand in date order, so the journal has to keep all of this.
    EXPECT_EQ(std::system(("hledger -f '" + journal + "' check --strict ordereddates >/dev/null 2>&1").c_str()), 0) << out;
}

// Without --depot or --path the auto-start depot counts: a settings file that is there but
// damaged is named with its line (status 3), a missing one means there is no auto-start (1).
TEST_F(CommandLineRun, ADamagedSettingsFileIsNamedAndAMissingOneMeansNoAutoStart) {
    // The first line breaks off after four items. The second has a letter where a number belongs,
    // and its good auto-start path must not be used despite that. The null pointer stands for no
    // file at all.
    const struct {
        const char* bytes;
        int status;
        const char* says;
    } cases[] = {
        {"\"Kein Autostartpfad\",0,0,\"AAADEPOT\"\r\n", 3, "startfil.dat, Zeile 1: fehlerhafter oder fehlender Eintrag"},
        {"\"C:\\AAADEPOT\\D1234XXX\\\",1,x,\"AAADEPOT\",\"C:\\\",7,0,0,0,0,\"\"\r\n", 3, "startfil.dat, Zeile 1"},
        {nullptr, 1, "kein Depot angegeben (--depot oder --path) und kein Autostartdepot eingerichtet"},
    };
    for (const auto& c : cases) {
        // Takes away the file of the round before; otherwise the last case would still find the
        // damaged one. Removing a file that is not there is no error.
        std::filesystem::remove(DrivePath("startfil.dat"));
        if (c.bytes) WriteDriveFile("startfil.dat", c.bytes);
        Run({"--list", "bestand"});
        // A null pointer must not be streamed as text, hence the replacement for the case without
        // a file.
        EXPECT_EQ(status, c.status) << (c.bytes ? c.bytes : "no file") << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
}

TEST_F(CommandLineRun, JournalOfADepotByNumberWritesNothingIntoIt) {
    WriteDriveFile("startfil.dat", "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"C:\\\",7,0,0,0,0,\"\"\r\n");
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    // Taken after PutDepot, so that a later time can come from the run alone.
    const auto before = std::filesystem::last_write_time(DepotHostPath("stamm.dat"));
    Run({"--journal", "--depot", "1234"});
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    // 40 pieces at 25 and the fee of 10 give the 1010.00.
    EXPECT_NE(out.find("Depot:123456                        40 \"123456\" @@ 1010.00 DM"), std::string::npos) << out;
    EXPECT_EQ(std::filesystem::last_write_time(DepotHostPath("stamm.dat")), before);
    // The journal goes to standard output; a printer file here would mean it had gone through the
    // printing of the menus.
    EXPECT_FALSE(std::filesystem::exists(DrivePath("LPT1.PRN")));
}

TEST_F(CommandLineRun, FailuresGiveOneGermanLineAndTheirStatus) {
    // The damage is the "25x" in the second line, behind a good opening line, so the line number
    // must be counted and cannot simply be 1.
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",40,25x,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    Run({"--journal", "--path", "C:\\AAADEPOT\\D1234XXX"});
    EXPECT_EQ(status, 3);
    EXPECT_EQ(err, "vermala: Datei C:\\AAADEPOT\\D1234XXX\\UM123456.dat, Zeile 2: fehlerhafter oder fehlender "
                   "Eintrag (Fehlercode 5)\n");

    // There is no settings file here, yet a number still leads to a folder under C:\AAADEPOT:
    // "D777" filled up with X to eight characters.
    Run({"--journal", "--depot", "777"});
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "vermala: Depot nicht auffindbar: C:\\AAADEPOT\\D777XXXX\\\n");

    Run({"--journal"});  // no settings file, so no auto-start depot
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "vermala: kein Depot angegeben (--depot oder --path) und kein Autostartdepot eingerichtet\n");

    Run({"--liste", "bestand"});
    EXPECT_EQ(status, 1);
    // A refusal by ParseCommandLine gets the pointer to --help added in brackets. The missing
    // depot above also ends with 1 but has no such addition, since the arguments themselves were
    // acceptable.
    EXPECT_EQ(err, "vermala: unbekanntes Argument: --liste (vermala --help zeigt alle Aufrufe)\n");
    EXPECT_EQ(out, "");

    // The depot named here exists, so the status comes from the option: arguments are refused
    // before a list is begun.
    Run({"--list", "bestand", "--year", "94", "--path", "C:\\AAADEPOT\\D1234XXX"});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "vermala: --year gilt nicht für die Liste bestand (nur für guv, ertrag, steuer) (vermala --help zeigt alle "
                   "Aufrufe)\n");
    EXPECT_EQ(out, "");
}

TEST_F(CommandLineRun, ADamagedFileEndsTheListAfterTheSecuritiesBeforeIt) {
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    // In WPK order the damaged 234567 stands between the other two, while the file has another
    // order. That way the test tells a list that goes by the sorted order from one that goes by
    // the file.
    PutDepotFile("aktienli.dat", "\"345678\",\"Dritte AG\"\r\n\"123456\",\"Muster AG\"\r\n\"234567\",\"Zweite AG\"\r\n");
    PutDepotFile("UM234567.dat", "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",4x,25\r\n");
    // Has to follow PutDepot, which writes a count of 1; with that count the list would not cover
    // all three securities.
    WriteTestMasterData({.securityCount = 3, .depotPath = "C:\\X\\"});
    // This file is in order, so 345678 can be missing from the output for one reason: the list
    // ended at the security before it.
    PutDepotFile("UM345678.dat", "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    for (const std::string format : {"text", "csv"}) {
        Run({"--list", "umsatz", "--path", "C:\\AAADEPOT\\D1234XXX", "--format", format});
        EXPECT_EQ(status, 3) << format << out;
        EXPECT_NE(err.find("UM234567.dat, Zeile 2"), std::string::npos) << err;
        EXPECT_NE(out.find("123456"), std::string::npos) << format << out;
        // Not even the number of the damaged security may go out, neither in a heading of the text
        // nor in a row of the CSV.
        EXPECT_EQ(out.find("234567"), std::string::npos) << format << out;
        EXPECT_EQ(out.find("345678"), std::string::npos) << format << out;
    }
}

// The income list goes out as it is read: a damaged line behind good ones takes the whole
// list back out, text and CSV alike, as a list built whole never went out.
TEST_F(CommandLineRun, ADamagedIncomeLineLeavesNoPartOfTheIncomeList) {
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    // The first line is complete and could be listed; the second has a letter in its number and
    // then breaks off.
    PutDepotFile("ertrag.dat", "\"010694\",\"D\",200,\"Muster AG\",\"123456\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n"
                               "\"010695\",\"D\",2x0,\"Muster AG\"\r\n");
    for (const std::string format : {"text", "csv"}) {
        Run({"--list", "ertrag", "--path", "C:\\AAADEPOT\\D1234XXX", "--format", format});
        EXPECT_EQ(status, 3) << format << out;
        EXPECT_NE(err.find("ertrag.dat, Zeile 2"), std::string::npos) << err;
        // This differs from umsatz above, where the securities before the damage stay in the
        // output. Here even the CSV header must be missing.
        EXPECT_EQ(out, "") << format;
    }
}

// The sorted copy on disk is stale (a new security not in it yet, an old one gone): every
// list and the journal go by "aktienli.dat" and the count, as the menus after their rebuild.
TEST_F(CommandLineRun, ListsAndJournalAreCurrentWithoutWritingTheSortedCopy) {
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    // Raises the count from the 1 of PutDepot to 2, so it has to come after it; the new security
    // is the second line of "aktienli.dat".
    WriteTestMasterData({.securityCount = 2, .depotPath = "C:\\X\\"});
    PutDepotFile("aktienli.dat", "\"123456\",\"Muster AG\"\r\n\"100001\",\"Neue AG\"\r\n");
    const std::string stale = "\"123456\",\"Muster AG\"\r\n\"999000\",\"Alte AG\"\r\n";
    // The number of lines fits the count, so a stale copy cannot be told by its length, just by
    // what it holds.
    PutDepotFile("aktienso.dat", stale);
    PutDepotFile("AK100001.dat", "5,30,\"200394\",30,1,0,\"DM\",1,1,1,0,\"\"\r\n");
    PutDepotFile("UM100001.dat",
                 "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"200394\",\"K\",5,30,0,150,5,30,1,0,\"DM\",1,1\r\n");
    PutDepotFile("AK123456.dat", "40,25.25,\"150394\",25,1,0,\"DM\",1,1,1,0,\"\"\r\n");
    for (const std::string wpk : {"100001", "123456"})
        PutDepotFile("ER" + wpk + ".dat", "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    const std::string path = "C:\\AAADEPOT\\D1234XXX";
    for (const std::string list : {"bestand", "umsatz", "guv", "depotwert"}) {
        Run({"--list", list, "--path", path});
        EXPECT_EQ(status, 0) << list << err;
        EXPECT_NE(out.find("Neue AG"), std::string::npos) << list << out;
        // 100001 comes before 123456, though "aktienli.dat" has them the other way round: the
        // order must be made in the run itself.
        EXPECT_LT(out.find("Neue AG"), out.find("Muster AG")) << list << ": in WPK order\n" << out;
        EXPECT_EQ(out.find("Alte AG"), std::string::npos) << list << out;
    }
    Run({"--journal", "--path", path});
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("Kauf Neue AG"), std::string::npos) << out;
    EXPECT_NE(out.find("Kauf Muster AG"), std::string::npos) << out;
    // Same bytes as before: the runs sort for themselves and leave the copy on the disk as it was.
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), stale);
}

// A damaged "aktienli.dat": every list and the journal end with its file and line, list no
// security (those after the damage would be missing), and write nothing; a CSV has gone out
// as far as its header, as a list read before the failure.
TEST_F(CommandLineRun, ADamagedSecuritiesListEndsEveryRunNamingItsLine) {
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    WriteTestMasterData({.securityCount = 2, .depotPath = "C:\\X\\"});
    // The x behind the closing quote damages the second line, while the first stays readable. Its
    // security must not be listed all the same.
    PutDepotFile("aktienli.dat", "\"123456\",\"Muster AG\"\r\n\"100001\"x,\"Neue AG\"\r\n");
    // Kept to show after each run that the sorted copy was not rebuilt from a list that could not
    // be read to its end.
    const std::string sorted = DepotFileBytes("aktienso.dat");
    const std::string path = "C:\\AAADEPOT\\D1234XXX";
    const struct {
        std::vector<std::string> args;
        const char* outStart;  // what went out before the failure
    } runs[] = {
        {{"--list", "bestand"}, ""},
        {{"--list", "umsatz", "--format", "csv"}, "wpk,gattung,datum,"},
        {{"--journal"}, ""},
    };
    for (const auto& run : runs) {
        std::vector<std::string> args = run.args;
        args.insert(args.end(), {"--path", path});
        Run(args);
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(status, 3);
        EXPECT_EQ(err, "vermala: Datei C:\\AAADEPOT\\D1234XXX\\aktienli.dat, Zeile 2: fehlerhafter oder fehlender "
                       "Eintrag (Fehlercode 5)\n");
        // Compares as many characters as outStart has, so an empty one demands nothing here and
        // the next check decides for those runs.
        EXPECT_EQ(out.substr(0, std::string(run.outStart).size()), run.outStart) << out;
        EXPECT_EQ(out.find("Muster AG"), std::string::npos) << out;
        EXPECT_EQ(DepotFileBytes("aktienso.dat"), sorted);
    }
}

// The one mode that writes: the quotes go into kurse.dat whole, or, with one line that
// cannot be taken, nothing does and the line is named.
TEST_F(CommandLineRun, ImportOfQuotesIsAllOrNothing) {
    PutDepot("\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    PutDepotFile("AK123456.dat", "40,25.25,\"150394\",25,1,0,\"DM\",1,1,1,0,\"\"\r\n");
    WriteDriveFile("kurse.csv", "Datum;WKN;Kurs\r\n31.12.2024;123456;30,5\r\n31.12.2025;123457;31\r\n");
    Run({"--import-kurse", "kurse.csv", "--path", "C:\\AAADEPOT\\D1234XXX"});
    EXPECT_EQ(status, 3);
    EXPECT_EQ(err, "vermala: C:\\kurse.csv, Zeile 3: unbekanntes Wertpapier: 123457; es wurde nichts eingelesen\n");
    // The file was not there before, so even an empty one would show that the refused import had
    // written.
    EXPECT_FALSE(DepotFileThere("kurse.dat"));

    // The same kind of file without a heading is taken too; its first line is then already a
    // quote.
    WriteDriveFile("kurse.csv", "31.12.2024;123456;30,5\r\n31.12.2025;123456;31\r\n");
    Run({"--import-kurse", "kurse.csv", "--path", "C:\\AAADEPOT\\D1234XXX"});
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, "123456 Muster AG: 2 Kurse eingelesen\n");
    // Dates are stored as TTMMJJ and the decimal comma becomes a point: "31.12.2024" and "30,5"
    // turn into "311224" and 30.5.
    EXPECT_EQ(DepotFileBytes("kurse.dat"), "\"311224\",\"123456\",30.5,1,\"I\"\r\n\"311225\",\"123456\",31,1,\"I\"\r\n");
    // The full path reaches the same file as the bare name before. Quotes already stored are
    // counted and reported, not added again, and the run still ends with 0.
    Run({"--import-kurse", "C:\\kurse.csv", "--path", "C:\\AAADEPOT\\D1234XXX"});
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, "123456 Muster AG: 0 Kurse eingelesen, 2 schon erfasst\n");
    // The lists read the depot at those prices.
    Run({"--list", "rendite", "--date", "311224", "--format", "csv", "--path", "C:\\AAADEPOT\\D1234XXX"});
    // 40 pieces at the imported 30.5 are 1220. The price 25 from the "AK" file would give 1000,
    // and the quote of the following year 1240.
    EXPECT_NE(out.find(",1220,"), std::string::npos) << out;

    // A missing quotes file ends with 2, as a missing depot does, and not with the 3 of a file
    // whose content is refused.
    Run({"--import-kurse", "fehlt.csv", "--path", "C:\\AAADEPOT\\D1234XXX"});
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "vermala: Kursdatei C:\\fehlt.csv nicht lesbar (Fehlercode 53)\n");
}

}  // namespace
}  // namespace vermala
