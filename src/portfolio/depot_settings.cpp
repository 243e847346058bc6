#include "portfolio/depot_settings.h"

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/line_format.h"

namespace vermala {

std::string DepotSettingsLine(const DepotSettings& settings) {
    LineWriter line;
    AddText(line, HomeLabel(settings.homeCurrency).name);
    AddNumber(line, settings.allowance);
    AddNumber(line, settings.churchTaxRate);
    if (!settings.backupFolder.empty()) AddText(line, settings.backupFolder);
    EndLine(line);
    return line.bytes;
}

ReadFailure ReadDepotSettingsIn(std::string_view depotPath, DepotSettings& settings) {
    settings = DepotSettings{};
    const std::string path = DepotFileIn(depotPath, kDepotSettingsFileName);
    if (!DosFileExists(path)) return ReadFailure{};
    DepotReader reader;
    OpenReader(path, reader);
    DepotSettings read;
    std::string currency;
    ReadText(reader, currency);
    const bool currencyRead = !reader.reported;
    const int currencyLine = LineOfLastItem(reader);
    if (currencyRead && currency == HomeLabel(HomeCurrency::Eur).name)
        read.homeCurrency = HomeCurrency::Eur;
    else if (currencyRead && currency == HomeLabel(HomeCurrency::Dm).name)
        read.homeCurrency = HomeCurrency::Dm;
    else {
        // A depot that has the file may well be kept in EUR: never shown, or converted, as DM.
        read.homeCurrency = HomeCurrency::Eur;
        if (currencyRead) ReportDamagedItem(reader, kErrIllegalFunctionCall, currencyLine);
    }
    ReadNumber(reader, read.allowance);
    const int allowanceLine = LineOfLastItem(reader);
    ReadNumber(reader, read.churchTaxRate);
    const int rateLine = LineOfLastItem(reader);
    if (!ReaderAtEnd(reader)) ReadText(reader, read.backupFolder);
    if (!(read.allowance >= 0)) ReportDamagedItem(reader, kErrIllegalFunctionCall, allowanceLine);
    if (!ChurchTaxRateKnown(read.churchTaxRate)) ReportDamagedItem(reader, kErrIllegalFunctionCall, rateLine);
    CloseReader(reader);
    settings = read;
    return reader.failure;
}

bool ChurchTaxRateKnown(Amount rate) {
    for (const Amount known : kChurchTaxRates)
        if (rate == known) return true;
    return false;
}

void WriteDepotSettingsIn(std::string_view depotPath, const DepotSettings& settings) {
    if (!WithinAmountLimit(settings.allowance)) {
        RaiseError(kErrOverflow);
        return;
    }
    LineWriter line;
    line.bytes = DepotSettingsLine(settings);
    RewriteFile(DepotFileIn(depotPath, kDepotSettingsFileName), line);
}

}  // namespace vermala
