/*
 * Imports prices from a text file the user names into the open depot's price history. ImportQuotes
 * first makes sure the depot may be written and is settled, then loads the whole file into memory,
 * has it checked against the depot's securities and existing prices, and writes only if no line
 * failed. Each outcome it reports itself goes through ShowLines, which waits for a key so that the
 * text can be read.
 */
#include "entry/quote_entry.h"

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/title_screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "portfolio/booking_history.h"
#include "portfolio/date_number.h"
#include "portfolio/price_history.h"
#include "portfolio/quote_import.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {

// The file's DOS path: as typed, or in the working folder C:\ when it names no drive.
std::string QuotePath(std::string typed) {
    // Slashes are turned first, so the tests below need to know only the backslash.
    // "kurse/mai.txt" and "\kurse\mai.txt" both give "C:\kurse\mai.txt", while "D:mai.txt" stays
    // as typed.
    for (char& c : typed)
        if (c == '/') c = '\\';
    if (typed.size() >= 2 && typed[1] == ':') return typed;
    return "C:\\" + (typed.rfind('\\', 0) == 0 ? typed.substr(1) : typed);
}

void ShowLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) PrintText(line, true);
    WaitForKeyPrompt();
}

}  // namespace

void ImportQuotes() {
    if (RefuseReadOnlyDepot()) return;
    // A booking a crash cut off is settled first: its note may cut the price history back.
    ReportInterruptedBooking();
    app.helpTopic = kHelpQuoteImport;
    PlainTitleScreen();
    PrintText("Kurse einlesen aus der Datei (ohne Laufwerk im Arbeitsordner, leer: zurück):"_cp, true);
    const std::string typed = ReadLinePlain();
    PrintText("", true);
    // Empty or all-blank input finds no character and skips the import; the same position then
    // serves to cut the blanks around the name.
    const std::size_t first = typed.find_first_not_of(' ');
    if (first != std::string::npos) {
        const std::string path = QuotePath(typed.substr(first, typed.find_last_not_of(' ') - first + 1));
        std::string bytes;
        if (const int code = ReadFileBytes(path, bytes); code != 0) {
            ShowLines({"Die Datei " + path + " ist nicht lesbar (Fehlercode " + std::to_string(code) + ").",
                       "Es wurde nichts eingelesen."});
        } else {
            // The list is brought up to date before it is read, because the quotes are matched
            // against the securities in it.
            RebuildSortedSecurityList();
            std::vector<SecurityListEntry> list;
            CurrentSortedSecurityList(list);
            // Works on the bytes in memory and returns prices or the first error with its line;
            // the depot's files are still untouched here.
            const QuoteImport result = ReadQuoteFile(bytes, QuoteSecurities(app.depotPath, list), ReadPriceHistory());
            if (result.Failed())
                ShowLines({path + ", Zeile " + std::to_string(result.errorLine) + ":", result.error,
                           "Es wurde nichts eingelesen."});
            else if (WriteImportedPrices(app.depotPath, result.prices))
                ShowLines(QuoteImportSummary(result));
        }
    }
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
