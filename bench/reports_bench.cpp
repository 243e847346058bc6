// The five lists and the Depotrendite over a large depot: each builder over all securities,
// the same list printed into LPT1.PRN as the menu entry prints it, and a plain read of the
// same files.
// Depots of 1,000 and 10,000 securities, 100 bookings each, in the line format.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "output/printout.h"
#include "platform/dos_fs.h"
#include "portfolio/line_format.h"
#include "reports/depot_return.h"
#include "reports/holdings_list.h"
#include "reports/income_list.h"
#include "reports/liquidity_plan.h"
#include "reports/profit_and_loss.h"
#include "reports/report_common.h"
#include "reports/transaction_list.h"

namespace vermala {

namespace {

// With the opening line, a "UM" file has 101 lines.
constexpr int kBookings = 100;        // per security, in its "UM" file
constexpr int kSaleEvery = 3;         // every third booking is a sale, in "UM" and "ER"
constexpr int kIncomePerSecurity = 10;  // lines of "ertrag.dat" per security

std::filesystem::path driveC;

void UseDrive() {
    if (!driveC.empty()) return;
    std::string folder = (std::filesystem::temp_directory_path() / "vermala-lists-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    driveC = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(driveC, ignored);
    });
    SetDosDriveRoot('C', driveC.string());
    InitScreen();
    MouseReset();
}

void PutFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Wpk(int i) { return std::to_string(100000 + i); }
// Days stop at 28, so the date exists in any month. The year climbs from 70 to 99 and starts
// again, so 100 bookings are not in date order: b = 29 gives "020699", b = 30 gives "030770". Six
// digits and the terminator fit the eight bytes.
std::string Date(int b) {
    const int day = 1 + b % 28, month = 1 + b % 12, year = 70 + b % 30;
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", day, month, year);
    return text;
}

// What MakeDepot remembers about a depot it has written. PlainRead walks the file names, while
// Open and Finish use the record counts for their counters.
struct Depot {
    std::string folder;
    std::vector<std::string> files[5];  // per list: the DOS names it reads
    std::int64_t records[5] = {};       // per list: the records it reads
};
// The values index both arrays of Depot, so a further list needs a new entry here and larger
// arrays there.
enum { kHoldings, kTransactions, kProfit, kIncome, kLiquidity };

// A depot of n securities: shares, bonds in DM and a foreign currency, every tenth a contract.
Depot& MakeDepot(int n) {
    // Depots are kept for the whole run, so the files of a size are written once although Open,
    // Finish and PlainRead all ask for them. The returned reference stays valid when another size
    // is added, because a std::map does not move its elements.
    static std::map<int, Depot> made;
    if (auto it = made.find(n); it != made.end()) return it->second;
    UseDrive();
    Depot& depot = made[n];
    depot.folder = "D" + std::to_string(n);
    const std::filesystem::path dir = driveC / depot.folder;
    std::filesystem::create_directories(dir);
    const std::string dos = "C:\\" + depot.folder + "\\";
    std::mt19937 rng(static_cast<unsigned>(n));
    // These two collect lines for the whole depot and are written after the loop; um, er and ak
    // start afresh for each security.
    LineWriter list, income;
    for (int s = 0; s < n; ++s) {
        const std::string wpk = Wpk(s);
        // The contract test comes first, so of ten securities five are shares (even s), four are
        // bonds and the one ending in 9 is a contract.
        const SecurityKind securityKind =
            s % 10 == 9 ? SecurityKind::Contract : s % 2 == 0 ? SecurityKind::Share : SecurityKind::Bond;
        const float kind = KindCode(securityKind);
        // Foreign securities are s = 1, 5, 9, 13 and so on. This is independent of the kind: s = 9
        // is a contract with currency "Kt" that still gets the foreign flag and the rate 1.6.
        const bool foreign = s % 4 == 1;
        const std::string currency = securityKind == SecurityKind::Contract ? "Kt" : foreign ? "US" : "DM";
        const float fx = foreign ? 1.6f : 1.0f;
        const float factor = RulesOf(kind).priceFactor;
        const std::string name = "Wertpapier Nummer " + std::to_string(s);
        AddText(list, wpk);
        AddText(list, name);
        EndLine(list);

        LineWriter um, er;
        // Writes the date, the type and as many zeros as a booking has figures in that file: six
        // in "UM", nine in "ER". The caller adds the five closing items, so opening lines and
        // bookings have equal item counts.
        const auto opening = [&](LineWriter& line, const char* type, int zeros) {
            AddText(line, "010170");
            AddText(line, type);
            for (int k = 0; k < zeros; ++k) AddNumber(line, 0);
        };
        opening(um, " ", 6);
        AddNumber(um, kind);
        AddNumber(um, foreign ? 1 : 0);
        AddText(um, currency);
        AddNumber(um, fx);
        AddNumber(um, factor);
        EndLine(um);
        opening(er, "V", 9);
        AddNumber(er, kind);
        AddNumber(er, foreign ? 1 : 0);
        AddText(er, currency);
        AddNumber(er, fx);
        AddNumber(er, factor);
        EndLine(er);
        float holding = 0;
        for (int b = 0; b < kBookings; ++b) {
            const float quantity = static_cast<float>(1 + rng() % 500);
            const float price = static_cast<float>(rng() % 100000) / 100.0f;
            // The holding must cover the sale, so it stays at zero or above. A third booking that
            // is too large becomes a purchase, which leaves at most 33 sales a security.
            const bool sale = b % kSaleEvery == kSaleEvery - 1 && holding >= quantity;
            holding += sale ? -quantity : quantity;
            AddText(um, Date(b));
            AddText(um, sale ? "V" : "K");
            AddNumber(um, quantity);
            AddNumber(um, price);
            AddNumber(um, price * quantity * 0.01f);
            AddNumber(um, price * quantity * 1.01f);
            AddNumber(um, holding);
            AddNumber(um, price * 0.98f);
            AddNumber(um, kind);
            AddNumber(um, foreign ? 1 : 0);
            AddText(um, currency);
            AddNumber(um, fx);
            AddNumber(um, factor);
            EndLine(um);
            // Purchases appear in "UM" only; what follows writes the matching "ER" line of a sale.
            if (!sale) continue;
            AddText(er, Date(b));
            AddText(er, "V");
            // The fourth and fifth figures split the third: 10 pieces at 50 give 500, 450 and 50.
            // The last figure draws from rng for sales only, so changing the sale rule also shifts
            // the random values of later bookings.
            for (const float v : {quantity, price, price * quantity, price * quantity * 0.9f, price * quantity * 0.1f,
                                  12.5f, price * 0.02f, 8.25f, static_cast<float>(rng() % 400)})
                AddNumber(er, v);
            AddNumber(er, kind);
            AddNumber(er, foreign ? 1 : 0);
            AddText(er, currency);
            AddNumber(er, fx);
            AddNumber(er, factor);
            EndLine(er);
            // Counts the sales actually written, since their number depends on the random
            // quantities. The opening line of "ER" is left out.
            ++depot.records[kProfit];
        }
        PutFile(dir / ("UM" + wpk + ".dat"), um.bytes);
        PutFile(dir / ("ER" + wpk + ".dat"), er.bytes);

        LineWriter ak;
        // By now holding is the value after the last booking, so the "AK" record agrees with the
        // last line of "UM".
        for (const float v : {holding, 98.5f}) AddNumber(ak, v);
        AddText(ak, "150394");
        for (const float v : {99.0f, kind, foreign ? 1.0f : 0.0f}) AddNumber(ak, v);
        AddText(ak, currency);
        for (const float v : {fx, factor, fx, securityKind == SecurityKind::Share ? 1.5f : 6.5f}) AddNumber(ak, v);
        AddText(ak, Date(s));
        EndLine(ak);
        PutFile(dir / ("AK" + wpk + ".dat"), ak.bytes);

        // Income lines stand grouped by security, not by date. Of the ten lines, k = 4 and k = 9
        // are of type "B" and the other eight of type "D".
        for (int k = 0; k < kIncomePerSecurity; ++k) {
            AddText(income, Date(k));
            AddText(income, k % 5 == 4 ? "B" : "D");
            AddNumber(income, holding);
            AddText(income, name);
            AddText(income, wpk);
            for (const float v : {1.5f * factor, 10.0f, 25.0f, 1.37f, 0.0f, 118.63f, foreign ? 1.0f : 0.0f})
                AddNumber(income, v);
            AddText(income, currency);
            AddNumber(income, fx);
            AddNumber(income, factor);
            EndLine(income);
        }
        for (const int l : {kHoldings, kLiquidity}) depot.files[l].push_back(dos + "AK" + wpk + ".dat");
        depot.files[kTransactions].push_back(dos + "UM" + wpk + ".dat");
        depot.files[kProfit].push_back(dos + "ER" + wpk + ".dat");
    }
    PutFile(dir / "aktienli.dat", list.bytes);
    // The order holds because s counts upwards and Wpk gives six digits for the sizes used here,
    // so one buffer serves both files.
    PutFile(dir / "aktienso.dat", list.bytes);  // already in WPK order
    PutFile(dir / "ertrag.dat", income.bytes);
    // These lists begin with the index, so its name goes in front of the per-security files.
    // Income needs only "ertrag.dat" and gets no index.
    for (const int l : {kHoldings, kTransactions, kProfit, kLiquidity})
        depot.files[l].insert(depot.files[l].begin(), dos + "aktienso.dat");
    depot.files[kIncome].push_back(dos + "ertrag.dat");
    depot.records[kHoldings] = depot.records[kLiquidity] = n;
    // Opening lines are not counted: 1,000 securities give 100,000 records although the files hold
    // 101,000 lines.
    depot.records[kTransactions] = static_cast<std::int64_t>(n) * kBookings;
    depot.records[kIncome] = static_cast<std::int64_t>(n) * kIncomePerSecurity;
    return depot;
}

// Common start of the benchmarks, to be called before the timed loop: it writes the depot if this
// size is new, points app at it and clears errors left by an earlier benchmark. The "records"
// counter is a plain count for one pass, not a rate.
void Open(benchmark::State& state, int list) {
    Depot& depot = MakeDepot(static_cast<int>(state.range(0)));
    app.depotPath = "C:\\" + depot.folder + "\\";
    app.securityCount = static_cast<Amount>(state.range(0));
    app.depotNumber = "1234";
    ResetRaisedErrors();
    state.counters["records"] = static_cast<double>(depot.records[list]);
}

// Common end, called after the timed loop with the line count of one pass. For s_per_100k the
// library multiplies by the iterations, divides by the time and inverts: 1,000,000 records give
// 10, and 20 iterations in 4 seconds make 10 * 20 / 4 = 50, shown as 0.02 seconds.
void Finish(benchmark::State& state, int list, std::int64_t lines) {
    if (RaisedErrorCount() != 0) state.SkipWithError("a file operation failed");
    const Depot& depot = MakeDepot(static_cast<int>(state.range(0)));
    state.counters["lines"] = static_cast<double>(lines);
    // Seconds per 100,000 records, the figure the goal is set in.
    state.counters["s_per_100k"] = benchmark::Counter(static_cast<double>(depot.records[list]) / 1e5,
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

// Every page of a list as the printer would get it (headers, body, footer block).
std::int64_t Printout(const ListBuffer& page) {
    std::int64_t bytes = 0;
    // Adds two bytes to the text of a line, so ten lines of 80 characters come to 820. Taking the
    // sizes also makes use of the finished page text.
    for (const std::string& line : PrintoutLines(page)) bytes += static_cast<std::int64_t>(line.size()) + 2;
    return bytes;
}

void BM_HoldingsList(benchmark::State& state) {
    Open(state, kHoldings);
    std::int64_t lines = 0;
    for (auto _ : state) {
        const ListBuffer page = BuildHoldingsList(OpenListDepot());
        benchmark::DoNotOptimize(Printout(page));
        lines = page.count;
    }
    Finish(state, kHoldings, lines);
}

void BM_TransactionList(benchmark::State& state) {
    Open(state, kTransactions);
    std::int64_t lines = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the lines of one pass and not a sum that grows
        // with the iteration count.
        lines = 0;
        for (const SecurityListEntry& security : ReadSecurityIndex("aktienso.dat")) {
            const ListBuffer page = BuildTransactionList(app.depotPath, security);
            benchmark::DoNotOptimize(Printout(page));
            lines += page.count;
        }
    }
    Finish(state, kTransactions, lines);
}

void BM_ProfitAndLoss(benchmark::State& state) {
    Open(state, kProfit);
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        // One object goes through all securities and then into the totals page. Declared inside
        // the loop, it starts fresh and carries nothing over from the pass before.
        ProfitSums totals;
        for (const SecurityListEntry& security : ReadSecurityIndex("aktienso.dat")) {
            const ListBuffer page = BuildProfitList(app.depotPath, security, "alle", totals);
            benchmark::DoNotOptimize(Printout(page));
            lines += page.count;
        }
        // The totals page adds to the line count but does not go through Printout.
        lines += ProfitTotalsPage(totals, "alle").count;
    }
    Finish(state, kProfit, lines);
}

void BM_IncomeList(benchmark::State& state) {
    Open(state, kIncome);
    std::int64_t lines = 0;
    for (auto _ : state) {
        const ListBuffer page = BuildIncomeList(app.depotPath, {}, "alle Gattungen");
        benchmark::DoNotOptimize(Printout(page));
        lines = page.count;
    }
    Finish(state, kIncome, lines);
}

void BM_LiquidityPlan(benchmark::State& state) {
    Open(state, kLiquidity);
    std::int64_t lines = 0;
    for (auto _ : state) {
        const ListBuffer page = BuildLiquidityPlan(OpenListDepot(), {});
        benchmark::DoNotOptimize(Printout(page));
        lines = page.count;
    }
    Finish(state, kLiquidity, lines);
}

// The transaction list as the menu entry prints it: every page through PrintList into
// LPT1.PRN (emptied between iterations), one printer open and one write per line.
// "Depotrendite": every "UM" and "AK" file read once, the rate of each security and of the depot.
void BM_DepotReturn(benchmark::State& state) {
    // Counts the "UM" bookings as the records, so s_per_100k refers to these alone although the
    // "AK" files are read as well.
    Open(state, kTransactions);
    std::int64_t lines = 0;
    for (auto _ : state) {
        // No generated date lies after this one, since Date goes no further than day 28 of month
        // 12 in year 99.
        const ListBuffer page = DepotReturnPage(ReadDepotReturn(app.depotPath, ReadSecurityIndex("aktienso.dat"), "311299"));
        benchmark::DoNotOptimize(Printout(page));
        lines = page.count;
    }
    Finish(state, kTransactions, lines);
}

void BM_TransactionListPrinted(benchmark::State& state) {
    Open(state, kTransactions);
    // A global setting that outlasts this function, which is why it is set back to "scrn:" after
    // the loop.
    app.outputDevice = "lpt1:";
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const SecurityListEntry& security : ReadSecurityIndex("aktienso.dat")) {
            const ListBuffer page = BuildTransactionList(app.depotPath, security);
            PrintList(page);
            lines += page.count;
        }
        // Removing the output is kept out of the measured time, and the next pass starts without
        // the lines of this one.
        state.PauseTiming();
        std::filesystem::remove(driveC / "LPT1.PRN");
        state.ResumeTiming();
    }
    app.outputDevice = "scrn:";
    Finish(state, kTransactions, lines);
}

