#pragma once
// The base of the end-to-end runs: the real program in a private tmux pane (80 x 25) on a
// scratch working folder, keys sent one at a time, the screen read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "support/tmux_pane.h"

namespace vermala {

struct ProgramInTmux : ::testing::Test {
    std::unique_ptr<TmuxPane> pane;
    std::filesystem::path scratch;

    // Skips loudly without the program or tmux (check IsSkipped() after it); otherwise a fresh
    // pane and folder named after `name` with AAADEPOT/, the help file and settings without an
    // auto-start depot.
    void OpenPane(const std::string& name);
    // Starts the program (exit status into "rc", error output into "err") and waits until
    // `shown` is on the screen; with `linger` the pane stays a minute after the program
    // ended, so its last picture can be read.
    void Start(const std::string& shown = "Vermala - InfoFenster", bool linger = false);
    // tmux key names, each sent on its own with a moment for the program to take it.
    void Send(std::initializer_list<std::string> keys);
    // Text typed literally, then a moment.
    void Type(const std::string& text);
    // "Depot" -> "Neues Depot eröffnen" for `number` in `currency` ("DM" or "EUR"), up to the
    // master-data dialog; then the master data typed field after field and accepted, until
    // the main window shows them.
    void CreateDepot(const std::string& number, std::initializer_list<const char*> fields,
                     const std::string& shown, const std::string& currency = "DM");
    // "System" -> "Ende des Programmes", confirmed; the program's exit status must be 0.
    void ExitProgram();
    std::string Screen() const { return pane->Pane(); }
    bool WaitFor(const std::string& text) const { return pane->WaitFor(text); }
    // A file of the scratch folder written whole.
    static void Put(const std::filesystem::path& path, const std::string& bytes);
};

}  // namespace vermala
