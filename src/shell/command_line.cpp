#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/std_streams.h"
#include "portfolio/booking_files.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_settings.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"
#include "portfolio/quote_import.h"
#include "portfolio/sorted_list.h"
#include "output/printout.h"
#include "reports/depot_development.h"
#include "reports/depot_return.h"
#include "reports/holdings_list.h"
#include "reports/income_list.h"
#include "reports/journal.h"
#include "reports/liquidity_plan.h"
#include "reports/portfolio_value.h"
#include "reports/profit_and_loss.h"
#include "reports/report_common.h"
#include "reports/tax_statement.h"
#include "reports/transaction_list.h"
#include "shell/depots.h"
#include "shell/master_data.h"
#include "shell/settings_file.h"

namespace vermala {

namespace {

constexpr int kExitWrongArgument = 1;
constexpr int kExitDepotMissing = 2;
constexpr int kExitDamagedFile = 3;
constexpr int kExitOutputFailed = 4;
constexpr int kExitDepotBusy = 5;

// The first failure of a command-line run; nothing is shown, the run reports it at its end.
int firstErrorCode = 0;
// Where that failure was met (empty when no reader met it).
ReadFailure firstFailure;

// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset([] {
    firstErrorCode = 0;
    firstFailure = ReadFailure{};
});

ErrorAnswer RecordError(int code) {
    if (firstErrorCode == 0) {
        firstErrorCode = code;
        firstFailure = LastReadFailure().code == code ? LastReadFailure() : ReadFailure{};
    }
    // A later failure that no reader met must not be given the place of this one.
    ClearReadFailure();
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
    const ReadFailure& failure = firstFailure;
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
    {"--date", &CommandLineOptions::date},        {"--import-kurse", &CommandLineOptions::quoteFile},
};

// Opens the depot the options name (or the auto-start depot) as the program would, its master
// data and settings read once into `depot` (and the open depot's fields); false with the exit
// status in `status` when there is none.
bool OpenCommandLineDepot(const CommandLineOptions& options, Depot& depot, int& status) {
    firstErrorCode = 0;
    ReadSettingsFile();
    const bool settingsRead = firstErrorCode == 0;
    // A settings file that is there but damaged is named, not taken for a missing auto-start.
    const bool settingsDamaged = !settingsRead && !IsNotFound(firstErrorCode);
    const std::string settingsFailure = settingsDamaged ? FailureText() : std::string();
    firstErrorCode = 0;
    firstFailure = ReadFailure{};
    if (!options.dosPath.empty()) {
        app.depotPath = PathWithBackslash(ToCp437(options.dosPath));
    } else if (!options.depotNumber.empty()) {
        // Without a settings file the depots are where a new working folder keeps them.
        if (!settingsRead || app.standardDrive.empty()) {
            app.standardDrive = "C:\\";
            app.depotsDirectory = "AAADEPOT";
        }
        app.depotPath = DepotRoot() + DepotDirectoryName(ToCp437(options.depotNumber)) + "\\";
    } else if (settingsDamaged) {
        status = Fail(kExitDamagedFile, settingsFailure);
        return false;
    } else if (!settingsRead || app.autostartFlag != 1) {
        status = Fail(kExitWrongArgument,
                      "kein Depot angegeben (--depot oder --path) und kein Autostartdepot eingerichtet");
        return false;
    }
    const std::string path = app.depotPath;
    depot.master = OpenMasterData();
    ReadDepotHeadIn(path, depot);
    SetOpenMasterData(depot.master);
    // The depot is read where it is now, whatever path it was saved under.
    app.depotPath = path;
    app.depotSettings = depot.settings;
    if (firstErrorCode != 0) {
        status = IsNotFound(firstErrorCode) ? Fail(kExitDepotMissing, "Depot nicht auffindbar: " + Cp437ToUtf8(path))
                                            : Fail(kExitDamagedFile, FailureText());
        return false;
    }
    return true;
}

// A read of the run has failed: the lists add nothing more.
bool RunFailed() { return firstErrorCode != 0; }

