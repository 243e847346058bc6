/*
 * Checks the printer calls by their return codes and by the bytes that reach the host. The first
 * group prints to LPT1.PRN in the host directory behind drive C and puts a plain file, a folder or
 * a FIFO in its place. The second sends the same open, write and close calls to a shell command
 * named by an environment variable, which gets the printout as UTF-8 text when it is closed; a
 * table between the two checks that conversion by itself. Printer state and the environment belong
 * to the process, so TearDown resets them between tests.
 */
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
        // Closes a printer that a test left open, so the directory below is removed only after the
        // last write into it.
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
        // Gives up after 500 polls of 10 ms, about five seconds, so a reader that never opens
        // fails the test instead of hanging it.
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
    // Added by itself because building the string from a literal stops at the first NUL.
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
    // Not ready is tested as one bit of the status, while ready means that the whole value is 0.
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
    // This fault is still in force for the second call above, unlike the write fault further down,
    // which hits a single write.
    ClearDosFaults();
    EXPECT_EQ(PrinterStatus(), 0);
}

TEST_F(PrinterTest, NotReadyWhenLpt1PrnIsReadOnly) {
    std::ofstream(root / "LPT1.PRN") << "kept";
    fs::permissions(root / "LPT1.PRN", fs::perms::owner_read);
    // Append mode leaves "kept" in the file while trying whether the permission bits bind this
    // user; for root they usually don't.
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
    // The folder is noticed although the check before it returned 0, so a status must come from
    // the file as it is now.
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
    // A plain open for writing on a FIFO blocks until a reader comes, so getting a code back here
    // at all is part of the check.
    EXPECT_EQ(PrinterOpen(), 25);
    EXPECT_EQ(PrinterWrite("x"), 25);
}

TEST_F(PrinterTest, AFifoWithAReaderGetsTheStreamAndItsEnd) {
    MakeFifo();
    std::promise<std::string> got;
    std::future<std::string> result = got.get_future();
    std::thread reader([&got, path = root / "LPT1.PRN"] {
        std::ifstream in(path, std::ios::binary);
        // Reads to the end of the stream, which a FIFO delivers only when its last writer has
        // closed; the promise is therefore kept only once PrinterClose has let go of the file.
        got.set_value(std::string(std::istreambuf_iterator<char>(in), {}));
    });
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(PrinterOpen(), 0);
    EXPECT_EQ(PrinterWrite("Seite 1\r\n\x0c"), 0);
    PrinterClose();
    bool ended = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Closes the write end if PrinterClose did not, as otherwise the reader would wait for more
    // and the join would never return.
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
    // After the join the read end is closed, so the writes below go to a pipe without a reader.
    reader.join();
    int code = 0;
    for (int i = 0; i < 100 && code == 0; ++i) code = PrinterWrite(std::string(4096, 'x'));
    EXPECT_EQ(code, 25);
    EXPECT_FALSE(PrinterIsOpen());
}

// ---- Printing through the system's printer command ----------------------------------

