// Arbitrary bytes as every depot record and as the settings file: the readers must raise
// only the handler's codes, once per file, keep items bounded and always come to an end.
// The same bytes as one file of an otherwise sound depot, read by the journal and every
// command-line list: no crash, no undefined behaviour, a known status, nothing written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_fs.h"
#include "entry/open_depot.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/security_number.h"
#include "portfolio/sorted_list.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "platform/video.h"
#include "shell/command_line.h"
#include "shell/settings_file.h"

using namespace vermala;

namespace {

int raisedCodes[8];
int raisedCount = 0;

ErrorAnswer RecordCode(int code) {
    if (raisedCount < 8) raisedCodes[raisedCount] = code;
    ++raisedCount;
    return ErrorAnswer::Continue;
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A reader over the bytes may raise at most one code, and only a reader's codes.
void CheckCodesOfOneReader() {
    Check(raisedCount <= 1);
    for (int i = 0; i < raisedCount && i < 8; ++i)
        Check(raisedCodes[i] == 5 || raisedCodes[i] == 6 || raisedCodes[i] == 62);
}

void ResetCodes() { raisedCount = 0; }

// Reads records until the end; every record must take bytes, so the loop ends.
template <typename ReadOne>
void ReadAll(std::string_view bytes, ReadOne readOne) {
    ResetCodes();
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    std::size_t lastPos = 0;
    int rounds = 0;
    while (!ReaderAtEnd(reader)) {
        readOne(reader);
        Check(reader.item.size() <= kMaxItemLength);
        const std::size_t pos = reader.memoryPos;
        Check(pos > lastPos || reader.state != ReaderState::Open);
        lastPos = pos;
        Check(++rounds <= static_cast<int>(bytes.size()) + 1);
    }
    CloseReader(reader);
    CheckCodesOfOneReader();
}

// Numbers read are finite, and their text reads back to the same text.
void CheckNumber(Amount v) {
    Check(std::isfinite(v));
    const std::string text = FormatAmount(v);
    Amount back = 0;
    Check(ParseNumberItem(text, back) == 0);
    Check(FormatAmount(back) == text);
}

std::filesystem::path driveC;

void PutFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(driveC / "D" / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same bytes as files of a depot and as the settings file, read by the operations.
void ThroughFiles(std::string_view bytes) {
    if (driveC.empty()) {
        // run.sh names a memory-backed folder (every rewrite syncs) and removes it afterwards;
        // libFuzzer leaves by _Exit, so the atexit below only helps when it returns normally.
        const char* given = std::getenv("VERMALA_FUZZ_TMP");
        const std::filesystem::path base = given != nullptr ? std::filesystem::path(given)
                                                            : std::filesystem::temp_directory_path();
        std::string folder = (base / "vermala-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) std::abort();
        driveC = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(driveC, ignored);
        });
        std::filesystem::create_directories(driveC / "D");
        SetDosDriveRoot('C', driveC.string());
    }
    PutFile("stamm.dat", bytes);
    PutFile("AK123456.dat", bytes);
    PutFile("aktienli.dat", bytes);
    {
        std::ofstream out(driveC / "startfil.dat", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ResetAppState();
    app.depotPath = "C:\\D\\";
    ResetCodes();
    ReadSettingsFile();
    CheckCodesOfOneReader();
    app.depotPath = "C:\\D\\";
    ResetCodes();
    ReadMasterData();
    CheckCodesOfOneReader();
    app.depotPath = "C:\\D\\";
    ResetCodes();
    ReadSecurityRecord("123456");
    CheckCodesOfOneReader();
    CheckNumber(app.currentSecurity.holding);
    CheckNumber(app.securityCount);

    // The sorted list: ascending, each WPK once, each one the index takes (digits inside the
    // bounds, or a WKN with letters, which sorts after them).
    ResetCodes();
    RebuildSortedSecurityList();
    CheckCodesOfOneReader();
    std::ifstream in(driveC / "D" / "aktienso.dat", std::ios::binary);
    const std::string sorted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ResetCodes();
    DepotReader reader;
    OpenMemoryReader(sorted, reader);
    std::string previous(kLowestWpk);
    while (!ReaderAtEnd(reader)) {
        SecurityListEntry e;
        ReadSecurityListEntry(reader, e);
        if (!(e.wpk > previous && IsIndexedWpk(e.wpk))) fprintf(stderr, "BAD [%s] after [%s]\n%s\n", e.wpk.c_str(), previous.c_str(), sorted.c_str());
        Check(e.wpk > previous && IsIndexedWpk(e.wpk));
        previous = e.wpk;
    }
    Check(raisedCount == 0);
}

// A sound depot of one security with a purchase, a sale and a dividend.
struct SoundFile {
    const char* name;
    const char* bytes;
};
constexpr SoundFile kSoundDepot[] = {
    {"stamm.dat", "1,\"77\",\"Muster\",\"Max\",\"\",\"\",\"\",\"\",5,1,.5,0,0,\"C:\\E\\\"\r\n"},
    {"aktienli.dat", "\"123456\",\"Muster AG\"\r\n"},
    {"aktienso.dat", "\"123456\",\"Muster AG\"\r\n"},
    {"ertrag.dat", "\"010694\",\"D\",30,\"Muster AG\",\"123456\",1,16.88,7.5,.56,0,21.94,0,\"DM\",1,1\r\n"},
    {"AK123456.dat", "30,25.25,\"300494\",32,1,0,\"DM\",1,1,1,1,\"010694\"\r\n"},
    {"UM123456.dat", "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                     "\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                     "\"300494\",\"V\",10,32,3.2,316.8,30,25.25,1,0,\"DM\",1,1\r\n"},
    {"ER123456.dat", "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                     "\"300494\",\"V\",10,32,316.8,252.5,64.3,0,0,0,0,1,0,\"DM\",1,1\r\n"},
};

std::string FolderBytes(const std::filesystem::path& folder) {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        all += e.path().filename().string() + "=" +
               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) + "|";
    }
    return all;
}

// The bytes as file number `which` of the sound depot; the journal and every list over it.
void ThroughCommandLine(std::string_view bytes, unsigned which) {
    const std::filesystem::path folder = driveC / "E";
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < std::size(kSoundDepot); ++i) {
        std::ofstream out(folder / kSoundDepot[i].name, std::ios::binary | std::ios::trunc);
        if (i == which % std::size(kSoundDepot))
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        else
            out << kSoundDepot[i].bytes;
    }
    const std::string before = FolderBytes(folder);
    static const std::vector<std::vector<std::string>> kRuns = {
        {"--journal"},
        {"--list", "bestand"},     {"--list", "bestand", "--format", "csv"},
        {"--list", "umsatz"},      {"--list", "umsatz", "--format", "csv"},
        {"--list", "guv"},         {"--list", "guv", "--format", "csv", "--year", "94"},
        {"--list", "ertrag"},      {"--list", "ertrag", "--format", "csv", "--type", "D"},
        {"--list", "liquiditaet"}, {"--list", "liquiditaet", "--format", "csv"},
        {"--list", "depotwert"},   {"--list", "depotwert", "--format", "csv"},
        {"--list", "aufteilung"},
    };
    // Their one line on stderr each: not into the fuzzer's log either.
    static const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int savedStderr = ::dup(2);
    std::fflush(stderr);
    ::dup2(nullFd, 2);
    for (std::vector<std::string> run : kRuns) {
        run.insert(run.end(), {"--path", "C:\\E"});
        ResetAppState();
        const int status = RunCommandLine(run);
        Check(status == 0 || status == 2 || status == 3);
    }
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    Check(FolderBytes(folder) == before);
    InstallErrorHandler(RecordCode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallErrorHandler(RecordCode);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ReadAll(bytes, [](DepotReader& r) {
        ReadTransactionRecord(r);
        CheckNumber(app.currentTransaction.amount);
        CheckNumber(app.currentSecurity.holding);
    });
    ReadAll(bytes, [](DepotReader& r) {
        SaleRecord sale;
        ReadSaleRecord(r, sale);
        CheckNumber(sale.cost);
    });
    ReadAll(bytes, [](DepotReader& r) {
        IncomeRecord income;
        ReadIncomeRecord(r, income);
        CheckNumber(income.accountCredit);
    });
    ReadAll(bytes, [](DepotReader& r) {
        SecurityListEntry e;
        ReadSecurityListEntry(r, e);
    });

    // The whole input as one number item.
    Amount v = 0;
    const int code = ParseNumberItem(bytes.substr(0, 4096), v);
    Check(code == 0 || code == 5 || code == 6);
    if (code == 0) CheckNumber(v);

    // Files cost system calls and an fsync per rewrite; one input in eight goes through them.
    if (size > 0 && data[0] % 8 == 0) {
        ThroughFiles(bytes);
        // The lists write to stdout: not into the fuzzer's log.
        static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
        (void)quiet;
        ThroughCommandLine(bytes, size > 1 ? data[1] : 0);
    }
    return 0;
}
