// A long random run of the whole program on a copy of the demo depot: keys, Alt
// combinations, clicks and drags into every menu entry and its dialogs, bookings among them.
// The script is written as the program asks for input, so each episode can start from the
// main window and aim at the entry reached least so far. Afterwards the program must wait on
// a whole main screen and every depot file must read cleanly with the program's own readers.
//
// VERMALA_RANDOM_EVENTS sets the number of events (default 15000), VERMALA_RANDOM_SEED the
// seed; docs/testing.md has the long run's command and figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "support/session.h"

namespace vermala {
namespace {

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// Copies the delivered demo depot and settings onto drive C:, as the run command seeds them.
void SeedDemoDepot() {
    const std::filesystem::path data = std::filesystem::path(VERMALA_SOURCE_DIR) / "data";
    std::filesystem::create_directories(DrivePath("AAADEPOT"));
    std::filesystem::copy(data / "demo" / "D1XXXXXX", DrivePath("AAADEPOT/D1XXXXXX"));
    std::filesystem::copy_file(data / "startfil.dat", DrivePath("startfil.dat"));
}

// ---- The depot check ------------------------------------------------------------------

struct DepotTally {
    int purchases = 0, sales = 0, dividends = 0, rights = 0;  // "UM" lines by type
    int saleLines = 0, incomeLines = 0;                         // "ER" and "ertrag.dat" lines
    int securities = 0;
    int Bookings() const { return purchases + sales + dividends + rights; }
};

struct DepotCheck {
    DepotTally tally;
    std::vector<std::string> faults;
};

// Every depot folder on drive C: (any folder holding a "stamm.dat"), as a DOS path.
std::vector<std::string> DepotFolders() {
    std::vector<std::string> found;
    const std::filesystem::path root = SessionDriveC();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().filename() != "stamm.dat") continue;
        std::string dos = "C:\\" + entry.path().parent_path().lexically_relative(root).string() + "\\";
        std::replace(dos.begin(), dos.end(), '/', '\\');
        found.push_back(dos);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Reads every file of the depot at `dosPath` with the program's readers, the handler off so
// a failure is only counted: the master data, both security lists, each security's "AK",
// "UM" and "ER" file, and "ertrag.dat". Each "AK" holding must equal the new holding of its
// last "UM" line, each sale must have its "ER" line, each income its "ertrag.dat" line, and
// no booking may be left half done.
void CheckDepot(const std::string& dosPath, DepotCheck& check) {
    app.depotPath = dosPath;
    const auto fault = [&](const std::string& what) {
        check.faults.push_back(Cp437ToUtf8(dosPath) + " " + what + " (error " + std::to_string(LastErrorCode()) + ")");
        ResetRaisedErrors();
    };
    const auto readAll = [&](const std::string& file, const std::function<void(DepotReader&)>& item) {
        DepotReader reader;
        OpenReader(DepotFileName(file), reader);
        while (RaisedErrorCount() == 0 && ReaderIsOpen(reader) && !ReaderAtEnd(reader)) item(reader);
        CloseReader(reader);
        if (RaisedErrorCount() != 0) fault(file + " does not read");
    };
    ResetRaisedErrors();
    ReadMasterData();
    if (RaisedErrorCount() != 0) fault("stamm.dat does not read");
    const int count = static_cast<int>(app.securityCount);

    std::vector<SecurityListEntry> list, sorted;
    readAll("aktienli.dat", [&](DepotReader& r) { ReadSecurityListEntry(r, list.emplace_back()); });
    readAll("aktienso.dat", [&](DepotReader& r) { ReadSecurityListEntry(r, sorted.emplace_back()); });
    if (static_cast<int>(list.size()) != count)
        check.faults.push_back(dosPath + " aktienli.dat holds " + std::to_string(list.size()) +
                               " securities, stamm.dat counts " + std::to_string(count));
    std::set<std::string> known;
    for (const SecurityListEntry& e : list) known.insert(e.wpk);
    for (const SecurityListEntry& e : sorted)
        if (!known.count(e.wpk)) check.faults.push_back(dosPath + " aktienso.dat names unknown " + e.wpk);

    int incomesInUm = 0;
    for (const SecurityListEntry& e : list) {
        ++check.tally.securities;
        SecurityRecord held;
        readAll("AK" + e.wpk + ".dat", [&](DepotReader& r) { ReadSecurityRecord(r, held); });
        SecurityRecord last;
        int lines = 0, sales = 0;
        readAll("UM" + e.wpk + ".dat", [&](DepotReader& r) {
            TransactionRecord t;
            ReadTransactionRecord(r, t, last);
            ++lines;
            const std::string type = t.entryType;
            if (type == "K") ++check.tally.purchases;
            if (type == "V") ++check.tally.sales, ++sales;
            if (type == "D") ++check.tally.dividends, ++incomesInUm;
            if (type == "B") ++check.tally.rights, ++incomesInUm;
        });
        if (lines == 0) check.faults.push_back(dosPath + " UM" + e.wpk + ".dat has no lines");
        if (last.holding != held.holding)
            check.faults.push_back(dosPath + " AK" + e.wpk + " holds " + FormatAmount(held.holding) +
                                   ", its last UM line " + FormatAmount(last.holding));
        int saleLines = -1;  // the opening line is no sale
        readAll("ER" + e.wpk + ".dat", [&](DepotReader& r) {
            SaleRecord sale;
            ReadSaleRecord(r, sale);
            ++saleLines;
        });
        check.tally.saleLines += std::max(saleLines, 0);
        if (saleLines != sales)
            check.faults.push_back(dosPath + " ER" + e.wpk + " has " + std::to_string(saleLines) + " sales, UM " +
                                   std::to_string(sales));
    }
    readAll("ertrag.dat", [&](DepotReader& r) {
        IncomeRecord income;
        ReadIncomeRecord(r, income);
        ++check.tally.incomeLines;
    });
    if (check.tally.incomeLines != incomesInUm)
        check.faults.push_back(dosPath + " ertrag.dat has " + std::to_string(check.tally.incomeLines) +
                               " incomes, the UM files " + std::to_string(incomesInUm));
    // The booking note is emptied when a booking is complete.
    DepotReader note;
    OpenReader(DepotFileName("buchung.dat"), note);
    const bool pending = ReaderIsOpen(note) && !ReaderAtEnd(note);
    CloseReader(note);
    ResetRaisedErrors();  // a depot without a note is fine
    if (pending) check.faults.push_back(dosPath + " buchung.dat notes an unfinished booking");
}

DepotCheck CheckAllDepots(std::vector<std::string>& folders) {
    InstallErrorHandler(nullptr);
    const AppState saved = app;
    DepotCheck check;
    folders = DepotFolders();
    for (const std::string& folder : folders) {
        DepotCheck one;
        CheckDepot(folder, one);
        check.faults.insert(check.faults.end(), one.faults.begin(), one.faults.end());
        const DepotTally& t = one.tally;
        DepotTally& all = check.tally;
        all.purchases += t.purchases, all.sales += t.sales, all.dividends += t.dividends, all.rights += t.rights;
        all.saleLines += t.saleLines, all.incomeLines += t.incomeLines, all.securities += t.securities;
    }
    app = saved;
    return check;
}

// ---- The random walk ----------------------------------------------------------------------

// A menu entry as the user reaches it: its menu, its row in the pull-down and the hotkeys.
struct Target {
    int menu = 0, entry = 0;
    std::string text;  // the 20-character dispatch text (CP437)
    char menuKey = 0, entryKey = 0;
};

std::vector<Target> MenuTargets() {
    std::vector<Target> targets;
    for (int m = 1; m <= menuBar.menuCount; ++m) {
        for (int e = 1; e <= kMaxMenuEntries; ++e) {
            const MenuEntry entry = GetMenuEntry(m, e);
            if (entry.text.empty()) break;
            if (entry.text == "-") continue;
            Target t{m, e, entry.text, GetMenuEntry(m, 0).hotkey[0], entry.hotkey[0]};
            t.text.resize(20, ' ');
            targets.push_back(t);
        }
    }
    return targets;
}

const char* const kDemoWpks[] = {"515100", "766400", "723610", "870747", "575200", "113492", "452001", "965100"};

// The securities of the open depot, read from its "aktienli.dat" on drive C:.
std::vector<std::string> OpenDepotWpks() {
    std::string path = app.depotPath;
    if (path.rfind("C:\\", 0) != 0) return {};
    path = path.substr(3);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string bytes = ReadDriveFile(path + "aktienli.dat");
    std::vector<std::string> wpks;
    for (std::size_t at = 0; (at = bytes.find("\"", at)) != std::string::npos && at + 8 <= bytes.size();) {
        wpks.push_back(bytes.substr(at + 1, 6));
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return wpks;
}

// The menu entries the main loop dispatched, counted from outside: the entry it took is in
// app.chosenMenuEntry from the dispatch until the main loop waits again, where the count
// takes it (if the function did not wait for input itself) and empties it for the next one.
struct DispatchCounter {
    std::map<std::string, int> counts;
    bool counted = false;
    void Observe() {
        const bool mainLoopWaits = app.helpTopic == kHelpMainMenu;
        if (!app.chosenMenuEntry.empty() && !counted) ++counts[app.chosenMenuEntry];
        counted = !app.chosenMenuEntry.empty();
        if (mainLoopWaits) {
            app.chosenMenuEntry.clear();
            counted = false;
        }
    }
    int Of(const std::string& entry) const {
        const auto it = counts.find(entry);
        return it == counts.end() ? 0 : it->second;
    }
};

DispatchCounter dispatched;

// True while the main loop waits on its window with nothing else open.
bool AtMainWindow() {
    return app.helpTopic == "Hauptmenue" && menuBusy == 0 && windowStack.shownCount == 1 &&
           windowStack.activeWindow == 1;
}

struct RandomWalk {
    std::mt19937 random;
    int eventsLeft = 0;
    int events = 0;
    std::vector<Target> targets;
    std::vector<int> aimed;        // episodes aimed at each target
    std::vector<std::string> wpks;  // the open depot's securities and those the walk registered
    enum class Mode { Episode, Backout } mode = Mode::Episode;
    int backoutStep = 0;
    int stuck = 0;         // back-outs that needed more than their round of keys
    std::map<std::string, int> stuckAt;  // by help topic
    int finalBackouts = 0;  // keys spent backing out once the events were used up

    explicit RandomWalk(unsigned seed, int budget) : random(seed), eventsLeft(budget) {
        targets = MenuTargets();
        aimed.assign(targets.size(), 0);
        wpks.assign(std::begin(kDemoWpks), std::end(kDemoWpks));
    }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    void Count(int n = 1) {
        events += n;
        eventsLeft -= n;
    }
    // The last steps written, shown when the run fails or hangs.
    std::deque<std::string> recent;
    void Note(std::string what) {
        recent.push_back(std::move(what));
        if (recent.size() > 40) recent.pop_front();
    }
    std::string Recent() const {
        std::string text;
        for (const std::string& r : recent) text += r + " ";
        return text;
    }

    // ---- single events
    void Key(std::uint8_t c) {
        Note("key" + std::to_string(c));
        HeadlessKey(c);
        Count();
    }
    void Text(const std::string& utf8) {
        Note("\"" + utf8 + "\"");
        TypeText(utf8);
        Count(static_cast<int>(utf8.size()));
    }
    void Ext(std::uint8_t scan) {
        Note("ext" + std::to_string(scan));
        HeadlessKey(0, scan);
        Count();
    }
    // Alt stays held a moment after an earlier Alt key; the pause lets it go first.
    void Alt(char c) {
        Note(std::string("alt") + c);
        HeadlessPause(500);
        PressAlt(c);
        Count();
    }
    void Click(int x, int y) {
        Note("click" + std::to_string(x) + "," + std::to_string(y));
        HeadlessClick(x, y);
        Count();
    }

    std::string Digits(int low, int high) { return std::to_string(Pick(low, high)); }
    std::string Date() {
        const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
        return two(Pick(1, 28)) + two(Pick(1, 12)) + two(Pick(97, 99));  // after the demo's bookings
    }
    const std::string& SomeWpk() { return wpks[static_cast<std::size_t>(Pick(0, static_cast<int>(wpks.size()) - 1))]; }

    // One random event, weighted towards what dialogs take: characters and digits, field
    // changes, the dialogs' Alt buttons, and clicks into the middle of the screen.
    void Noise() {
        static constexpr std::uint8_t kExtended[] = {kScanShiftTab, kScanF1, kScanF10, kScanHome, kScanUp, kScanPgUp,
                                                     kScanLeft, kScanRight, kScanEnd, kScanDown, kScanPgDn, kScanIns,
                                                     kScanDel, kScanCtrlLeft, kScanCtrlRight, kScanF11, kScanF12};
        static const std::string kAltKeys = "ABCDEFGHIKLMNOPQRSTUVWXYZ0123456789";  // never Alt+J: "Ja"
        switch (Pick(0, 19)) {
            case 0:
            case 1:
            case 2: Key(static_cast<std::uint8_t>('0' + Pick(0, 9))); break;
            case 3:
            case 4: {
                const int c = Pick(0, 3) == 0 ? Pick(32, 255) : Pick('a', 'z');
                if (c != 'j' && c != 'J') Key(static_cast<std::uint8_t>(c));
                break;
            }
            case 5: Key(Chance(50) ? '.' : ','); break;
            case 6:
            case 7: Key(kKeyTab); break;
            case 8: Key(kKeyEnter); break;
            case 9: Key(Chance(50) ? kKeyEsc : kKeyBackspace); break;
            case 10:
            case 11: Ext(kExtended[Pick(0, static_cast<int>(std::size(kExtended)) - 1)]); break;
            case 12:
            case 13: Alt(kAltKeys[static_cast<std::size_t>(Pick(0, static_cast<int>(kAltKeys.size()) - 1))]); break;
            case 14:
            case 15: Click(Pick(1, 80), Pick(0, 5) == 0 ? Pick(1, 25) : Pick(4, 22)); break;
            case 16: {
                int x = Pick(1, 80), y = Pick(1, 25);
                Note("drag" + std::to_string(x) + "," + std::to_string(y));
                HeadlessMouse(kMouseLeft, x, y);
                for (int step = Pick(1, 6); step > 0; --step) {
                    x = std::clamp(x + Pick(-9, 9), 1, 80);
                    y = std::clamp(y + Pick(-4, 4), 1, 25);
                    HeadlessMouse(kMouseLeft, x, y);
                }
                HeadlessMouse(0, x, y);
                Count();
                break;
            }
            case 17:
                Note("right");
                HeadlessMouse(kMouseRight, Pick(1, 80), Pick(1, 25));
                HeadlessMouse(0, Pick(1, 80), Pick(1, 25));
                Count();
                break;
            case 18:
                Note("wheel");
                HeadlessWheel(Pick(-3, 3));
                Count();
                break;
            default:
                Note("altalone");
                HeadlessShift(kShiftAlt);
                HeadlessShift(0);
                Count();
                break;
        }
    }
    void Noise(int n) {
        for (int i = 0; i < n; ++i) Noise();
    }

    // ---- reaching an entry, four ways a user does
    void Open(const Target& t) {
        HeadlessPause(500);
        switch (Pick(0, 3)) {
            case 0:  // Alt + the menu's letter, then the entry's letter
                Alt(t.menuKey);
                Key(static_cast<std::uint8_t>(t.entryKey));
                break;
            case 1:  // the title, then the entry, by mouse
                Click(TitleColumn(t.menu) + 1, 1);
                Click(TitleColumn(t.menu) + 3, t.entry + 2);
                break;
            case 2:  // the bar by F10, right to the menu, down into it and to the entry
                Ext(kScanF10);
                for (int m = 1; m < t.menu; ++m) Ext(kScanRight);
                Key(kKeyEnter);
                for (int e = 1; e < t.entry; ++e)
                    if (GetMenuEntry(t.menu, e).text != "-") Ext(kScanDown);
                Key(kKeyEnter);
                break;
            default:  // Alt + the menu's letter, then the cursor to the entry
                Alt(t.menuKey);
                for (int e = 1; e < t.entry; ++e)
                    if (GetMenuEntry(t.menu, e).text != "-") Ext(kScanDown);
                Key(kKeyEnter);
                break;
        }
    }

    // ---- what a user types into the entries that write (some of it off the path)
    void Purchase() {
        Text(Date());
        for (int i = 0; i < 3; ++i) Key(kKeyTab);
    }
    void Trade() {
        const bool fresh = Chance(15);
        const std::string wpk = fresh ? wpks.emplace_back(Digits(100000, 999999)) : SomeWpk();
        const bool bond = wpk == "113492" || wpk == "452001";
        Text(wpk);
        Key(kKeyEnter);
        if (fresh && Chance(90)) {
            // "Neues Wertpapier erfassen": a name, through the fields to the interest date.
            Text("Zufall " + wpk);
            for (int i = 0; i < 6; ++i) Key(kKeyTab);
            Text(Date());
            Key(kKeyEnter);
        }
        const bool purchase = Chance(65);
        if (purchase) {
            Purchase();
        } else {
            Text(Date());
            Alt('V');
            Key(kKeyTab);
        }
        Text(bond ? Digits(1, 20) + "000" : Digits(1, purchase ? 200 : 20));
        Key(kKeyTab);
        Text(bond ? Digits(90, 110) : Digits(5, 900));
        if (Chance(20)) {
            Key(kKeyTab);
            Text("1." + Digits(1, 9));
        }
        if (Chance(15)) Noise(Pick(1, 3));  // a slip before computing
        Key(kKeyEnter);
        if (Chance(90)) Alt('O');
    }
    void Income() {
        Text(SomeWpk());
        Key(kKeyEnter);
        Text(Chance(80) ? "d" : "b");
        Text(Date());
        Key(kKeyTab);
        Text(Chance(50) ? "0." + Digits(1, 99) : Digits(1, 12));
        if (Chance(60)) Alt('A');
        if (Chance(15)) Noise(Pick(1, 3));
        Alt('R');
        if (Chance(90)) Alt('O');
    }
    // A list: all securities or one, then the screen or the printer, then the viewer's keys.
    void List() {
        for (int i = Pick(0, 3); i > 0; --i) Key(kKeyEnter);
        for (int i = Pick(0, 6); i > 0; --i)
            Ext(std::array<std::uint8_t, 6>{kScanPgDn, kScanPgUp, kScanDown, kScanUp, kScanHome, kScanEnd}[static_cast<std::size_t>(Pick(0, 5))]);
    }

    void Episode() {
        // Mostly the entry reached least so far, else any.
        std::size_t chosen = 0;
        const bool booking = Chance(25);  // the two entries that write get episodes of their own
        if (booking) {
            const std::string wanted = Chance(60) ? "Umsatzeingabe       " : "Zinsen, Dividenden, ";
            while (Cp437ToUtf8(targets[chosen].text) != wanted) ++chosen;
        } else if (Chance(60)) {
            for (std::size_t i = 1; i < targets.size(); ++i)
                if (dispatched.Of(targets[i].text) < dispatched.Of(targets[chosen].text)) chosen = i;
        } else {
            chosen = static_cast<std::size_t>(Pick(0, static_cast<int>(targets.size()) - 1));
        }
        ++aimed[chosen];
        // Bookings aim at what the open depot holds (the walk opens and creates other depots).
        if (std::vector<std::string> held = OpenDepotWpks(); !held.empty()) wpks = std::move(held);
        const Target& t = targets[chosen];
        Open(t);
        const std::string entry = Cp437ToUtf8(t.text);
        if (entry == "Ende des Programmes ") {
            // Mostly "Nein"; now and then "Ja", and the test starts the program again.
            if (Chance(5)) Text("j");
            else Key(Chance(50) ? static_cast<std::uint8_t>('n') : kKeyEnter);
            return;
        }
        if (booking || Chance(60)) {
            if (entry == "Umsatzeingabe       ") Trade();
            else if (entry == "Zinsen, Dividenden, ") Income();
            else if (entry.starts_with("Bestand") || entry.starts_with("Umsatz ") || entry.starts_with("GuV") ||
                     entry.starts_with("Zins-") || entry.starts_with("Liquid"))
                List();
            else if (entry == "Depotwertberechnung ") Text(Chance(70) ? "n" : "j");
        }
        Noise(Pick(0, 25));
        mode = Chance(75) ? Mode::Backout : Mode::Episode;
        backoutStep = 0;
    }

    // The ways out of what may be open: Esc closes most; the selections and calculations are
    // left by "&Abbruch", "Haupt&menue" or "&Hauptmenue"; a key prompt by any key.
    // "Oberfläche" ends on "e", the depot choice wants the focus out of its list first.
    void BackoutKey() {
        switch (backoutStep++ % 12) {
            case 0:
            case 1: Key(kKeyEsc); break;
            case 2: Alt('A'); break;
            case 3: Alt('M'); break;
            case 4: Alt('H'); break;
            case 5: Key(kKeyEnter); break;
            case 6: Key(' '); break;
            case 7: Key('n'); break;
            case 8: Key('e'); break;
            case 9: Key(kKeyTab); break;
            case 10: Alt('A'); break;
            default: Alt('B'); break;  // "neues Wertpapier" is cancelled by its own button
        }
    }

    // Called when the program wants input and the script is empty.
    std::atomic<int> refills{0};
    void Refill() {
        ++refills;
        if (AtMainWindow()) {
            mode = Mode::Episode;
            backoutStep = 0;
            if (eventsLeft > 0) Episode();
            return;  // the events are used up: the script runs dry here and the run ends
        }
        if (eventsLeft <= 0) {
            // Back out for good; a program that cannot be left is a fault the checks show.
            // In random order: a fixed round can fall into step with a dialog's own cycle
            // (Esc leaves the colour table, Enter on its button opens it again).
            if (++finalBackouts <= 200) {
                backoutStep = Pick(0, 11);
                BackoutKey();
            }
            return;
        }
        if (mode == Mode::Episode) {
            Noise(Pick(1, 15));
            if (Chance(40)) mode = Mode::Backout, backoutStep = 0;
            return;
        }
        if (backoutStep == 24) {
            ++stuck;
            ++stuckAt[app.helpTopic];
            Noise(Pick(1, 5));
            backoutStep = 0;
            return;
        }
        BackoutKey();
    }
};

TEST(RandomRun, EveryEntryOnTheDemoDepotLeavesTheProgramAndItsFilesWhole) {
    const int budget = EnvNumber("VERMALA_RANDOM_EVENTS", 15000);
    const unsigned seed = static_cast<unsigned>(EnvNumber("VERMALA_RANDOM_SEED", 20261221));
    ResetSession();
    SeedDemoDepot();
    std::vector<std::string> folders;
    const DepotCheck before = CheckAllDepots(folders);
    ASSERT_TRUE(before.faults.empty()) << before.faults.front();
    ReadMenuTable();

    RandomWalk walk(seed, budget);
    dispatched = DispatchCounter{};
    HeadlessSetPollObserver([] { dispatched.Observe(); });
    HeadlessSetIdleLimit(20);
    HeadlessSetRefill([&walk] { walk.Refill(); });
    const auto started = std::chrono::steady_clock::now();
    // A program that stops asking for new input is hung: say where, and end the run.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        int seen = -1;
        for (int quiet = 0; !finished; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            const int now = walk.refills;
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
            if (quiet < 300) continue;
            std::fprintf(stderr, "random run hangs after %d events; the last steps: %s\n%s\n", walk.events,
                         walk.Recent().c_str(), ScreenDump().c_str());
            std::abort();
        }
    });
    int exits = 0;
    for (;;) {
        try {
            Startup();
        } catch (const HeadlessScriptExhausted&) {
            break;  // the events are used up and the program waits for more
        }
        ++exits;  // "Ja" ended the program: start it again, as its user would
        ASSERT_LT(exits, 1000) << "the program keeps ending";
    }
    finished = true;
    watchdog.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    HeadlessSetRefill(nullptr);
    HeadlessSetPollObserver(nullptr);

