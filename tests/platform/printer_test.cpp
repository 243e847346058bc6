#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "support/session.h"

namespace vermala {

namespace fs = std::filesystem;

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
        root = SessionDriveC();
    }
    void TearDown() override {
        ResetPrinter();
        ResetDosFileSystem();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string Printed(const char* name = "LPT1.PRN") { return ReadDriveFile(name); }
    void MakeFifo() {
        std::string cmd = "mkfifo '" + (root / "LPT1.PRN").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Polls the status until a reader has the FIFO open (it opens in its own thread).
    bool WaitReady() {
        for (int i = 0; i < 500; ++i) {
            if ((PrinterStatus() & kPrinterNotReady) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    fs::path root;
};

TEST_F(PrinterTest, RawBytesAreAppendedToLpt1PrnInDriveCsRoot) {
    std::ofstream(root / "LPT1.PRN", std::ios::binary) << "earlier printout\r\n";
    std::string bytes = "\x0c\r\n\x1b" "C";
    bytes += '\0';
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(PrinterStatus(), 0);
    ASSERT_EQ(PrinterOpen(), 0);
    EXPECT_TRUE(PrinterIsOpen());
    EXPECT_EQ(PrinterWrite(bytes), 0);
    EXPECT_EQ(PrinterClose(), 0);
    EXPECT_FALSE(PrinterIsOpen());
    ASSERT_EQ(PrinterOpen(), 0);
    EXPECT_EQ(PrinterWrite("second\r\n"), 0);
    PrinterClose();
    EXPECT_EQ(Printed(), "earlier printout\r\n" + bytes + "second\r\n");
}

TEST_F(PrinterTest, WithoutLpt1PrnThePrinterIsReadyAndTheFileAppearsWithTheFirstByte) {
    EXPECT_EQ(PrinterStatus(), 0);
    EXPECT_FALSE(fs::exists(root / "LPT1.PRN"));  // asking changes nothing
    EXPECT_EQ(PrinterWrite("x"), 0);               // the device needs no explicit open
    EXPECT_TRUE(PrinterIsOpen());
    ResetPrinter();
    EXPECT_FALSE(PrinterIsOpen());
    EXPECT_EQ(Printed(), "x");
}

TEST_F(PrinterTest, AnExistingLowerCaseFileIsThePrinter) {
    std::ofstream(root / "lpt1.prn") << "a";
    EXPECT_EQ(PrinterWrite("b"), 0);
    PrinterClose();
    EXPECT_EQ(Printed("lpt1.prn"), "ab");
    EXPECT_FALSE(fs::exists(root / "LPT1.PRN"));
}

TEST_F(PrinterTest, NotReadyWhenLpt1PrnCannotBeWritten) {
    fs::create_directory(root / "LPT1.PRN");
    EXPECT_EQ(PrinterStatus() & kPrinterNotReady, kPrinterNotReady);
    EXPECT_EQ(PrinterOpen(), 25);
    EXPECT_EQ(PrinterWrite("x"), 25);
    EXPECT_FALSE(PrinterIsOpen());

    fs::remove(root / "LPT1.PRN");  // the user fixed it: printing works again
    EXPECT_EQ(PrinterStatus(), 0);
    EXPECT_EQ(PrinterWrite("x"), 0);
    PrinterClose();
    EXPECT_EQ(Printed(), "x");
}

TEST_F(PrinterTest, NotReadyWhenTheHostRefusesTheFile) {
    std::ofstream(root / "LPT1.PRN") << "";
    SetDosFault({DosSysCall::Open, 1, EACCES, -1, true});
    EXPECT_EQ(PrinterStatus() & kPrinterNotReady, kPrinterNotReady);
    EXPECT_EQ(PrinterOpen(), 25);
    ClearDosFaults();
    EXPECT_EQ(PrinterStatus(), 0);
}

TEST_F(PrinterTest, NotReadyWhenLpt1PrnIsReadOnly) {
    std::ofstream(root / "LPT1.PRN") << "kept";
    fs::permissions(root / "LPT1.PRN", fs::perms::owner_read);
    if (std::ofstream(root / "LPT1.PRN", std::ios::app).is_open())
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(PrinterStatus() & kPrinterNotReady, kPrinterNotReady);
    EXPECT_EQ(PrinterWrite("x"), 25);
    EXPECT_EQ(Printed(), "kept");
}

TEST_F(PrinterTest, NotReadyWhenDriveCIsNotThere) {
    SetDosDriveRoot('C', (root / "missing").string());
    EXPECT_EQ(PrinterStatus() & kPrinterNotReady, kPrinterNotReady);
    EXPECT_EQ(PrinterOpen(), 25);
}

TEST_F(PrinterTest, AFileReplacedByAFolderAfterAStatusCheckIsNoticed) {
    std::ofstream(root / "LPT1.PRN") << "";
    EXPECT_EQ(PrinterStatus(), 0);
    fs::remove(root / "LPT1.PRN");
    fs::create_directory(root / "LPT1.PRN");
    EXPECT_EQ(PrinterStatus() & kPrinterNotReady, kPrinterNotReady);
}

TEST_F(PrinterTest, AFailedWriteIsAPrinterFaultAndTheRetryReopens) {
    ASSERT_EQ(PrinterWrite("line 1\r\n"), 0);
    SetDosFault({DosSysCall::Write, 1, EIO});
    EXPECT_EQ(PrinterWrite("line 2\r\n"), 25);
    EXPECT_FALSE(PrinterIsOpen());
    EXPECT_EQ(PrinterWrite("line 2\r\n"), 0);
    PrinterClose();
    EXPECT_EQ(Printed(), "line 1\r\nline 2\r\n");
}

TEST_F(PrinterTest, AFifoWithoutReaderIsNotReadyAndNeverHangs) {
    MakeFifo();
    EXPECT_EQ(PrinterStatus() & kPrinterNotReady, kPrinterNotReady);
    EXPECT_EQ(PrinterOpen(), 25);
    EXPECT_EQ(PrinterWrite("x"), 25);
}

TEST_F(PrinterTest, AFifoWithAReaderGetsTheStreamAndItsEnd) {
    MakeFifo();
    std::promise<std::string> got;
    std::future<std::string> result = got.get_future();
    std::thread reader([&got, path = root / "LPT1.PRN"] {
        std::ifstream in(path, std::ios::binary);
        got.set_value(std::string(std::istreambuf_iterator<char>(in), {}));
    });
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(PrinterOpen(), 0);
    EXPECT_EQ(PrinterWrite("Seite 1\r\n\x0c"), 0);
    PrinterClose();
    bool ended = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended) ResetPrinter();
    reader.join();
    ASSERT_TRUE(ended) << "the reader never saw the end of the printout";
    EXPECT_EQ(result.get(), "Seite 1\r\n\x0c");
}

TEST_F(PrinterTest, AReaderThatGoesAwayIsAPrinterFaultNotACrash) {
    MakeFifo();
    std::thread reader([path = root / "LPT1.PRN"] {
        std::ifstream in(path, std::ios::binary);
        char c;
        in.get(c);  // takes one byte, then the spooler dies
    });
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(PrinterWrite("a"), 0);
    reader.join();
    int code = 0;
    for (int i = 0; i < 100 && code == 0; ++i) code = PrinterWrite(std::string(4096, 'x'));
    EXPECT_EQ(code, 25);
    EXPECT_FALSE(PrinterIsOpen());
}

}  // namespace

}  // namespace vermala
