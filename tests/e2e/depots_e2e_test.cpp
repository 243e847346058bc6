// The real program in a real terminal (tmux, 80 x 25): a new user creates depot 1234, opens
// it from the list, fails to open one that does not exist, and makes 1234 the start-up depot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

struct DepotsInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-depots"); }
};

TEST_F(DepotsInTmux, NewDepotIsCreatedOpenedAndOpensItselfAtTheNextStart) {
    Start();

    // Depot -> Neues Depot eröffnen, number 1234, the master data typed in and accepted.
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "5.5", "1", ".5", "2", "3"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;
    const fs::path depot = scratch / "AAADEPOT" / "D1234XXX";
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"),
              "0,\"1234\",\"Muster\",\"Hans\",\"Hauptstr. 1\",\"35037 Marburg\",\"Sparkasse\",\"4711\",5.5,1,.5,0,4,"
              "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"}) {
        ASSERT_TRUE(fs::exists(depot / name)) << name;
        EXPECT_EQ(fs::file_size(depot / name), 0u) << name;
    }

    // Depot -> ...aufrufen: a number without a depot shows its help and keeps 1234 open.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("...aufrufen")) << Screen();
    Send({"a"});
    ASSERT_TRUE(WaitFor("Liste 5")) << Screen();
    EXPECT_NE(Screen().find("│ 1234 "), std::string::npos) << Screen();
    Send({"M-d"});
    Type("9999");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Depot nicht auffindbar")) << Screen();
    Send({"Escape"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();

    // ... and 1234 chosen from the list opens it.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("...aufrufen")) << Screen();
    Send({"a"});
    ASSERT_TRUE(WaitFor("Liste 5")) << Screen();
    Send({"Down", "Enter"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();

    // Depot -> Autostartgenerator: 1234 with its path, confirmed.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Autostartgenerator")) << Screen();
    Send({"u"});
    ASSERT_TRUE(WaitFor("Kein Depot=Kein Pfad")) << Screen();
    Send({"M-o"});
    ASSERT_TRUE(WaitFor("Depot 1234 ist im Pfad C:\\AAADEPOT\\D1234XXX\\ zu finden!]")) << Screen();
    ASSERT_TRUE(WaitFor("Ist der Pfad richtig?")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    // Field 1 the path, field 3 the flag; the delivered file's other fields as they were.
    const std::string settings = pane->File("startfil.dat");
    const std::string expected = "\"C:\\AAADEPOT\\D1234XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",";
    EXPECT_EQ(settings.substr(0, expected.size()), expected);
    Exit();

    // The next start opens 1234 by itself.
    Start();
    EXPECT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();
    Exit();
}

// Master data changed in the dialog but not saved are taken back by "Stammdaten laden" (the
// exit still asks about them); "Info" shows the program's own help page.
TEST_F(DepotsInTmux, LoadingTheMasterDataTakesBackAnUnsavedChangeAndInfoShowsTheProgram) {
    const std::string stamm1234 =
        "3,\"1234\",\"Muster\",\"Hans\",\"Weg 1\",\"35037 Marburg\",\"Sparkasse\",\"4711\",5.5,1,.5,0,2,"
        "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n";
    fs::create_directories(scratch / "AAADEPOT" / "D1234XXX");
    Put(scratch / "AAADEPOT" / "D1234XXX" / "stamm.dat", stamm1234);
    Put(scratch / "startfil.dat", "\"C:\\AAADEPOT\\D1234XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n");
    Start("Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;

    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Stammdaten bearbeiten")) << Screen();
    Send({"b"});
    ASSERT_TRUE(WaitFor("Depot-Stammdaten")) << Screen();
    Send({"C-y"});
    Type("Neumann");
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Neumann")) << Screen();

    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Stammdaten laden")) << Screen();
    Send({"l"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm1234);

    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Ende des Programmes")) << Screen();
    Send({"i"});
    ASSERT_TRUE(WaitFor("Online Hilfe Vermala")) << Screen();
    EXPECT_TRUE(WaitFor("Vermala V5.03 Depotverwaltung von Korvex")) << Screen();
    EXPECT_NE(Screen().find("Am Anger 3"), std::string::npos) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Online Hilfe Vermala", false)) << Screen();

    // The loaded data are the saved ones, yet the exit still asks; "Nein" keeps the file.
    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Ende des Programmes")) << Screen();
    Send({"e"});
    ASSERT_TRUE(WaitFor("Stammdaten sichern")) << Screen();
    Send({"M-n"});
    ASSERT_TRUE(WaitFor("wirklich beenden")) << Screen();
    Send({"M-j"});
    ASSERT_TRUE(pane->WaitForFile("rc")) << Screen();
    EXPECT_EQ(pane->File("rc"), "rc=0\n") << pane->File("err");
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm1234);
}

// A new depot whose path was mistyped in its master data, and one whose creation fails after
// the master data were typed: neither ever writes over the open depot 1234, and after the
// failure 1234 is open with exactly its own data, saved and asked about as its own.
TEST_F(DepotsInTmux, FailedOrMistypedNewDepotNeverTouchesTheOpenDepot) {
    const std::string stamm1234 =
        "3,\"1234\",\"Muster\",\"Hans\",\"Weg 1\",\"35037 Marburg\",\"Sparkasse\",\"4711\",5.5,1,.5,0,2,"
        "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n";
    fs::create_directories(scratch / "AAADEPOT" / "D1234XXX");
    std::ofstream(scratch / "AAADEPOT" / "D1234XXX" / "stamm.dat", std::ios::binary) << stamm1234;
    std::ofstream(scratch / "startfil.dat", std::ios::binary)
        << "\"C:\\AAADEPOT\\D1234XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n";
    Start();
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();

    auto typeNewDepot = [this](const std::string& number) {
        Send({"F10"});
        ASSERT_TRUE(WaitFor("Neues Depot eröffnen")) << Screen();
        Send({"n"});
        ASSERT_TRUE(WaitFor("neue Depotnr. ein:")) << Screen();
        Type(number);
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("In welcher W")) << Screen();
        Send({"d"});
        ASSERT_TRUE(WaitFor("Depot-Stammdaten")) << Screen();
        Type("Neu");
        Send({"M-p", "C-y"});
        Type("C:\\NIRGENDS\\");
    };

    // The mistyped path: 777 lives in its own folder, "Stammdaten speichern" writes there.
    typeNewDepot("777");
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:777")) << Screen();
    Send({"F10"});
    ASSERT_TRUE(WaitFor("Stammdaten speichern")) << Screen();
    Send({"s"});
    EXPECT_TRUE(WaitForFileBytes("AAADEPOT/D777XXXX/stamm.dat",
                                 "0,\"777\",\"Neu\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,\"C:\\AAADEPOT\\D777XXXX\\\"\r\n"))
        << pane->File("AAADEPOT/D777XXXX/stamm.dat");
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm1234);
    EXPECT_FALSE(fs::exists(scratch / "NIRGENDS"));

    // Back to 1234, then a creation that fails once the master data are typed: the half-made
    // folder of 888 gets data of someone else's meanwhile.
    Send({"F10"});
    ASSERT_TRUE(WaitFor("...aufrufen")) << Screen();
    Send({"a"});
    ASSERT_TRUE(WaitFor("Depotaufruf")) << Screen();
    Send({"M-d"});
    Type("1234");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();
    fs::create_directories(scratch / "AAADEPOT" / "D888XXXX");
    std::ofstream(scratch / "AAADEPOT" / "D888XXXX" / "ertrag.dat");
    typeNewDepot("888");
    std::ofstream(scratch / "AAADEPOT" / "D888XXXX" / "ertrag.dat") << "\"010194\"\r\n";
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Fehlercode : 75")) << Screen();
    ASSERT_TRUE(WaitFor("FEHLERCODE 75")) << "the help explains the code\n" << Screen();
    Send({"Escape"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();
    EXPECT_FALSE(fs::exists(scratch / "AAADEPOT" / "D888XXXX" / "stamm.dat"));

    // "Stammdaten speichern" now writes 1234's own data into 1234, and the exit asks nothing.
    // A rewrite is a new file renamed over the old one, so its inode tells that it was written.
    const fs::path stamm = scratch / "AAADEPOT" / "D1234XXX" / "stamm.dat";
    const auto inode = [&stamm] {
        struct stat st {};
        return ::stat(stamm.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    Send({"F10"});
    ASSERT_TRUE(WaitFor("Stammdaten speichern")) << Screen();
    Send({"s"});
    EXPECT_TRUE(pane->WaitUntil([&] { return inode() != before && inode() != 0; })) << "stamm.dat not rewritten";
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm1234);
    Exit();
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm1234);
    EXPECT_EQ(pane->File("AAADEPOT/D888XXXX/ertrag.dat"), "\"010194\"\r\n");
}

}  // namespace

}  // namespace vermala
