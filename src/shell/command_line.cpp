#include "shell/command_line.h"

#include <string_view>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/cp437.h"
#include "platform/std_streams.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "reports/journal.h"
#include "shell/depots.h"
#include "shell/master_data.h"

namespace vermala {

namespace {

constexpr int kExitWrongArgument = 1;
constexpr int kExitDepotMissing = 2;
constexpr int kExitDamagedFile = 3;
constexpr int kExitOutputFailed = 4;

// The first failure of a command-line run; nothing is shown, the run reports it at its end.
int firstErrorCode = 0;

ErrorAnswer RecordError(int code) {
    if (firstErrorCode == 0) firstErrorCode = code;
    return ErrorAnswer::Continue;
}

// A missing file or folder, as opposed to a damaged one.
bool IsNotFound(int code) {
    return code == kErrBadFileNumber || code == kErrFileNotFound || code == kErrPathNotFound || code == kErrBadFileName ||
           code == kErrDiskNotReady;
}

int Fail(int status, const std::string& message) {
    WriteStandardError("vermala: " + message + "\n");
    return status;
}

// Where the failure was met, for a damaged file.
std::string FailureText() {
    const ReadFailure& failure = LastReadFailure();
    if (failure.dosPath.empty()) return "Fehlercode " + std::to_string(firstErrorCode);
    return "Datei " + Cp437ToUtf8(failure.dosPath) + ", Zeile " + std::to_string(failure.line) +
           ": fehlerhafter oder fehlender Eintrag (Fehlercode " + std::to_string(failure.code) + ")";
}

// Value-taking options and the field each fills.
struct ValueOption {
    std::string_view name;
    std::string CommandLineOptions::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--list", &CommandLineOptions::list},        {"--depot", &CommandLineOptions::depotNumber},
    {"--path", &CommandLineOptions::dosPath},     {"--year", &CommandLineOptions::year},
    {"--type", &CommandLineOptions::incomeType},  {"--format", &CommandLineOptions::format},
};

// Opens the depot the options name (or the auto-start depot) as the program would; false
// with the exit status in `status` when there is none.
bool OpenCommandLineDepot(const CommandLineOptions& options, int& status) {
    firstErrorCode = 0;
    ReadSettingsFile();
    const bool settingsRead = firstErrorCode == 0;
    firstErrorCode = 0;
    if (!options.dosPath.empty()) {
        app.depotPath = PathWithBackslash(ToCp437(options.dosPath));
    } else if (!options.depotNumber.empty()) {
        // Without a settings file the depots are where a new working folder keeps them.
        if (!settingsRead || app.standardDrive.empty()) {
            app.standardDrive = "C:\\";
            app.depotsDirectory = "AAADEPOT";
        }
        app.depotPath = DepotRoot() + DepotDirectoryName(ToCp437(options.depotNumber)) + "\\";
    } else if (!settingsRead || app.autostartFlag != 1) {
        status = Fail(kExitWrongArgument,
                      "kein Depot angegeben (--depot oder --path) und kein Autostartdepot eingerichtet");
        return false;
    }
    const std::string path = app.depotPath;
    ReadMasterData();
    // The depot is read where it is now, whatever path it was saved under.
    app.depotPath = path;
    if (firstErrorCode != 0) {
        status = IsNotFound(firstErrorCode) ? Fail(kExitDepotMissing, "Depot nicht auffindbar: " + Cp437ToUtf8(path))
                                            : Fail(kExitDamagedFile, FailureText());
        return false;
    }
    return true;
}

bool WriteLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return WriteStandardOutput(bytes) && FlushStandardOutput();
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLineOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--journal") {
            options.journal = true;
            continue;
        }
        const ValueOption* match = nullptr;
        for (const ValueOption& option : kValueOptions)
            if (arg == option.name) match = &option;
        if (match == nullptr) return "unbekanntes Argument: " + arg;
        if (i + 1 >= args.size()) return "zu " + arg + " fehlt der Wert";
        options.*(match->field) = args[++i];
    }
    if (options.help) return "";
    if (options.journal == !options.list.empty()) return "bitte genau eines von --list NAME und --journal angeben";
    if (!options.depotNumber.empty() && !options.dosPath.empty()) return "--depot und --path schließen sich aus";
    if (options.format != "text" && options.format != "csv")
        return "unbekanntes Format: " + options.format + " (text oder csv)";
    if (!options.year.empty() && (options.year.size() != 2 || options.year.find_first_not_of("0123456789") != std::string::npos))
        return "das Jahr ist zweistellig anzugeben (JJ): " + options.year;
    if (!options.incomeType.empty() && options.incomeType != "D" && options.incomeType != "B" && options.incomeType != "A")
        return "unbekannte Ertragsart: " + options.incomeType + " (D, B oder A)";
    return "";
}

std::string CommandLineHelp() {
    return "Aufruf:\n"
           "  vermala                      das Programm am Bildschirm\n"
           "  vermala --list NAME [--depot NUMMER | --path DOSPFAD] [--year JJ] [--type D|B|A]\n"
           "                   [--format text|csv]\n"
           "  vermala --journal [--depot NUMMER | --path DOSPFAD]\n"
           "  vermala --help\n"
           "\n"
           "Listen (NAME): bestand, umsatz, guv, ertrag, liquiditaet, depotwert, aufteilung\n"
           "  text   die Zeilen, die der Drucker für diese Liste über alle Wertpapiere erhielte\n"
           "  csv    eine Zeile je Listenzeile, eine Spalte je Feld, Zahlen mit Dezimalpunkt\n"
           "  --year JJ    nur das Jahr JJ (guv, ertrag)\n"
           "  --type D|B|A nur Dividenden/Zinsen, nur Bezugsrechte oder alle (ertrag)\n"
           "--journal schreibt alle Buchungen als Journal für hledger und ledger.\n"
           "Ohne --depot und --path gilt das Autostartdepot aus startfil.dat. Es wird nichts\n"
           "in das Depot geschrieben.\n";
}

int RunCommandLine(const std::vector<std::string>& args) {
    CommandLineOptions options;
    const std::string problem = ParseCommandLine(args, options);
    if (!problem.empty()) return Fail(kExitWrongArgument, problem + " (vermala --help zeigt alle Aufrufe)");
    if (options.help) {
        WriteStandardOutput(CommandLineHelp());
        return FlushStandardOutput() ? 0 : kExitOutputFailed;
    }
    InstallErrorHandler(RecordError);
    ClearReadFailure();
    int status = 0;
    if (!OpenCommandLineDepot(options, status)) return status;
    std::vector<std::string> lines;
    if (options.journal) {
        lines = BuildJournal();
    } else {
        return Fail(kExitWrongArgument, "unbekannte Liste: " + options.list);
    }
    if (firstErrorCode != 0) return Fail(kExitDamagedFile, FailureText());
    return WriteLines(lines) ? 0 : Fail(kExitOutputFailed, "die Ausgabe ließ sich nicht schreiben");
}

}  // namespace vermala