struct CommandLineList {
    std::string_view name;
    void (*build)(const ListRequest& request, ListOutput& out);
    bool csv;   // the list has fields for columns
    bool year;  // --year filters it
    bool type;  // --type filters it
    bool date;  // --date is its Stichtag
    bool svg = false;  // --format svg draws it
};

// Every list the command line knows, by the name it is asked for.
constexpr CommandLineList kCommandLineLists[] = {
    {"bestand", HoldingsListOutput, true, false, false, false},
    {"umsatz", TransactionListOutput, true, false, false, false},
    {"guv", ProfitListOutput, true, true, false, false},
    {"ertrag", IncomeListOutput, true, true, true, false},
    {"liquiditaet", LiquidityPlanOutput, true, false, false, false},
    {"depotwert", ValuationListOutput, true, false, false, false},
    {"aufteilung", AllocationOutput, false, false, false, false},
    {"rendite", DepotReturnOutput, true, false, false, true},
    {"steuer", TaxStatementOutput, true, true, false, false},
    {"entwicklung", DepotDevelopmentOutput, true, false, false, true, true},
};

const CommandLineList* FindList(std::string_view name) {
    for (const CommandLineList& list : kCommandLineLists)
        if (list.name == name) return &list;
    return nullptr;
}

// The options that filter or shape a list, and which lists they apply to; the journal takes none.
struct ListOption {
    std::string_view name;
    bool CommandLineList::*applies;
};
constexpr ListOption kListOptions[] = {
    {"--year", &CommandLineList::year}, {"--type", &CommandLineList::type},
    {"--date", &CommandLineList::date}, {"--format", nullptr}};

// Empty when `option` applies to the run (the journal when `list` is null), else the line saying why not.
std::string OptionProblem(std::string_view option, const CommandLineList* list) {
    const ListOption* known = nullptr;
    for (const ListOption& o : kListOptions)
        if (o.name == option) known = &o;
    if (known == nullptr) return "";
    if (list == nullptr) return std::string(option) + " gilt nicht für --journal";
    if (known->applies == nullptr || list->*(known->applies)) return "";
    std::string lists;
    for (const CommandLineList& l : kCommandLineLists)
        if (l.*(known->applies)) lists += (lists.empty() ? "" : ", ") + std::string(l.name);
    return std::string(option) + " gilt nicht für die Liste " + std::string(list->name) + " (nur für " + lists + ")";
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLineOptions& options) {
    std::vector<std::string_view> given;  // the value options named, in order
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
        given.push_back(match->name);
    }
    if (options.help) return "";
    if (!options.quoteFile.empty()) {
        if (options.journal || !options.list.empty()) return "--import-kurse steht für sich, ohne --list und --journal";
        for (const std::string_view option : given)
            if (option != "--import-kurse" && option != "--depot" && option != "--path")
                return std::string(option) + " gilt nicht für --import-kurse";
        if (!options.depotNumber.empty() && !options.dosPath.empty()) return "--depot und --path schließen sich aus";
        return "";
    }
    if (options.journal == !options.list.empty()) return "bitte genau eines von --list NAME und --journal angeben";
    if (!options.list.empty() && FindList(options.list) == nullptr)
        return "unbekannte Liste: " + options.list +
               " (bestand, umsatz, guv, ertrag, liquiditaet, depotwert, aufteilung, rendite, steuer, entwicklung)";
    if (!options.depotNumber.empty() && !options.dosPath.empty()) return "--depot und --path schließen sich aus";
    if (options.format != "text" && options.format != "csv" && options.format != "svg")
        return "unbekanntes Format: " + options.format + " (text oder csv)";
    if (!options.year.empty() && (options.year.size() != 2 || options.year.find_first_not_of("0123456789") != std::string::npos))
        return "das Jahr ist zweistellig anzugeben (JJ): " + options.year;
    if (!options.incomeType.empty() && options.incomeType != "D" && options.incomeType != "B" && options.incomeType != "A")
        return "unbekannte Ertragsart: " + options.incomeType + " (D, B oder A)";
    // An option the run would not use is refused rather than ignored.
    const CommandLineList* list = options.journal ? nullptr : FindList(options.list);
    for (const std::string_view option : given)
        if (std::string problem = OptionProblem(option, list); !problem.empty()) return problem;
    if (list != nullptr && options.format == "csv" && !list->csv)
        return "die Liste " + options.list + " gibt es nur als Text";
    if (options.format == "svg" && (list == nullptr || !list->svg)) return "svg gibt es nur für die Liste entwicklung";
    if (!options.date.empty() && !IsStichtag(options.date))
        return "der Stichtag ist als TTMMJJ anzugeben: " + options.date;
    return "";
}

