#pragma once
// A depot folder for the lists: its files written in the line format from UTF-8 text, the
// owner of depot 1234, and a list page read back as the user sees it printed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "output/list_buffer.h"
#include "platform/cp437.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {

// What every printout ends with, as the printer gets it: five empty lines, then the product
// line between two double rules (code page 437, CR LF).
inline const std::string kPrintoutFooter = std::string("\r\n\r\n\r\n\r\n\r\n") + std::string(80, '\xcd') + "\r\n" +
                                           "      Vermala V5.02 Depotverwaltung von Korvex, Am Anger 3, 35037 Marburg\r\n" +
                                           std::string(80, '\xcd') + "\r\n";

struct ReportTest : DepotTest {
    void SetUp() override {
        DepotTest::SetUp();
        app.depotNumber = "1234";
        app.ownerName = "Muster";
        app.ownerFirstName = "Hans";
    }

    // The screen and the mouse for a run of a menu entry with scripted keys.
    static void StartUi() {
        InitScreen();
        MouseReset();
        HeadlessSetIdleLimit(20);
    }

    // Lines of UTF-8 text, each ended by CR LF, as a depot file in code page 437.
    static void PutLines(const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += ToCp437(line) + "\r\n";
        PutDepotFile(name, bytes);
    }
    // "aktienli.dat" in this order, "aktienso.dat" as given (already sorted), and the count.
    static void PutSecurities(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::vector<std::string> lines;
        for (const auto& [wpk, name] : entries) lines.push_back("\"" + wpk + "\",\"" + name + "\"");
        PutLines("aktienli.dat", lines);
        PutLines("aktienso.dat", lines);
        app.securityCount = static_cast<float>(entries.size());
    }

    static std::string Utf8(const std::string& cp437) {
        std::string text = Cp437ToUtf8(cp437);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // The printer file as UTF-8 text lines joined by "\n" (each CR LF ends one line).
    static std::string PrintedText() {
        const std::string bytes = ReadDriveFile("LPT1.PRN");
        std::string text;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            text += Cp437ToUtf8(bytes.substr(start, end - start)) + "\n";
        return text + Cp437ToUtf8(bytes.substr(start));
    }
    // Headers 1 to 4 and the body lines, one per text line, trailing blanks left off.
    static std::string Page(const ListBuffer& page) {
        std::string text;
        for (const std::string* h : {&page.header1, &page.header2, &page.header3, &page.header4})
            text += Utf8(*h) + "\n";
        for (int i = 1; i <= page.count; ++i) text += Utf8(std::string(ListLine(page, i))) + "\n";
        return text;
    }
};

}  // namespace vermala