    // The screen: the main window alone on the backdrop under the menu bar.
    EXPECT_TRUE(AtMainWindow()) << ScreenDump() << "the last steps: " << walk.Recent();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(VisiblePage(), 0);
    const Window& w = windowStack.windows[1];
    EXPECT_GE(w.left, 1);
    EXPECT_LE(w.left + w.width - 1, 80);
    EXPECT_GE(w.top, 2);
    EXPECT_LE(w.top + w.height - 1, 24);
    EXPECT_EQ(ScreenText(1, 1, 46), "Depot  Eingaben  Listen  Berechnungen  System ") << ScreenDump();
    EXPECT_EQ(ScreenText(w.top, w.left, 1), "╔") << ScreenDump();
    EXPECT_EQ(ScreenText(w.top + 1, w.left + 1, 22), "bekannte Wertpapiere :") << ScreenDump();
    int wrong = 0;
    for (int r = 2; r <= 24; ++r)
        for (int c = 1; c <= 80; ++c)
            if (!PointInRect(c, r, w.left, w.top, w.width, w.height) && ScreenChar(r, c) != 177) ++wrong;
    EXPECT_EQ(wrong, 0) << ScreenDump();

    // The files: every depot reads cleanly and agrees with itself.
    const DepotCheck after = CheckAllDepots(folders);
    for (const std::string& fault : after.faults) ADD_FAILURE() << fault;
    const DepotTally& a = after.tally;
    const DepotTally& b = before.tally;

#ifdef VERMALA_DEPOT_CHECK_BINARY
    // The kill run's checker besides: the holdings must also follow from the quantities booked.
    int checked = 0;
    for (const std::string& folder : folders) {
        const std::string under = "C:\\AAADEPOT\\";  // the only place the checker looks
        if (folder.rfind(under, 0) != 0 || folder.find('\\', under.size()) != folder.size() - 1) continue;
        const std::string depot = folder.substr(under.size(), folder.size() - under.size() - 1);
        ++checked;
        const std::string command = std::string(VERMALA_DEPOT_CHECK_BINARY) + " '" + SessionDriveC() + "' '" + depot +
                                    "' > '" + SessionDriveC() + "/check.json'";
        EXPECT_EQ(std::system(command.c_str()), 0) << depot << ": " << ReadDriveFile("check.json");
    }
    EXPECT_GT(checked, 0);
    std::printf("  depot_check on %d depots\n", checked);
#endif

