#include "dialogs/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
        ResetDosFileSystem();
        SetDosDriveRoot('C', SessionDriveC());
    }
    void TearDown() override { ResetDosFileSystem(); }

    // Writes the help file with CR LF line ends (lines given in UTF-8, stored as CP437).
    static void WriteHelp(const std::vector<std::string>& lines, const std::string& name = "VERMALA.HLP") {
        std::ofstream out(fs::path(SessionDriveC()) / name, std::ios::binary);
        for (const std::string& line : lines) out << ToCp437(line) << "\r\n";
    }

    std::vector<std::string> lines;
    int count = -1;
};

TEST_F(HelpFileTest, TopicIsFoundWithoutRegardToCaseAndEndsAtTheNextTopic) {
    WriteHelp({"Vorspann ohne Thema", ":bestand", "Zeile eins", "Zeile zwei", ":GuV", "Gewinn"});
    ASSERT_TRUE(ReadHelpTopic("VERMALA.HLP", "Bestand", lines, count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lines[1], "Zeile eins");
    EXPECT_EQ(lines[2], "Zeile zwei");
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "guv", lines, count));
    EXPECT_EQ(count, 1);  // the last topic ends at the end of the file
    EXPECT_EQ(lines[1], "Gewinn");
}

TEST_F(HelpFileTest, WholeNameMustMatchAndTextBeforeTheFirstTopicBelongsToNone) {
    WriteHelp({"Bestand", ":Bestandsliste", "lang", ":Bestand ", "mit Blank", ":OBERFL\xC3\x84" "CHE", "Farben"});
    EXPECT_FALSE(ReadHelpTopic("VERMALA.HLP", "Bestand", lines, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "Bestand ", lines, count));
    EXPECT_EQ(lines[1], "mit Blank");
    // Only a..z fold: "Oberfläche" does not meet "OBERFLÄCHE" (ä and Ä are different codes).
    EXPECT_FALSE(ReadHelpTopic("VERMALA.HLP", ToCp437("Oberfläche"), lines, count));
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", ToCp437("oberflÄche"), lines, count));
}

TEST_F(HelpFileTest, ATopicKeepsItsFirstHundredLines) {
    std::vector<std::string> file{":Lang"};
    for (int i = 1; i <= 120; ++i) file.push_back("Zeile " + std::to_string(i));
    WriteHelp(file);
    ASSERT_TRUE(ReadHelpTopic("VERMALA.HLP", "lang", lines, count));
    EXPECT_EQ(count, 100);
    EXPECT_EQ(lines[100], "Zeile 100");
    EXPECT_EQ(lines.size(), 101u);
}

TEST_F(HelpFileTest, EmptyTopicAndBareLineFeeds) {
    std::ofstream(fs::path(SessionDriveC()) / "VERMALA.HLP", std::ios::binary) << ":Leer\n:Zwei\nA\nB";
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "Leer", lines, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "zwei", lines, count));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(HelpFileTest, MissingFileIsNoErrorForTheHandler) {
    EXPECT_FALSE(FileExists("VERMALA.HLP"));
    EXPECT_FALSE(ReadHelpTopic("VERMALA.HLP", "Bestand", lines, count));
    EXPECT_EQ(count, 0);
    fs::create_directory(fs::path(SessionDriveC()) / "VERMALA.HLP");
    EXPECT_FALSE(FileExists("VERMALA.HLP")) << "a directory is not the help file";
    fs::remove(fs::path(SessionDriveC()) / "VERMALA.HLP");
    WriteHelp({":X"}, "vermala.hlp");
    EXPECT_TRUE(FileExists("VERMALA.HLP"));
}

TEST(MissingHelpLinesTest, ThirdLineNamesTheTopicDirectly) {
    const auto fallback = MissingHelpLines("keine Hilfe");
    ASSERT_EQ(fallback.size(), 4u);
    EXPECT_EQ(fallback[1], "Achtung hier ist keine Hilfe integriert,");
    EXPECT_EQ(Cp437ToUtf8(fallback[2]), "Das Programm erklärt sich doch gerade hier ganz gut !?!");
    EXPECT_EQ(fallback[3], "Hilfethema =keine Hilfe");
}

}  // namespace
