// The readers of the index, master data, settings, history and trail of a depot folder share
// the rule of the booking files' readers: a damaged line is named once with its file and line,
// nothing after it is read, and a damaged index is never the source of a write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "portfolio/booking_history.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "support/depot_fixture.h"

namespace vermala {
namespace {

using DepotReadersTest = DepotTest;

std::vector<std::string> Items(const std::string& line) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(line.substr(start, comma - start));
    items.push_back(line.substr(start));
    return items;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
    return joined;
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string HistoryLine(const std::string& wpk) {
    BookingHistoryEntry entry;
    entry.wpk = wpk;
    entry.kind = "K";
    entry.date = "020195";
    entry.files[kHistoryUm] = {true, 44, 90};
    entry.after.holding = 40;
    entry.after.averageCost = 101;
    LineWriter line;
    AddHistoryItems(line, entry);
    return line.bytes;
}

std::string TrailLine() {
    UndoTrailEntry entry{"030195", 0, "100100", "K", "020195", 40, 100, 40, 4040};
    LineWriter line;
    AddTrailItems(line, entry);
    return line.bytes;
}

struct FolderFile {
    const char* name;
    std::vector<std::string> before;  // whole lines ahead of the damaged one
    std::string line;                 // the line that gets damaged, and follows it once more whole
    int numberItem;                   // a number item of it (-1: it has none)
    int textItem;                     // a quoted text item of it
    bool keepsWholePart;              // the records before the damage are given; else none at all
    std::function<int(bool& whole)> given;  // how many records the file's reader gives
};

TEST_F(DepotReadersTest, EveryFolderReaderEndsAtADamagedLineAndNamesItsFileAndLine) {
    const std::string listLine = R"("100100","Muster AG")";
    const std::string history = WithoutLineEnd(HistoryLine("100100"));
    const std::string trail = WithoutLineEnd(TrailLine());
    const FolderFile files[] = {
        {"aktienli.dat", {R"("200200","Beta AG")"}, listLine, -1, 0, false,
         [](bool& whole) {
             std::vector<SecurityListEntry> sorted;
             whole = CurrentSortedSecurityListIn(kTestDepotPath, 10, sorted);
             return static_cast<int>(sorted.size());
         }},
        {"aktienso.dat", {R"("200200","Beta AG")"}, listLine, -1, 1, true,
         [](bool& whole) {
             int n = 0;
             whole = ForEachSecurityListEntryIn(kTestDepotPath, "aktienso.dat", [&](const SecurityListEntry& e, int at) {
                 EXPECT_EQ(at, n++);
                 if (at == 0) EXPECT_EQ(e.wpk, "200200");
             });
             return n;
         }},
        {"stamm.dat", {}, R"(1,"1234","Muster","Max","Weg 1","80331 Ort","Bank","123",7.5,1.5,.5,0,4,"C:\AAADEPOT\D1234XXX\")",
         8, 2, true,
         [](bool& whole) {
             MasterData master;
             whole = ReadMasterDataIn(kTestDepotPath, master).failure.code == 0;
             return whole ? 1 : 0;
         }},
        {"einstell.dat", {}, R"("EUR",801,9)", 1, 0, true,
         [](bool& whole) {
             DepotSettings settings;
             whole = ReadDepotSettingsIn(kTestDepotPath, settings).code == 0;
             return whole ? 1 : 0;
         }},
        {"buchhist.dat", {WithoutLineEnd(HistoryLine("200200"))}, history, 9, 0, true,
         [](bool& whole) {
             std::vector<BookingHistoryEntry> entries;
             whole = ReadBookingHistoryIn(kTestDepotPath, entries) == 0;
             return static_cast<int>(entries.size());
         }},
        {"storno.dat", {trail}, trail, 5, 0, true,
         [](bool& whole) {
             std::vector<UndoTrailEntry> entries;
             whole = ReadUndoTrailIn(kTestDepotPath, entries) == 0;
             return static_cast<int>(entries.size());
         }},
    };
    struct Damage {
        const char* kind;
        int code;
        bool lineAfter;  // a whole line follows the damaged one
    };
    const Damage damages[] = {
        {"letters in a number", kErrIllegalFunctionCall, true},
        {"bytes after a closing quote", kErrIllegalFunctionCall, true},
        {"a number beyond every amount", kErrOverflow, true},
        {"cut off at the file's end", kErrInputPastEnd, false},
    };
    for (const FolderFile& file : files) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(file.name) + ": " + damage.kind);
            const std::string kind = damage.kind;
            std::vector<std::string> items = Items(file.line);
            if (kind == "letters in a number" || kind == "a number beyond every amount") {
                if (file.numberItem < 0) continue;
                items[static_cast<std::size_t>(file.numberItem)] = kind == "letters in a number" ? "4x" : "1E+38";
            }
            if (kind == "bytes after a closing quote") items[static_cast<std::size_t>(file.textItem)] += "x";
            if (kind == "cut off at the file's end") items.resize(1);
            std::string bytes;
            for (const std::string& line : file.before) bytes += line + "\r\n";
            bytes += Joined(items);
            if (damage.lineAfter) bytes += "\r\n" + file.line + "\r\n";
            PutDepotFile(file.name, bytes);
            ResetRaisedErrors();
            ClearReadFailure();
            bool whole = true;
            EXPECT_EQ(file.given(whole), file.keepsWholePart ? static_cast<int>(file.before.size()) : 0);
            EXPECT_FALSE(whole);
            EXPECT_EQ(RaisedErrorCount(), 1);
            EXPECT_EQ(LastReadFailure().code, damage.code);
            EXPECT_EQ(LastReadFailure().dosPath, std::string(kTestDepotPath) + file.name);
            EXPECT_EQ(LastReadFailure().line, static_cast<int>(file.before.size()) + 1);
        }
        // Whole, the same file gives every record and raises nothing.
        std::string bytes;
        for (const std::string& line : file.before) bytes += line + "\r\n";
        PutDepotFile(file.name, bytes + file.line + "\r\n");
        ResetRaisedErrors();
        bool whole = false;
        EXPECT_EQ(file.given(whole), static_cast<int>(file.before.size()) + 1) << file.name;
        EXPECT_TRUE(whole) << file.name;
        EXPECT_EQ(RaisedErrorCount(), 0) << file.name;
    }
}

