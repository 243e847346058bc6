#pragma once
// The command-line modes: a list or the journal of a depot written to standard output,
// without the terminal screen and without writing anything into the depot; and the import of
// a quote file into the depot's price history, the one mode that writes.
#include <string>
#include <vector>

namespace vermala {

// What the arguments ask for.
struct CommandLineOptions {
    std::string list;          // --list NAME
    bool journal = false;      // --journal
    bool help = false;         // --help
    std::string depotNumber;   // --depot NUMBER
    std::string dosPath;       // --path DOSPATH
    std::string year;          // --year JJ (empty: all years)
    std::string incomeType;    // --type D|B|A (empty: all)
    std::string format = "text";  // --format text|csv
    std::string date;          // --date TTMMJJ (rendite; empty: today)
    std::string quoteFile;     // --import-kurse FILE: the one mode that writes into the depot
};

// Reads `args` (without the program name) into `options`; an empty text on success, else the
// German line that says what is wrong.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLineOptions& options);
// The text --help prints (UTF-8).
std::string CommandLineHelp();
// Runs the mode the arguments name: 0 on success; otherwise one German line on standard
// error and 1 for a wrong argument, 2 for a missing depot, 3 for a damaged file.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace vermala