    // What the walk reached, so a run that never left the main window cannot pass.
    std::printf("random run: %d events (seed %u) in %.1f s, %d restarts after \"Ja\", %d stuck back-outs\n",
                walk.events, seed, seconds, exits, walk.stuck);
    for (const auto& [topic, n] : walk.stuckAt) std::printf("  stuck in \"%s\": %d\n", Cp437ToUtf8(topic).c_str(), n);
    std::printf("  %-22s %8s %8s\n", "entry", "aimed", "reached");
    for (std::size_t i = 0; i < walk.targets.size(); ++i) {
        const int reached = dispatched.Of(walk.targets[i].text);
        std::printf("  %-22s %8d %8d\n", Cp437ToUtf8(walk.targets[i].text).c_str(), walk.aimed[i], reached);
        EXPECT_GT(reached, 0) << Cp437ToUtf8(walk.targets[i].text) << " was never dispatched";
    }
    std::printf("  bookings: %d purchases, %d sales, %d dividends, %d subscription rights; %zu depots, %d securities\n",
                a.purchases - b.purchases, a.sales - b.sales, a.dividends - b.dividends, a.rights - b.rights,
                folders.size(), a.securities);
    EXPECT_GT(a.purchases, b.purchases);
    EXPECT_GT(a.sales, b.sales);
    EXPECT_GT(a.dividends + a.rights, b.dividends + b.rights);
}

}  // namespace
}  // namespace vermala
