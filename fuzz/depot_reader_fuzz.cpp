// Arbitrary bytes as every depot record and as the settings file: the readers must raise
// only the handler's codes, once per file, keep items bounded and always come to an end.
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

#include "platform/dos_fs.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "platform/video.h"

using namespace vermala;

// The file layer shows the screen before long file work; the fuzzer has no screen.
void vermala::KeepScreenCurrent() {}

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

    // The sorted list: ascending, inside the bounds, each WPK once.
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
        if (!(e.wpk > previous && e.wpk < kHighestWpk)) fprintf(stderr, "BAD [%s] after [%s]\n%s\n", e.wpk.c_str(), previous.c_str(), sorted.c_str());
        Check(e.wpk > previous && e.wpk < kHighestWpk);
        previous = e.wpk;
    }
    Check(raisedCount == 0);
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
    if (size > 0 && data[0] % 8 == 0) ThroughFiles(bytes);
    return 0;
}
