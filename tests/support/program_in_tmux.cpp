/*
 * Drives the built program end to end: keys and clicks go in through a tmux pane, and the screen
 * text and the files of the scratch folder show what came of them. OpenPane must come first, as it
 * makes the pane that Start and the key helpers use. The dialog helpers are built from Send and
 * Type and wait for a prompt before answering it. Send, Type and Click share escapeTaken to keep
 * their distance from an Escape. A failed ASSERT leaves only the helper it stands in, so the
 * calling test runs on unless it checks HasFatalFailure().
 */
#include "support/program_in_tmux.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace vermala {

namespace {

#ifdef VERMALA_BINARY
constexpr const char* kBinary = VERMALA_BINARY;
#else
// Lets the tests compile without the program; OpenPane skips on the empty path.
constexpr const char* kBinary = "";
#endif

// A lone ESC is the Esc key only when no byte follows it within the decoder's 35 ms (an ESC
// followed by a letter is Alt+letter): the terminal's own rule, so the next key keeps this gap.
constexpr std::chrono::milliseconds kEscapeGap{60};

}  // namespace

void ProgramInTmux::OpenPane(const std::string& name) {
    if (std::string(kBinary).empty()) GTEST_SKIP() << "SKIPPED LOUDLY: the program was not built";
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed";
    // Both skips return before this line, so after a skip `pane` is still null and Screen, Send
    // and the like must not be called.
    pane = std::make_unique<TmuxPane>(name);
    scratch = pane->dir;
    std::filesystem::create_directories(scratch / "AAADEPOT");
    const std::filesystem::path data = std::filesystem::path(VERMALA_SOURCE_DIR) / "data";
    WriteNoAutostartSettings(scratch.string());
    if (std::filesystem::exists(data / "VERMALA.HLP"))
        std::filesystem::copy_file(data / "VERMALA.HLP", scratch / "VERMALA.HLP");
}

void ProgramInTmux::Start(const std::string& shown, bool lingering) {
    linger = lingering;
    // A status left by an earlier Start would satisfy Exit's wait for "rc" at once.
    std::filesystem::remove(scratch / "rc");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the shell is started on it.
    std::ofstream(scratch / "run.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                       << ShellQuote(kBinary) << " 2>err\necho rc=$? > rc\n"
                                       << (linger ? "sleep 60\n" : "");
    ASSERT_TRUE(pane->Start("sh " + ShellQuote((scratch / "run.sh").string())));
    ASSERT_TRUE(WaitFor(shown)) << Screen();
}

void ProgramInTmux::Send(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys) {
        // Waits only for the rest of the gap: 45 ms after the Escape was taken, 15 ms more.
        std::this_thread::sleep_until(escapeTaken + kEscapeGap);
        pane->Keys(ShellQuote(key));
        EXPECT_TRUE(pane->WaitUntilTaken()) << "the program stopped reading its keys at " << key << "\n" << Screen();
        // The gap counts from when the program has read the ESC byte, not from when it was sent.
        if (key == "Escape") escapeTaken = std::chrono::steady_clock::now();
    }
}

void ProgramInTmux::Type(const std::string& text) {
    std::this_thread::sleep_until(escapeTaken + kEscapeGap);
    pane->Literal(text);
    EXPECT_TRUE(pane->WaitUntilTaken()) << "the program stopped reading its keys at " << text << "\n" << Screen();
}

void ProgramInTmux::Click(int column, int row, int heldMs) {
    std::this_thread::sleep_until(escapeTaken + kEscapeGap);
    pane->Mouse(0, column, row, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));  // the hand holding the button
    pane->Mouse(0, column, row, false);
    EXPECT_TRUE(pane->WaitUntilTaken()) << Screen();
}

void ProgramInTmux::Exit() {
    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Ende des Programmes")) << Screen();
    Send({"e"});
    ASSERT_TRUE(WaitFor("wirklich beenden")) << Screen();
    Send({"M-j"});
    // Waits for content, not mere existence, because the shell creates "rc" empty before echo
    // fills it.
    ASSERT_TRUE(pane->WaitForFile("rc")) << Screen();
    EXPECT_EQ(pane->File("rc"), "rc=0\n") << pane->File("err");
    // A lingering pane is still in its 60 second sleep here, so its session end is not awaited.
    if (!linger) ASSERT_TRUE(pane->WaitForSessionEnd()) << Screen();
}

void ProgramInTmux::CreateDepot(const std::string& number, std::initializer_list<const char*> fields,
                                const std::string& shown, const std::string& currency) {
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Neues Depot eröffnen")) << Screen();
    Send({"n"});
    ASSERT_TRUE(WaitFor("neue Depotnr. ein:")) << Screen();
    Type(number);
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("In welcher W")) << Screen();
    // Any currency other than "EUR" chooses DM.
    Send({currency == "EUR" ? "e" : "d"});
    ASSERT_TRUE(WaitFor("Depot-Stammdaten")) << Screen();
    // Fields go in the dialog's Tab order: "Muster", "Max" is sent as Muster, Tab, Max, Tab.
    for (const char* field : fields) {
        Type(field);
        Send({"Tab"});
    }
    Send({"M-e"});
    ASSERT_TRUE(WaitFor(shown)) << Screen();
}

// Returns once Enter has been read, without waiting for the result, so the caller waits for the
// text it expects next.
void ProgramInTmux::ChooseSecurity(const std::string& menuKey, const std::string& shown, const std::string& entryKey,
                                   const std::string& wpk) {
    Send({menuKey});
    ASSERT_TRUE(WaitFor(shown)) << Screen();
    Send({entryKey});
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Type(wpk);
    Send({"Enter"});
}

void ProgramInTmux::TypeTrade(const std::string& date, bool purchase, const std::string& quantity,
                              const std::string& price) {
    // The cursor must already be in the date field, as nothing here waits for the dialog.
    Type(date);
    if (purchase)
        Send({"Tab", "Tab", "Tab"});
    else
        Send({"M-v", "Tab"});
    Type(quantity);
    Send({"Tab"});
    Type(price);
    Send({"Enter"});
}

void ProgramInTmux::Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vermala