// The same files as list `list` reads, every byte taken through the DOS file layer and
// nothing parsed: the floor any list over them stands on.
void PlainRead(benchmark::State& state, int list) {
    Open(state, list);
    // Open has already written this depot, so the call only looks it up and the loop below times
    // nothing but reading.
    const Depot& depot = MakeDepot(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const std::string& name : depot.files[list]) {
            DosFile file;
            if (DosOpen(name, DosOpenMode::Read, file) != 0) {
                state.SkipWithError("open failed");
                return;
            }
            char c;
            while (DosReadByte(file, c)) sum += static_cast<unsigned char>(c);
            DosClose(file);
        }
        benchmark::DoNotOptimize(sum);
    }
    // No list is built here, so the line count is zero; the time per 100,000 records uses the same
    // record count as the list it is compared with.
    Finish(state, list, 0);
}
void BM_PlainReadHoldings(benchmark::State& state) { PlainRead(state, kHoldings); }
void BM_PlainReadTransactions(benchmark::State& state) { PlainRead(state, kTransactions); }
void BM_PlainReadProfit(benchmark::State& state) { PlainRead(state, kProfit); }
void BM_PlainReadIncome(benchmark::State& state) { PlainRead(state, kIncome); }

// Ends without a semicolon because the uses below supply it. Complexity fits a linear cost over
// the two sizes.
#define LIST_BENCHMARK(fn) \
    BENCHMARK(fn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
LIST_BENCHMARK(BM_HoldingsList);
LIST_BENCHMARK(BM_PlainReadHoldings);
LIST_BENCHMARK(BM_TransactionList);
LIST_BENCHMARK(BM_TransactionListPrinted);
LIST_BENCHMARK(BM_PlainReadTransactions);
LIST_BENCHMARK(BM_ProfitAndLoss);
LIST_BENCHMARK(BM_PlainReadProfit);
LIST_BENCHMARK(BM_IncomeList);
LIST_BENCHMARK(BM_PlainReadIncome);
// Has no plain read of its own: its file names are the same as those of the holdings list, so
// BM_PlainReadHoldings serves as its floor too.
LIST_BENCHMARK(BM_LiquidityPlan);
LIST_BENCHMARK(BM_DepotReturn);

}  // namespace

}  // namespace vermala

// Stands outside the namespaces because it defines main, which has to be a global function.
BENCHMARK_MAIN();
