#pragma once
// A program in a real terminal: one 80 x 25 tmux session on a server of its own (a private
// socket and no configuration file), so the user's tmux server and sessions are never touched.
#include <functional>
#include <string>

namespace vermala {

// What a shell command writes to stdout; empty if it cannot be run.
std::string Shell(const std::string& command);
// `text` in single quotes for the shell (it must hold no single quote).
std::string ShellQuote(const std::string& text);
bool HaveTmux();
// Writes into `folder` the settings of a working folder without an auto-start depot (depots
// under C:\AAADEPOT\), for runs that must not open the delivered demo depot.
void WriteNoAutostartSettings(const std::string& folder);

struct TmuxPane {
    std::string dir;     // a fresh scratch folder, the session's working directory
    std::string socket;  // the private server, named after the folder so runs never share one
    std::string socketFile;  // where tmux put the server's socket, removed at the end
    std::string tty;         // the terminal the program reads its keys from

    // `name` starts the folder's and the server's names.
    explicit TmuxPane(const std::string& name);
    // Ends the server and removes the folder.
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // A tmux command line for the private server.
    std::string Cmd(const std::string& args) const;
    // Runs the shell command line `command` in a new detached session in `dir`; false if tmux failed.
    bool Start(const std::string& command);

    std::string Pane() const;
    // Row `row` (1-based) of the pane as UTF-8.
    std::string Line(int row) const;
    // 1-based column where `glyph` first appears on `row`, 0 if it does not.
    int ColumnOf(int row, const std::string& glyph) const;
    // The contents of a file in `dir`, empty if there is none.
    std::string File(const std::string& name) const;

    // tmux key names, passed to send-keys as they are.
    void Keys(const std::string& keys) const;
    // Text typed literally, character by character.
    void Literal(const std::string& text) const;
    // Raw bytes, given as hex pairs ("1b 5b ...").
    void Hex(const std::string& hex) const;
    // An SGR mouse report: button code, column, row, press (M) or release (m).
    void Mouse(int code, int column, int row, bool press) const;

    // Bytes sent to the program that it has not read yet; 0 when the pane is gone.
    int InputPending() const;
    // Until the program has read everything sent to it so far.
    bool WaitUntilTaken() const;
    // The same for the program of another session of this server.
    bool WaitUntilTakenIn(const std::string& session) const;

    // Each polls with a deadline of a few seconds; false if it did not come to pass.
    bool WaitUntil(const std::function<bool()>& done) const;
    bool WaitFor(const std::string& text, bool present = true) const;
    bool WaitForColumn(int row, const std::string& glyph, int column) const;
    bool WaitForFile(const std::string& name) const;
    bool WaitForFileBytes(const std::string& name, const std::string& bytes) const;
    bool WaitForSessionEnd() const;
};

}  // namespace vermala