TEST(PrintJobTextTest, Cp437BecomesUtf8TextWithoutThePrintersControlBytes) {
    // Strings with a NUL inside carry their length: ESC C 0 FF CR LF A CR LF is 9 bytes. In the
    // "ESC C n" case \x42 is itself a printable B, yet one B remains, because the byte after ESC C
    // goes with the sequence. Text of nothing but blanks and line ends becomes empty, while an
    // empty line ahead of real text is kept.
    const struct {
        const char* name;
        std::string cp437;
        std::string text;
    } cases[] = {
        {"lines end in LF alone", "Kopf\r\nZeile\r\n", "Kopf\nZeile\n"},
        {"umlauts and frame", "M\x81ller \x8e \xcd\xcd \xe1\r\n", "Müller Ä ══ ß\n"},
        {"form feed left out", "\x0c\r\nSeite\r\n", "\nSeite\n"},
        {"ESC C 0 n left out", std::string("\x1b" "C\0\x0c\r\nA\r\n", 9), "\nA\n"},
        {"ESC C n left out", "\x1b" "C\x42" "B\r\n", "B\n"},
        {"the adjustment alone prints nothing", std::string("\x0c\r\n\r\n\x1b" "C\0\x0c\r\n  \r\n", 13), ""},
        {"an empty printout", "", ""},
        {"a glyph below 32 stays a glyph", "\x10Text\x11\r\n", "►Text◄\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintJobText(c.cp437), c.text) << c.name;
}

class PrinterCommandTest : public PrinterTest {
protected:
    // The variable outlives the fixture, so it is removed here or later tests would print to the
    // command too.
    void TearDown() override {
        ::unsetenv(kPrinterCommandVariable);
        PrinterTest::TearDown();
    }
    void UseCommand(const std::string& command) { ::setenv(kPrinterCommandVariable, command.c_str(), 1); }
    // A printer command that appends each job and a mark after it to jobs.txt.
    void UseJobCollector() { UseCommand("cat >> '" + (root / "jobs.txt").string() + "' && echo '<Ende>' >> '" + (root / "jobs.txt").string() + "'"); }
    std::string Jobs() { return ReadDriveFile("jobs.txt"); }
    // Returns the first code that isn't 0. The command runs in PrinterClose, so its failure shows
    // up in the last step.
    static int Print(const std::string& bytes) {
        if (int rc = PrinterOpen(); rc != 0) return rc;
        if (int rc = PrinterWrite(bytes); rc != 0) return rc;
        return PrinterClose();
    }
};

TEST_F(PrinterCommandTest, EachPrintoutIsOneJobOfTheCommandInUtf8AndLpt1PrnStaysUntouched) {
    UseJobCollector();
    EXPECT_EQ(PrinterStatus(), 0);
    ASSERT_EQ(PrinterOpen(), 0);
    EXPECT_EQ(PrinterWrite("Depot-Bestand M\x81ller\r\n"), 0);
    EXPECT_EQ(Jobs(), "");  // nothing runs before the printout ends
    EXPECT_EQ(PrinterWrite("\xcd\xcd\xcd\r\n"), 0);
    EXPECT_EQ(PrinterClose(), 0);
    EXPECT_FALSE(PrinterIsOpen());
    EXPECT_EQ(PrinterWrite("zweiter Ausdruck\r\n"), 0);  // opens by itself, as LPT1 does
    EXPECT_EQ(PrinterClose(), 0);
    // Two writes between open and close form one job with one mark; the write after the close
    // starts a second.
    EXPECT_EQ(Jobs(), "Depot-Bestand Müller\n═══\n<Ende>\nzweiter Ausdruck\n<Ende>\n");
    EXPECT_FALSE(fs::exists(root / "LPT1.PRN"));
}

TEST_F(PrinterCommandTest, TheAdjustmentsControlBytesAloneStartNoJob) {
    UseJobCollector();
    EXPECT_EQ(Print(std::string("\x0c\r\n\r\n\x1b" "C\0\x0c\r\n", 11)), 0);
    // The shell creates jobs.txt as soon as the command starts, even for empty input, so a missing
    // file proves that it never ran.
    EXPECT_FALSE(fs::exists(root / "jobs.txt"));
}

TEST_F(PrinterCommandTest, ACommandThatFailsIsThePrinterNotReady) {
    // Four ways to fail: an error exit with the input unread, one after reading it all, a command
    // the shell can't find, and a shell that kills itself by signal.
    const char* failing[] = {"exit 3", "cat >/dev/null; exit 1", "vermala-no-such-printer-command", "kill -9 $$"};
    for (const char* command : failing) {
        UseCommand(command);
        EXPECT_EQ(PrinterStatus(), 0) << command;  // known only once the job runs
        EXPECT_EQ(Print("Zeile\r\n"), 25) << command;
        EXPECT_FALSE(PrinterIsOpen()) << command;
    }
}

TEST_F(PrinterCommandTest, ALargeJobArrivesWholeAndACommandThatReadsNothingCannotHangOrKillTheProgram) {
    const std::string out = (root / "big.txt").string();
    UseCommand("cat > '" + out + "'");
    std::string bytes;
    // Makes 308,890 bytes, or 368,890 as UTF-8, since each \xdb becomes three bytes and each CR is
    // dropped. That is far more than a pipe usually buffers, so the command has to read while the
    // job is being written.
    for (int i = 0; i < 20000; ++i) bytes += "Zeile " + std::to_string(i) + " \xdb\xdb\r\n";
    EXPECT_EQ(Print(bytes), 0);
    EXPECT_EQ(ReadDriveFile("big.txt"), PrintJobText(bytes));

    UseCommand("exit 0");  // leaves its input unread: the program gets EPIPE, not SIGPIPE
    // The exit code decides: 0 counts as printed even though the input was not read.
    EXPECT_EQ(Print(bytes), 0);
}

TEST_F(PrinterCommandTest, TheCommandsOutputDoesNotReachTheProgramsTerminal) {
    UseCommand("cat; echo Anfrage-ID 42; echo Fehler >&2");
    // The capture redirects the file descriptors themselves, so it would also catch output from a
    // child process that inherited them.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Print("x\r\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PrinterCommandTest, ABlankVariableLeavesTheFileLpt1Prn) {
    UseCommand("  ");
    EXPECT_EQ(Print("x\r\n"), 0);
    // The CR is still there: the file gets the raw bytes, not the converted text.
    EXPECT_EQ(Printed(), "x\r\n");
}

}  // namespace

}  // namespace vermala
