// Depot files at scale: rebuilding the sorted securities list, reading every "UM" file of a
// large depot against reading the same bytes raw, and a depot whose names differ in case.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_fs.h"
#include "entry/open_depot.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"

using namespace vermala;

namespace {

constexpr int kBookingSecurities = 10000;
constexpr int kBookingsPerSecurity = 100;

// Empty until UseDrive has run, and that emptiness doubles as the "not made yet" flag. The depot
// makers build their paths from it, so UseDrive has to run before any of them writes.
std::filesystem::path driveC;

// One temporary drive C: for the whole run, removed at exit.
void UseDrive() {
    if (!driveC.empty()) return;
    // mkdtemp writes the final name over the X's in place, so the template has to be a modifiable
    // string.
    std::string folder = (std::filesystem::temp_directory_path() / "vermala-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    driveC = folder;
    std::atexit([] {
        // The error_code form reports a failed removal without throwing a filesystem error; an
        // exception leaving an exit handler would terminate the process. The handler is registered
        // after driveC was constructed, so it runs before driveC is destroyed.
        std::error_code ignored;
        std::filesystem::remove_all(driveC, ignored);
    });
    SetDosDriveRoot('C', driveC.string());
}

// For i from 0 to 799,999 the result has six digits ("100000" to "899999"), so text order and
// numeric order agree.
std::string Wpk(int i) { return std::to_string(100000 + i); }

void PutFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A depot "D<n>" whose "aktienli.dat" holds n securities in entry order (with a few repeats).
void MakeListDepot(int n) {
    UseDrive();
    const std::string folder = "L" + std::to_string(n);
    std::filesystem::create_directories(driveC / folder);
    app.depotPath = "C:\\" + folder + "\\";
    app.securityCount = static_cast<Amount>(n);
    // Seeding with n gives a size the same list on each run, which keeps timings comparable.
    std::mt19937 rng(static_cast<unsigned>(n));
    LineWriter lines;
    for (int i = 0; i < n; ++i) {
        // Drawing from 800,000 numbers makes repeats grow with n: about 62 are expected among
        // 10,000 draws, tens of thousands among 262,144.
        AddText(lines, Wpk(static_cast<int>(rng() % 800000)));
        AddText(lines, "Wertpapier Nummer " + std::to_string(i));
        EndLine(lines);
    }
    PutFile(driveC / folder / "aktienli.dat", lines.bytes);
}

void BM_RebuildSortedSecurityList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Writing the list stays outside the timed loop. The library may call this function several
    // times while it settles on an iteration count, and the file is then simply rewritten with the
    // same content.
    MakeListDepot(n);
    for (auto _ : state) RebuildSortedSecurityList();
    if (RaisedErrorCount() != 0) state.SkipWithError("a file operation failed");
    state.SetComplexityN(n);
}
// The range gives 1024, 4096, 16384, 65536 and 262144; with the two extra sizes, seven points go
// into the n log n fit.
BENCHMARK(BM_RebuildSortedSecurityList)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// 10,000 securities with an opening line and 100 bookings each.
std::uint64_t bookingBytes = 0;

// Both booking benchmarks call this, and the library may enter each of them repeatedly. The static
// flag keeps the files from being rewritten and bookingBytes from being added up twice.
void MakeBookingDepot() {
    static bool made = false;
    if (made) return;
    made = true;
    UseDrive();
    std::filesystem::create_directories(driveC / "UMSATZ");
    std::mt19937 rng(5);
    for (int s = 0; s < kBookingSecurities; ++s) {
        LineWriter lines;
        AddText(lines, "150394");
        AddText(lines, " ");
        // Six zeros stand where a booking has its six figures, so the opening line has the same 13
        // items as a booking and ReadTransactionRecord can take either.
        for (int k = 0; k < 6; ++k) AddNumber(lines, 0);
        AddNumber(lines, KindCode(SecurityKind::Share));
        AddNumber(lines, 0);
        AddText(lines, "DM");
        AddNumber(lines, 1);
        AddNumber(lines, RulesOf(KindCode(SecurityKind::Share)).priceFactor);
        EndLine(lines);
        float holding = 0;
        for (int b = 0; b < kBookingsPerSecurity; ++b) {
            const float quantity = static_cast<float>(1 + rng() % 500);
            const float price = static_cast<float>(rng() % 100000) / 100.0f;
            // A third booking becomes a sale only if the holding covers it, so the holding cannot
            // go negative. After purchases of 200 and 100, a third booking of 350 is written as a
            // purchase and the holding becomes 650.
            const bool sale = b % 3 == 2 && holding >= quantity;
            holding += sale ? -quantity : quantity;
            // Builds six digits: a day from 10 to 27, a month from 01 to 09 and a year from 90 to
            // 99. For b = 20 that is "120390".
            AddText(lines, std::to_string(10 + b % 18) + "0" + std::to_string(1 + b % 9) + "9" + std::to_string(b % 10));
            AddText(lines, sale ? "V" : "K");
            AddNumber(lines, quantity);
            AddNumber(lines, price);
            AddNumber(lines, price * quantity * 0.01f);
            AddNumber(lines, price * quantity * 1.01f);
            AddNumber(lines, holding);
            AddNumber(lines, price * 0.98f);
            AddNumber(lines, KindCode(SecurityKind::Share));
            AddNumber(lines, 0);
            AddText(lines, "DM");
            AddNumber(lines, 1);
            AddNumber(lines, RulesOf(KindCode(SecurityKind::Share)).priceFactor);
            EndLine(lines);
        }
        bookingBytes += lines.bytes.size();
        PutFile(driveC / "UMSATZ" / ("UM" + Wpk(s) + ".dat"), lines.bytes);
    }
}

void BM_ReadEveryUmFile(benchmark::State& state) {
    MakeBookingDepot();
    app.depotPath = "C:\\UMSATZ\\";
    // Counts over all iterations and includes the opening lines, 101 records a file. The counter
    // below turns the sum into records per second.
    std::int64_t records = 0;
    for (auto _ : state) {
        for (int s = 0; s < kBookingSecurities; ++s) {
            DepotReader file;
            OpenReader(SecurityFileName("UM", Wpk(s)), file);
            while (!ReaderAtEnd(file)) {
                ReadTransactionRecord(file);
                ++records;
            }
            CloseReader(file);
        }
        benchmark::DoNotOptimize(app.currentSecurity.holding);
    }
    if (RaisedErrorCount() != 0) state.SkipWithError("a read failed");
    // The library divides this by the elapsed time of all iterations, so the bytes of one pass are
    // multiplied by the iteration count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bookingBytes));
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryUmFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same files, opened the same way, every byte taken and nothing parsed.
void BM_RawReadEveryUmFile(benchmark::State& state) {
    MakeBookingDepot();
    app.depotPath = "C:\\UMSATZ\\";
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int s = 0; s < kBookingSecurities; ++s) {
            DosFile file;
            if (DosOpen(SecurityFileName("UM", Wpk(s)), DosOpenMode::Read, file) != 0) {
                // SkipWithError does not leave the function; without the return the inner loop
                // would go on with a file that did not open.
                state.SkipWithError("open failed");
                return;
            }
            char c;
            while (DosReadByte(file, c)) sum += static_cast<unsigned char>(c);
            DosClose(file);
        }
        // Uses the sum, so the compiler cannot drop the additions as dead work.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bookingBytes));
}
BENCHMARK(BM_RawReadEveryUmFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A depot of 10,000 securities as this program writes it ("AK100000.dat") and as copied from a
// DOS disk ("AK100000.DAT"): the file names are asked for in the first form either way.
constexpr int kCaseSecurities = 10000;

void MakeCaseDepot(const std::string& folder, bool upperCase) {
    // An existing folder counts as a finished depot, so repeated calls by the library write
    // nothing. UseDrive must have run, or the path would be relative to the working directory.
    if (std::filesystem::exists(driveC / folder)) return;
    std::filesystem::create_directories(driveC / folder);
    const std::string ending = upperCase ? ".DAT" : ".dat";
    for (int s = 0; s < kCaseSecurities; ++s) {
        PutFile(driveC / folder / ("AK" + Wpk(s) + ending),
                "100,12.5,\"150394\",13,1,0,\"DM\",1,1,1,0,\"\"\r\n");
        PutFile(driveC / folder / ("UM" + Wpk(s) + ending),
                "\"150394\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                "\"160394\",\"K\",100,12.5,1,1251,100,12.5,1,0,\"DM\",1,1\r\n");
    }
}

void BM_ReadDepotByFileNameCase(benchmark::State& state) {
    UseDrive();
    const bool upperCase = state.range(0) != 0;
    const std::string folder = upperCase ? "DOSKOPIE" : "EXAKT";
    MakeCaseDepot(folder, upperCase);
    app.depotPath = "C:\\" + folder + "\\";
    // Clears errors left by earlier benchmarks, so the check after the loop concerns this run
    // alone.
    ResetRaisedErrors();
    for (auto _ : state) {
        for (int s = 0; s < kCaseSecurities; ++s) {
            ReadSecurityRecord(Wpk(s));
            DepotReader file;
            OpenReader(SecurityFileName("UM", Wpk(s)), file);
            while (!ReaderAtEnd(file)) ReadTransactionRecord(file);
            CloseReader(file);
        }
        benchmark::DoNotOptimize(app.currentSecurity.holding);
    }
    if (RaisedErrorCount() != 0) state.SkipWithError("a read failed");
    state.SetLabel(upperCase ? "upper-case names" : "exact names");
}
BENCHMARK(BM_ReadDepotByFileNameCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
