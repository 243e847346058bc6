#include "portfolio/depot_settings.h"

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "portfolio/depot_records.h"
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

void ReadDepotSettings() {
    app.depotSettings = DepotSettings{};
    const std::string path = DepotFileName(kDepotSettingsFileName);
    if (!DosFileExists(path)) return;
    DepotReader reader;
    OpenReader(path, reader);
    DepotSettings read;
    std::string currency;
    const FailureWatch failures;
    ReadText(reader, currency);
    ReadNumber(reader, read.allowance);
    ReadNumber(reader, read.churchTaxRate);
    if (!ReaderAtEnd(reader)) ReadText(reader, read.backupFolder);
    CloseReader(reader);
    if (failures.Failed()) return;
    if (currency == HomeLabel(HomeCurrency::Eur).name)
        read.homeCurrency = HomeCurrency::Eur;
    else if (currency != HomeLabel(HomeCurrency::Dm).name) {
        RaiseError(kErrIllegalFunctionCall);
        return;
    }
    app.depotSettings = read;
}

void WriteDepotSettings() {
    LineWriter line;
    line.bytes = DepotSettingsLine(app.depotSettings);
    RewriteFile(DepotFileName(kDepotSettingsFileName), line);
}

}  // namespace vermala
