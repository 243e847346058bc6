// The help file that ships with the program: the viewer finds a topic by its ":" line,
// reads at most 100 lines of it and shows 65 characters of each, all in code page 437.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "console/menu_bar.h"
#include "console/title_screen.h"
#include "core/help_topics.h"
#include "shell/error_handler.h"
#include "shell/main_loop.h"

namespace vermala {

namespace {


constexpr std::size_t kViewerColumns = 65;
constexpr std::size_t kViewerLines = 100;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& ShippedFile() {
    static const std::string bytes = ReadBytes(std::string(VERMALA_SOURCE_DIR) + "/data/VERMALA.HLP");
    return bytes;
}

// The lines without their CR LF; a last line without CR LF is kept too.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The viewer compares names with only a-z folded to A-Z.
std::string UpperAscii(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

struct Topic {
    std::string name;  // CP437, as written after the ":"
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
};

std::vector<Topic> Topics(const std::vector<std::string>& lines) {
    std::vector<Topic> topics;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == ':')
            topics.push_back({lines[i].substr(1), i + 1, 0});
        else if (!topics.empty())
            ++topics.back().lineCount;
    }
    return topics;
}

TEST(HelpFileTest, IsPresent) {
    ASSERT_FALSE(ShippedFile().empty()) << "data/VERMALA.HLP is missing or empty";
}

TEST(HelpFileTest, EveryLineEndsInCrLfAndHoldsOnlyPrintableCp437) {
    const std::string& bytes = ShippedFile();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line has no CR LF";
    std::size_t line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF in line " << line;
        } else if (b == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at the end of line " << line;
            ++line;
        } else {
            // Control bytes would show as symbols or move the cursor; DEL is no glyph either.
            EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int(b) << " in line " << line;
        }
    }
}

TEST(HelpFileTest, NoLineIsWiderThanTheViewerShows) {
    const std::vector<std::string> lines = SplitCrLf(ShippedFile());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_LE(lines[i].size(), kViewerColumns)
            << "line " << i + 1 << ": " << Cp437ToUtf8(lines[i]);
}

TEST(HelpFileTest, EveryTopicOfTheProgramIsThereExactlyOnce) {
    const std::vector<Topic> topics = Topics(SplitCrLf(ShippedFile()));
    std::map<std::string, int> found;
    for (const Topic& topic : topics) ++found[UpperAscii(topic.name)];
    std::vector<std::string> names(std::begin(kHelpTopics), std::end(kHelpTopics));
    // Every code the handler shows as "Fehlercode : N" is explained under its own topic.
    for (const int code : kExplainedErrorCodes) names.push_back(ErrorCodeTopic(code));
    for (const std::string& name : names)
        EXPECT_EQ(found[UpperAscii(ToCp437(name))], 1) << "topic \"" << name << "\"";

    // A topic under any other name would never be shown (a typo such as "Hauptmenü").
    std::map<std::string, bool> known;
    for (const std::string& name : names) known[UpperAscii(ToCp437(name))] = true;
    for (const Topic& topic : topics)
        EXPECT_TRUE(known.count(UpperAscii(topic.name)))
            << "line " << topic.firstLine << ": unknown topic \"" << Cp437ToUtf8(topic.name) << "\"";
}

TEST(HelpFileTest, EveryTopicHasTextAndFitsTheViewer) {
    for (const Topic& topic : Topics(SplitCrLf(ShippedFile()))) {
        EXPECT_GT(topic.lineCount, 0u) << "topic \"" << Cp437ToUtf8(topic.name) << "\" is empty";
        EXPECT_LE(topic.lineCount, kViewerLines)
            << "topic \"" << Cp437ToUtf8(topic.name) << "\" loses its lines beyond " << kViewerLines;
    }
}

TEST(HelpFileTest, ShippedFileIsBuiltFromItsSource) {
    const std::string source = ReadBytes(std::string(VERMALA_SOURCE_DIR) + "/data/help/VERMALA.HLP.txt");
    ASSERT_FALSE(source.empty()) << "data/help/VERMALA.HLP.txt is missing";
    std::string expected;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) expected += ToCp437(line) + "\r\n";
    EXPECT_TRUE(expected == ShippedFile()) << "data/VERMALA.HLP is stale: run scripts/make_help.py";
}

// "Info" is where a user looks for the maker and the version; it must agree with the exit
// screen and the title line.
TEST(HelpFileTest, InfoTopicNamesTheMakerAsTheExitScreenDoes) {
    const std::vector<std::string> lines = SplitCrLf(ShippedFile());
    const std::vector<Topic> topics = Topics(lines);
    const Topic* info = nullptr;
    for (const Topic& topic : topics)
        if (topic.name == "Info") info = &topic;
    ASSERT_NE(info, nullptr);
    std::vector<std::string> text(lines.begin() + static_cast<std::ptrdiff_t>(info->firstLine),
                                  lines.begin() + static_cast<std::ptrdiff_t>(info->firstLine + info->lineCount));
    const std::string title = TitleText();
    for (const std::string& wanted : {title.substr(0, title.find(',')), MakerName(), MakerStreet(), MakerTown(),
                                      MakerTelephone(), MakerVideotext()}) {
        bool found = false;
        for (const std::string& line : text) found = found || line.find(wanted) != std::string::npos;
        EXPECT_TRUE(found) << "the Info help lacks \"" << Cp437ToUtf8(wanted) << "\"";
    }
}

// The main menu's help lists what each Alt+letter runs without opening a menu: every entry
// whose hotkey is no menu title's reaches it that way, so each must be named there.
TEST(HelpFileTest, MainMenuHelpNamesEveryDirectAltKey) {
    const std::vector<std::string> lines = SplitCrLf(ShippedFile());
    std::string text;
    for (const Topic& topic : Topics(lines))
        if (UpperAscii(topic.name) == UpperAscii(ToCp437(kHelpMainMenu)))
            for (std::size_t i = topic.firstLine; i < topic.firstLine + topic.lineCount; ++i) text += lines[i] + "\n";
    ASSERT_FALSE(text.empty());
    ReadMenuTable();
    std::string titles;
    for (int m = 1; m <= menuBar.menuCount; ++m) titles += UpperAscii(menuBar.entryHotkey[m][0]);
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string command = FindHotkeyCommand(c);
        if (titles.find(c) != std::string::npos || command.size() == 1) continue;
        EXPECT_NE(text.find(std::string("Alt+") + c + "  " + command), std::string::npos)
            << "Alt+" << c << " (" << Cp437ToUtf8(command) << ") is missing from the main menu's help";
    }
    ResetMenuBar();
}

}  // namespace

}  // namespace vermala