std::string CommandLineHelp() {
    return "Aufruf:\n"
           "  vermala                      das Programm am Bildschirm\n"
           "  vermala --list NAME [--depot NUMMER | --path DOSPFAD] [--year JJ] [--type D|B|A]\n"
           "                   [--date TTMMJJ] [--format text|csv|svg]\n"
           "  vermala --journal [--depot NUMMER | --path DOSPFAD]\n"
           "  vermala --import-kurse DATEI [--depot NUMMER | --path DOSPFAD]\n"
           "  vermala --help\n"
           "\n"
           "Listen (NAME): bestand, umsatz, guv, ertrag, liquiditaet, depotwert, aufteilung,\n"
           "               rendite, steuer, entwicklung\n"
           "  text   die Zeilen, die der Drucker für diese Liste über alle Wertpapiere erhielte\n"
           "  csv    eine Zeile je Listenzeile, eine Spalte je Feld, Zahlen mit Dezimalpunkt,\n"
           "         gerundet wie in der Liste\n"
           "  --year JJ    nur das Jahr JJ (guv, ertrag, steuer)\n"
           "  --type D|B|A nur Dividenden/Zinsen, nur Bezugsrechte oder alle (ertrag)\n"
           "  svg    ein Linienbild von Wert und Einsatz (entwicklung)\n"
           "  --date TTMMJJ Stichtag der Depotrendite und der Depotentwicklung (rendite,\n"
           "               entwicklung; ohne: heute)\n"
           "--journal schreibt alle Buchungen nach Datum als Journal für hledger und ledger.\n"
           "Eine Angabe, die für die Liste oder das Journal nicht gilt, wird abgewiesen.\n"
           "--import-kurse liest Kurse einer CSV-Datei (Datum, WKN oder ISIN, Kurs, wahlweise\n"
           "Währung) in die Kurshistorie kurse.dat des Depots: ganz oder gar nicht. DATEI ist\n"
           "ein DOS-Pfad; ohne Laufwerk liegt sie im Arbeitsordner (C:\\).\n"
           "Ohne --depot und --path gilt das Autostartdepot aus startfil.dat. Außer mit\n"
           "--import-kurse wird nichts in das Depot geschrieben.\n";
}

