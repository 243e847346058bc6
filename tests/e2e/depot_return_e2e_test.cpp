// The real program in a real terminal (tmux, 80 x 25) on the delivered demo depot: a new user
// opens "Berechnungen" -> "Depotrendite (IZF)", takes "Alle" and the Stichtag 311296, reads the
// list on the screen and prints it; every line is the one the command line gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {
namespace {

namespace fs = std::filesystem;

struct DepotReturnInTmux : ProgramInTmux {
    void SetUp() override {
        OpenPane("vermala-rendite");
        if (IsSkipped()) return;
        const fs::path data = fs::path(VERMALA_SOURCE_DIR) / "data";
        fs::copy(data / "demo" / "D1XXXXXX", scratch / "AAADEPOT" / "D1XXXXXX");
        fs::copy_file(data / "startfil.dat", scratch / "startfil.dat", fs::copy_options::overwrite_existing);
    }
    // The list's lines as `vermala --list rendite` writes them for the same folder.
    std::vector<std::string> CommandLineList() const {
        const std::string command = "cd " + ShellQuote(scratch.string()) + " && " + ShellQuote(VERMALA_BINARY) +
                                    " --list rendite --date 311296";
        std::vector<std::string> lines;
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) return lines;
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        ::pclose(out);
        return lines;
    }
    // "Berechnungen" -> the new entry -> "Alle", up to the Stichtag question.
    void AskForAll() {
        Send({"M-b"});
        ASSERT_TRUE(WaitFor("Depotrendite (IZF)")) << Screen();
        Send({"f"});
        ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
        Send({"M-l"});
        ASSERT_TRUE(WaitFor("Stichtag (TTMMJJ):")) << Screen();
    }
    // Then Stichtag 311296, up to the output question.
    void AskForTheList() {
        AskForAll();
        Type("311296");
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    }
};

TEST_F(DepotReturnInTmux, AllSecuritiesAtStichtag311296OnScreenAndPrinter) {
    Start("Name :Max Muster");

    // The entry stands after a separator below "Renditeberechnung", with its help line.
    Send({"M-b"});
    ASSERT_TRUE(WaitFor("Depotrendite (IZF)")) << Screen();
    Send({"Up"});
    ASSERT_TRUE(WaitFor("Interner Zinsfuß (IZF) je Papier und Depot bis zum Stichtag")) << Screen();
    const std::string menu = Screen();
    EXPECT_NE(menu.find("│ Renditeberechnung   │"), std::string::npos) << menu;
    EXPECT_NE(menu.find("│ Depotrendite (IZF)  │"), std::string::npos) << menu;
    Send({"Escape"});

    // F1 in the Stichtag question shows its own help.
    AskForAll();
    Send({"F1"});
    ASSERT_TRUE(WaitFor("DEPOTRENDITE (IZF)")) << Screen();
    Send({"Escape"});
    ASSERT_TRUE(WaitFor("leer = heute")) << Screen();
    Send({"Escape"});  // leaves without a list
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // The headers, a line per security, an empty line, the depot line, an empty line, the key.
    const std::vector<std::string> listed = CommandLineList();
    ASSERT_GE(listed.size(), 4u + 1u + 4u);
    EXPECT_EQ(listed[1], "Stichtag 31.12.96, Beträge in DM, Wert zum letzten erfassten Kurs");
    const std::size_t keyLine = listed.size() - 1;
    ASSERT_EQ(listed[keyLine - 2].rfind("Gesamtdepot", 0), 0u) << listed[keyLine - 2];

    // On the screen: the headers and, in the eleven rows of the list, every security and the depot.
    AskForTheList();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Gesamtdepot")) << Screen();
    const std::string shown = Screen();
    // The viewer's eleven rows hold the demo's securities and the depot line.
    for (std::size_t i = 0; i < keyLine - 1; ++i) {
        std::string line = listed[i].substr(0, 73);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) EXPECT_NE(shown.find(line), std::string::npos) << "line " << i << ": " << line << "\n" << shown;
    }
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // On the printer: the same lines, whole.
    AskForTheList();
    Send({"d"});
    ASSERT_TRUE(pane->WaitForFile("LPT1.PRN")) << Screen();
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    const std::string printed = pane->File("LPT1.PRN");
    for (std::size_t i = 4; i < keyLine; ++i)
        EXPECT_NE(printed.find(listed[i] + "\r\n"), std::string::npos) << listed[i];
}

}  // namespace
}  // namespace vermala