// A damaged "aktienli.dat" leaves "aktienso.dat" as it was, whether the depot is writable or
// open for reading only: a sorted list cut at the damage would hide the securities after it.
TEST_F(DepotReadersTest, ADamagedSecuritiesListIsNeverSortedIntoTheSortedList) {
    const std::string sorted = "\"100100\",\"Alt AG\"\r\n\"300300\",\"Gamma AG\"\r\n";
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "writable");
        PutDepotFile("aktienso.dat", sorted);
        PutDepotFile("aktienli.dat", "\"300300\",\"Gamma AG\"\r\n\"200200\"x,\"Beta AG\"\r\n\"100100\",\"Alpha AG\"\r\n");
        ResetRaisedErrors();
        RebuildSortedSecurityListIn(kTestDepotPath, 3, readOnly);
        EXPECT_EQ(RaisedErrorCount(), 1);
        EXPECT_EQ(LastReadFailure().line, 2);
        EXPECT_EQ(DepotFileBytes("aktienso.dat"), sorted);
        // What the lists read of the sorted list is the file as it stands, too.
        std::string read;
        ForEachSecurityListEntryIn(kTestDepotPath, "aktienso.dat",
                                   [&](const SecurityListEntry& e, int) { read += e.wpk + " "; });
        EXPECT_EQ(read, "100100 300300 ");
        ClearFileReadLimits();
    }
    // Mended, it is sorted again.
    PutDepotFile("aktienli.dat", "\"300300\",\"Gamma AG\"\r\n\"200200\",\"Beta AG\"\r\n");
    RebuildSortedSecurityListIn(kTestDepotPath, 2, false);
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), "\"200200\",\"Beta AG\"\r\n\"300300\",\"Gamma AG\"\r\n");
}

// The readers stop where their caller has what it wants: the count of the master data bounds
// the index without a read past it, so a damaged line beyond the count is never met.
TEST_F(DepotReadersTest, AnIndexReadStopsAtItsCountBeforeADamagedLineBeyondIt) {
    PutDepotFile("aktienso.dat", "\"100100\",\"Alpha AG\"\r\n\"200200\"x,\"Beta AG\"\r\n");
    ResetRaisedErrors();
    int given = 0;
    EXPECT_TRUE(ForEachSecurityListEntryIn(
        kTestDepotPath, "aktienso.dat", [&] { return given < 1; }, [&](const SecurityListEntry&, int) { ++given; }));
    EXPECT_EQ(given, 1);
    EXPECT_EQ(RaisedErrorCount(), 0);
    // A missing file is told once and gives nothing.
    ResetRaisedErrors();
    EXPECT_FALSE(ForEachSecurityListEntryIn(kTestDepotPath, "fehlt.dat", [&](const SecurityListEntry&, int) { ++given; }));
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(given, 1);
}

}  // namespace
}  // namespace vermala