namespace {

// The quote file's DOS path: as given, or in the working folder C:\ when it names no drive.
std::string QuoteFilePath(const std::string& file) {
    std::string path = ToCp437(file);
    for (char& c : path)
        if (c == '/') c = '\\';
    if (path.size() >= 2 && path[1] == ':') return path;
    return "C:\\" + (path.rfind('\\', 0) == 0 ? path.substr(1) : path);
}

// --import-kurse: the depot locked as the program locks it, a booking a crash cut off settled
// on disk first, then the file read whole before anything is written.
int RunQuoteImport(const CommandLineOptions& options) {
    InstallErrorHandler(RecordError);
    ClearReadFailure();
    firstFailure = ReadFailure{};
    int status = 0;
    Depot depot;
    if (!OpenCommandLineDepot(options, depot, status)) return status;
    DepotHolder holder;
    if (!LockDepot(app.depotPath, holder))
        return Fail(kExitDepotBusy, "Depot " + Cp437ToUtf8(app.depotPath) +
                                        " wird gerade von einem anderen Vermala bearbeitet (Prozess " + holder.pid +
                                        "); es wurde nichts eingelesen");
    RecoverInterruptedBooking(OpenMasterData());
    const std::string path = QuoteFilePath(options.quoteFile);
    std::string bytes;
    if (const int code = ReadFileBytes(path, bytes); code != 0)
        return Fail(IsNotFound(code) ? kExitDepotMissing : kExitDamagedFile,
                    "Kursdatei " + Cp437ToUtf8(path) + " nicht lesbar (Fehlercode " + std::to_string(code) + ")");
    const std::vector<QuoteSecurity> securities = QuoteSecurities(app.depotPath, CurrentSecurities());
    const PriceHistory history = ReadPriceHistory();
    // A damaged depot file (kurse.dat among them) takes no new prices behind it.
    if (firstErrorCode != 0)
        return Fail(IsNotFound(firstErrorCode) ? kExitDepotMissing : kExitDamagedFile,
                    FailureText() + "; es wurde nichts eingelesen");
    const QuoteImport result = ReadQuoteFile(bytes, securities, history);
    if (result.Failed())
        return Fail(kExitDamagedFile, Cp437ToUtf8(path) + ", Zeile " + std::to_string(result.errorLine) + ": " +
                                          Cp437ToUtf8(result.error) + "; es wurde nichts eingelesen");
    if (!WriteImportedPrices(app.depotPath, result.prices))
        return Fail(kExitOutputFailed, "kurse.dat ließ sich nicht schreiben (Fehlercode " +
                                           std::to_string(firstErrorCode) + "); es wurde nichts eingelesen");
    for (const std::string& line : QuoteImportSummary(result)) WriteStandardOutput(Cp437ToUtf8(line) + "\n");
    return FlushStandardOutput() ? 0 : kExitOutputFailed;
}

int RunCommandLineMode(const std::vector<std::string>& args) {
    CommandLineOptions options;
    const std::string problem = ParseCommandLine(args, options);
    if (!problem.empty()) return Fail(kExitWrongArgument, problem + " (vermala --help zeigt alle Aufrufe)");
    if (options.help) {
        WriteStandardOutput(CommandLineHelp());
        return FlushStandardOutput() ? 0 : kExitOutputFailed;
    }
    if (!options.quoteFile.empty()) return RunQuoteImport(options);
    InstallErrorHandler(RecordError);
    ClearReadFailure();
    firstFailure = ReadFailure{};
    int status = 0;
    Depot depot;
    if (!OpenCommandLineDepot(options, depot, status)) return status;
    // A booking a crash cut off is shown as the next start will leave it: taken back.
    const Recovery settled = SettleInterruptedBookingInMemory(OpenMasterData());
    if (settled == Recovery::TakenBack)
        WriteStandardError("vermala: die letzte Buchung wurde nicht beendet; sie fehlt hier, wie nach dem nächsten "
                           "Programmstart\n");
    if (settled == Recovery::UndoCompleted)
        WriteStandardError("vermala: die letzte Stornierung wurde unterbrochen; sie ist hier ausgeführt, wie nach dem "
                           "nächsten Programmstart\n");
    ListOutput out;
    out.runFailed = RunFailed;
    if (options.journal) {
        // The securities as the settled files list them.
        ReadDepotSecurities(depot);
        // The journal's pieces go out as they come, so no second buffer grows beside its own.
        BuildJournalText(depot, [&out](std::string& utf8) {
            if (out.Open() && !out.failed && !WriteStandardOutput(utf8)) out.failed = true;
            utf8.clear();
        });
    } else {
        const CommandLineList* list = FindList(options.list);
        out.csv = options.format == "csv";
        list->build(ListRequest{options.year, options.incomeType, options.date, options.format == "svg", &depot}, out);
    }
    if (firstErrorCode != 0) {
        // The lists stream: what was built before the failure goes out, nothing after it.
        out.Flush();
        FlushStandardOutput();
        return Fail(IsNotFound(firstErrorCode) ? kExitDepotMissing : kExitDamagedFile, FailureText());
    }
    out.Flush();
    return !out.failed && FlushStandardOutput() ? 0 : Fail(kExitOutputFailed, "die Ausgabe ließ sich nicht schreiben");
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    // The run only reads, file after file of the one depot folder (the import writes).
    const bool writes = std::find(args.begin(), args.end(), "--import-kurse") != args.end();
    SetDosFolderCache(!writes);
    const int status = RunCommandLineMode(args);
    SetDosFolderCache(false);
    ClearFileReadLimits();
    return status;
}

}  // namespace vermala
