#pragma once
// The base of the end-to-end runs: the real program in a private tmux pane (80 x 25) on a
// scratch working folder, keys sent one at a time, the screen read back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "support/tmux_pane.h"

namespace vermala {

struct ProgramInTmux : ::testing::Test {
    std::unique_ptr<TmuxPane> pane;
    std::filesystem::path scratch;
    bool linger = false;
    std::chrono::steady_clock::time_point escapeTaken{};

    // Skips loudly without the program or tmux (check IsSkipped() after it); otherwise a fresh
    // pane and folder named after `name` with AAADEPOT/, the help file and settings without an
    // auto-start depot.
    void OpenPane(const std::string& name);
    // Starts the program (exit status into "rc", error output into "err") and waits until
    // `shown` is on the screen; with `linger` the pane stays a minute after the program
    // ended, so its last picture can be read.
    void Start(const std::string& shown = "Vermala - InfoFenster", bool linger = false);
    // tmux key names, each sent once the program has read the one before. The program keeps
    // keys typed ahead, so a test waits only where it reads the screen or a file.
    void Send(std::initializer_list<std::string> keys);
    // Text typed literally, read by the program before the next key goes.
    void Type(const std::string& text);
    // A left click at `column`, `row` (1-based), the button held `heldMs`.
    void Click(int column, int row, int heldMs = 30);
    // System -> "Ende des Programmes" -> "Ja": the program ends with status 0.
    void Exit();
    // "Depot" -> "Neues Depot eröffnen" for `number` in `currency` ("DM" or "EUR"), up to the
    // master-data dialog; then the master data typed field after field and accepted, until
    // the main window shows them.
    void CreateDepot(const std::string& number, std::initializer_list<const char*> fields,
                     const std::string& shown, const std::string& currency = "DM");
    // A menu (`menuKey`, e.g. "M-e") and its entry (`entryKey`) once `shown` is on the screen,
    // then the security question answered with `wpk`.
    void ChooseSecurity(const std::string& menuKey, const std::string& shown, const std::string& entryKey,
                        const std::string& wpk);
    // In "Umsatzerfassung": date, purchase or sale, quantity and price typed, computed with Enter.
    void TypeTrade(const std::string& date, bool purchase, const std::string& quantity, const std::string& price);
    std::string Screen() const { return pane->Pane(); }
    bool WaitFor(const std::string& text, bool present = true) const { return pane->WaitFor(text, present); }
    // Until the scratch file `name` holds exactly `bytes`.
    bool WaitForFileBytes(const std::string& name, const std::string& bytes) const {
        return pane->WaitForFileBytes(name, bytes);
    }
    // A file of the scratch folder written whole.
    static void Put(const std::filesystem::path& path, const std::string& bytes);
};

}  // namespace vermala
