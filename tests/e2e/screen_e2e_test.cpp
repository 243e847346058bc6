// The real program in a real terminal (tmux, 80 x 25), on what the mouse and the screen do:
// one click on a scroll-bar arrow is one line, the cursor shows only in a field, a click
// inside an entry field keeps the editing going, the clock ticks, and no stale pointer cell is
// left where the mouse clicked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> PaneLines(const TmuxPane& t) {
    std::vector<std::string> lines{std::string()};
    std::string all = t.Pane();
    std::size_t start = 0;
    for (std::size_t at; (at = all.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(all.substr(start, at - start));
    return lines;
}

// The lines of a help topic as the viewer shows them (UTF-8, blanks cut off the end).
std::vector<std::string> HelpTopic(const fs::path& file, const std::string& topic) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    bool inTopic = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == ':') {
            if (inTopic) break;
            inTopic = line.substr(1) == topic;
            continue;
        }
        if (!inTopic) continue;
        line = Cp437ToUtf8(line.substr(0, 40));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct ScreenInTmux : ProgramInTmux {
    void SetUp() override {
        OpenPane("vermala-screen");
        if (IsSkipped()) return;
        Start();
    }

    // Row and column (1-based, counted in glyphs) of the first `text` on the pane; 0, 0 if none.
    std::pair<int, int> Find(const std::string& text) const {
        const std::vector<std::string> lines = PaneLines(*pane);
        for (std::size_t r = 1; r < lines.size(); ++r) {
            const std::size_t at = lines[r].find(text);
            if (at == std::string::npos) continue;
            int column = 1;
            for (std::size_t i = 0; i < at; ++i)
                if ((static_cast<unsigned char>(lines[r][i]) & 0xC0) != 0x80) ++column;
            return {static_cast<int>(r), column};
        }
        return {0, 0};
    }
};

TEST_F(ScreenInTmux, OneClickOnAHelpScrollArrowIsOneLine) {
    const std::vector<std::string> topic = HelpTopic(scratch / "VERMALA.HLP", "Hauptmenue");
    ASSERT_GT(topic.size(), 20u);
    Send({"F1"});
    ASSERT_TRUE(pane->WaitFor("Online Hilfe Vermala")) << pane->Pane();
    const auto [upRow, barColumn] = Find("↑");
    const auto [downRow, downColumn] = Find("↓");
    ASSERT_NE(upRow, 0) << pane->Pane();
    ASSERT_EQ(downColumn, barColumn) << pane->Pane();
    EXPECT_NE(pane->Line(upRow).find(topic[0]), std::string::npos) << pane->Pane();

    // The view starts on the line after the first one it showed, after one click and after
    // a second one: one line each, however long the press lasts below the repeat delay.
    for (std::size_t clicks = 1; clicks <= 2; ++clicks) {
        Click(downColumn, downRow, clicks == 1 ? 30 : 120);
        const std::string& expected = topic[clicks];
        EXPECT_TRUE(pane->WaitFor(expected)) << pane->Pane();
        EXPECT_NE(pane->Line(upRow).find(expected.empty() ? "│" : expected), std::string::npos)
            << "after " << clicks << " clicks\n" << pane->Pane();
    }
    // PgDn moves by the 13 lines the view shows.
    Send({"PageDown"});
    ASSERT_FALSE(topic[15].empty());
    EXPECT_TRUE(pane->WaitUntil([&, row = upRow] { return pane->Line(row).find(topic[15]) != std::string::npos; }))
        << pane->Pane();
    Send({"Escape"});
    EXPECT_TRUE(pane->WaitFor("Online Hilfe Vermala", false)) << pane->Pane();
}

// The cursor shows only where a field takes input: not on the main window after the help
// or a menu, but again in a field after the help.
TEST_F(ScreenInTmux, TheCursorShowsOnlyWhereAFieldTakesInput) {
    const auto cursorShown = [this](bool shown) {
        return pane->WaitUntil([&] { return Shell(pane->Cmd("display -p -t t '#{cursor_flag}'")) == (shown ? "1\n" : "0\n"); });
    };
    EXPECT_TRUE(cursorShown(false)) << "at the start";
    Send({"F1"});
    ASSERT_TRUE(pane->WaitFor("Online Hilfe Vermala")) << pane->Pane();
    Send({"Escape"});
    ASSERT_TRUE(pane->WaitFor("Online Hilfe Vermala", false)) << pane->Pane();
    EXPECT_TRUE(cursorShown(false)) << "on the main window after F1 and Esc";
    Send({"M-s"});
    ASSERT_TRUE(pane->WaitFor("Ende des Programmes")) << pane->Pane();
    Send({"Escape"});
    ASSERT_TRUE(pane->WaitFor("Ende des Programmes", false)) << pane->Pane();
    EXPECT_TRUE(cursorShown(false)) << "on the main window after a menu";

    Send({"M-d"});
    ASSERT_TRUE(pane->WaitFor("Neues Depot eröffnen")) << pane->Pane();
    Send({"n"});
    ASSERT_TRUE(pane->WaitFor("neue Depotnr. ein:")) << pane->Pane();
    EXPECT_TRUE(cursorShown(true)) << "in the depot number field";
    Send({"F1"});
    ASSERT_TRUE(pane->WaitFor("Online Hilfe Vermala")) << pane->Pane();
    Send({"Escape"});
    ASSERT_TRUE(pane->WaitFor("Online Hilfe Vermala", false)) << pane->Pane();
    EXPECT_TRUE(cursorShown(true)) << "back in the field after F1 and Esc";
}

TEST_F(ScreenInTmux, AClickIntoAnEntryFieldKeepsTheEditingGoing) {
    Send({"M-d"});
    ASSERT_TRUE(pane->WaitFor("Neues Depot eröffnen")) << pane->Pane();
    Send({"n"});
    ASSERT_TRUE(pane->WaitFor("neue Depotnr. ein:")) << pane->Pane();
    Type("1234");
    Send({"Enter"});
    ASSERT_TRUE(pane->WaitFor("In welcher W")) << pane->Pane();
    Send({"d"});
    ASSERT_TRUE(pane->WaitFor("Depot-Stammdaten")) << pane->Pane();
    Type("Muster");
    ASSERT_TRUE(pane->WaitFor("[Muster")) << pane->Pane();
    // The "Bank" field: its label at window column 2, the field's text from column 29.
    const auto [bankRow, labelColumn] = Find("Bank");
    ASSERT_NE(bankRow, 0) << pane->Pane();
    const int fieldColumn = labelColumn - 2 + 29;
    Click(fieldColumn + 2, bankRow);
    Type("Spk");
    Click(fieldColumn, bankRow);  // inside the field being edited: the cursor goes to its start
    Type("X");
    Send({"Tab"});
    Type("4711");  // lands in "Kontonummer", the field after "Bank"
    ASSERT_TRUE(pane->WaitFor("[4711")) << pane->Pane();
    EXPECT_NE(pane->Line(bankRow).find("[Xpk"), std::string::npos) << pane->Pane();
    EXPECT_NE(pane->Line(bankRow + 1).find("[4711"), std::string::npos) << pane->Pane();
    EXPECT_NE(pane->Line(bankRow - 4).find("[Muster"), std::string::npos) << pane->Pane();
    Send({"M-h"});
    EXPECT_TRUE(pane->WaitFor("Depot-Stammdaten", false)) << pane->Pane();
}

TEST_F(ScreenInTmux, TheClockTicksAndNoPointerCellIsLeftWhereTheMouseClicked) {
    // A click on the desktop, away from every window: the row stays one run of one colour.
    Click(5, 23);
    std::string row;
    const auto oneRun = [&] {
        row = Shell(pane->Cmd("capture-pane -e -p -S 22 -E 22 -t t"));
        const std::size_t first = row.find("▒");
        return first != std::string::npos && row.find('\x1b', first) == std::string::npos;
    };
    EXPECT_TRUE(pane->WaitUntil(oneRun)) << "a cell of its own colour: " << row;

    // F12 (Alt alone) shows the clock; it goes on ticking while the bar waits.
    const auto clock = [this] {
        const std::string line = pane->Line(25);
        const std::size_t at = line.find(" Uhr");
        return at == std::string::npos || at < 8 ? std::string() : line.substr(at - 8, 8);
    };
    Send({"F12"});
    ASSERT_TRUE(pane->WaitFor(" Uhr")) << pane->Pane();
    const std::string before = clock();
    EXPECT_FALSE(before.empty()) << pane->Pane();
    EXPECT_TRUE(pane->WaitUntil([&] { return !clock().empty() && clock() != before; })) << pane->Pane();
    Send({"Escape"});
}

}  // namespace
}  // namespace vermala
