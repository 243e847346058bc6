#include "portfolio/booking_files.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "platform/dos_fs.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {

// The files a booking may append to, in the order of the note's items.
enum Appended { kUm, kEr, kIncome, kList, kAppendedCount };

// The note of a booking in progress: what to cut back if it does not reach its end.
struct BookingNote {
    std::string path;  // of the note itself, fixed before the first write
    std::string wpk;
    std::string kind;  // "K", "V", "D", "B" or "N" (a new security)
    std::array<std::string, kAppendedCount> files;  // empty: not appended to
    std::array<std::uint64_t, kAppendedCount> sizes{};
    Amount securityCount = 0;
    SecurityRecord before;
};

std::string AppendedFileName(int file, std::string_view wpk) {
    switch (file) {
        case kUm: return SecurityFileName("UM", wpk);
        case kEr: return SecurityFileName("ER", wpk);
        case kIncome: return DepotFileName("ertrag.dat");
        default: return DepotFileName("aktienli.dat");
    }
}


void EmptyNote(const std::string& path) { RewriteFile(path, LineWriter{}); }

// Sizes of the files the booking appends to, then the note on disk. A file a booking needs
// that is missing raises 53: appending would create it without its history.
bool BeginNote(BookingNote& note, std::string_view wpk, std::string_view kind, std::initializer_list<int> files,
               bool missingIsEmpty) {
    note.path = DepotFileName(kBookingNoteName);
    note.wpk = std::string(wpk);
    note.kind = std::string(kind);
    note.securityCount = app.securityCount;
    note.before = app.currentSecurity;
    // The recovery compares "AK" with the note, so the note holds the record as in the file:
    // the working copy already carries the rate the user entered for this booking.
    const std::string akName = SecurityFileName("AK", wpk);
    if (kind != "N" && DosFileExists(akName)) {
        const FailureWatch before;
        DepotReader reader;
        OpenReader(akName, reader);
        ReadSecurityItems(reader, note.before);
        CloseReader(reader);
        if (before.Failed()) return false;
    }
    LineWriter line;
    AddText(line, note.wpk);
    AddText(line, note.kind);
    for (int file : files) note.files[static_cast<std::size_t>(file)] = AppendedFileName(file, wpk);
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        std::string sizeText;
        if (!note.files[i].empty()) {
            std::uint64_t size = 0;
            const int code = DosFileSize(note.files[i], size);
            if (code != 0 && !(code == kErrFileNotFound && missingIsEmpty)) {
                RaiseError(code);
                return false;
            }
            note.sizes[i] = code == 0 ? size : 0;
            sizeText = std::to_string(note.sizes[i]);
        }
        AddText(line, sizeText);
    }
    AddNumber(line, note.securityCount);
    AddSecurityItems(line, note.before);
    EndLine(line);
    const FailureWatch failures;
    RewriteFile(note.path, line);
    return !failures.Failed();
}

// Cuts every appended file back to its size before the booking; the note is emptied only
// when all of them are back, so a later run tries again otherwise.
void TakeBack(const BookingNote& note) {
    bool allBack = true;
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        if (note.files[i].empty()) continue;
        const int code = DosTruncateFile(note.files[i], note.sizes[i]);
        if (code == kErrFileNotFound && note.sizes[i] == 0) continue;  // never created
        if (code != 0) {
            RaiseError(code);
            allBack = false;
        }
    }
    if (allBack) EmptyNote(note.path);
}

bool ReadNote(BookingNote& note) {
    note.path = DepotFileName(kBookingNoteName);
    if (!DosFileExists(note.path)) return false;
    const FailureWatch failures;
    DepotReader reader;
    OpenReader(note.path, reader);
    bool pending = !ReaderAtEnd(reader);
    if (pending) {
        ReadText(reader, note.wpk);
        ReadText(reader, note.kind);
        for (std::size_t i = 0; i < note.files.size(); ++i) {
            std::string sizeText;
            ReadText(reader, sizeText);
            if (sizeText.empty()) continue;
            note.files[i] = AppendedFileName(static_cast<int>(i), note.wpk);
            const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), note.sizes[i]);
            if (parsed.ec != std::errc() || parsed.ptr != sizeText.data() + sizeText.size()) RaiseError(kErrIllegalFunctionCall);
        }
        ReadNumber(reader, note.securityCount);
        ReadSecurityItems(reader, note.before);
    }
    CloseReader(reader);
    // A note that cannot be read whole is left for the user; the handler has shown why.
    return pending && !failures.Failed();
}

std::string SecurityLine(const SecurityRecord& security) {
    LineWriter line;
    AddSecurityItems(line, security);
    return line.bytes;
}

}  // namespace

Recovery RecoverInterruptedBooking() {
    BookingNote note;
    if (!ReadNote(note)) return Recovery::NothingPending;
    bool reachedEnd = false;
    if (note.kind == "N") {
        reachedEnd = app.securityCount > note.securityCount;
    } else if (DosFileExists(SecurityFileName("AK", note.wpk))) {
        const SecurityRecord kept = app.currentSecurity;
        const FailureWatch failures;
        ReadSecurityRecord(note.wpk);
        reachedEnd = !failures.Failed() && SecurityLine(app.currentSecurity) != SecurityLine(note.before);
        app.currentSecurity = kept;
    }
    if (reachedEnd) {
        EmptyNote(note.path);
        return Recovery::WasComplete;
    }
    TakeBack(note);
    return Recovery::TakenBack;
}

void ComputeTrade(bool purchase, Amount enteredFxRate, Amount typedFee) {
    SecurityRecord& s = app.currentSecurity;
    TransactionRecord& t = app.currentTransaction;
    t.entryType = purchase ? "K" : "V";
    const Amount sign = purchase ? 1.0f : -1.0f;
    s.fxRate = s.foreignCurrency == 1 ? std::fabs(enteredFxRate) : 1.0f;
    const Amount rate = FeeRateOfKind(s.kind, app.standardFeeKind, app.feeRateShares, app.feeRateBonds, app.feeRateDtb);
    t.fee = typedFee;
    if (typedFee == 0) ComputedFee(t.quantity, t.price, s.priceFactor, s.fxRate, rate, t.fee);
    TradeAmount(sign, t.quantity, t.price, s.priceFactor, s.fxRate, t.fee, t.amount);
}

bool BookTransaction(std::string_view wpk, std::string_view lastPurchaseDate) {
    RecoverInterruptedBooking();
    const bool sale = app.currentTransaction.entryType == "V";
    const SecurityRecord securityBefore = app.currentSecurity;
    BookingNote note;
    if (!BeginNote(note, wpk, app.currentTransaction.entryType, sale ? std::initializer_list<int>{kUm, kEr}
                                                                      : std::initializer_list<int>{kUm},
                   false))
        return false;
    const Amount previousBefore = app.previousAverageCost, soldBefore = app.soldAverageCost;
    AverageCosts costs{app.previousAverageCost, app.soldAverageCost};
    ApplyTrade(app.currentSecurity, app.currentTransaction, sale ? -1.0f : 1.0f, costs);
    SaleFigures figures;
    if (sale) EvaluateSale(app.currentSecurity, app.currentTransaction, lastPurchaseDate, app.interestRate, costs, figures);
    app.previousAverageCost = costs.previousAverageCost;
    app.soldAverageCost = costs.soldAverageCost;

    // From here on a failure stops the booking: the handler may have switched depotPath.
    const FailureWatch failures;
    WriteTransactionRecord(wpk);
    const TransactionRecord& t = app.currentTransaction;
    if (sale && !failures.Failed())
        AppendSaleRecord(wpk, t.amount, t.price, figures.yieldBeforeInterest, figures.interestCost,
                         figures.yieldAfterInterest, figures.days);
    if (!failures.Failed()) WriteSecurityRecord(wpk);
    if (failures.Failed()) {
        TakeBack(note);
        app.currentSecurity = securityBefore;
        app.previousAverageCost = previousBefore;
        app.soldAverageCost = soldBefore;
        return false;
    }
    EmptyNote(note.path);
    return true;
}

bool BookIncome(std::string_view wpk, const IncomeEntry& income) {
    RecoverInterruptedBooking();
    const SecurityRecord securityBefore = app.currentSecurity;
    BookingNote note;
    if (!BeginNote(note, wpk, income.type, {kUm, kIncome}, false)) return false;
    const TransactionRecord transactionBefore = app.currentTransaction;
    SecurityRecord& s = app.currentSecurity;
    TransactionRecord& t = app.currentTransaction;

    Amount a = income.amountPerUnit, credit = 0;
    ApplyIncome(s, income.fxRate, income.taxes, income.otherDeductions, a, credit);
    if (KindOf(s.kind) == SecurityKind::Share) {
        s.couponRate = a;
        s.couponDate = t.date;
    }
    const IncomeTaxes& taxes = income.taxes;
    const IncomeRecord record{t.date,
                              income.type,
                              s.holding,
                              app.currentSecurityName,
                              std::string(wpk),
                              a,
                              taxes.corporationTaxCredit,
                              taxes.capitalYieldsTax,
                              taxes.solidaritySurcharge,
                              income.otherDeductions,
                              credit,
                              s.foreignCurrency,
                              s.currency,
                              income.fxRate,
                              s.priceFactor};
    t.entryType = income.type;
    t.quantity = s.holding;
    t.amount = credit;
    t.fee = taxes.capitalYieldsTax + taxes.solidaritySurcharge + income.otherDeductions;
    t.price = a;

    const FailureWatch failures;
    WriteTransactionRecord(wpk);
    if (!failures.Failed()) AppendIncomeRecord(record);
    if (!failures.Failed()) WriteSecurityRecord(wpk);
    if (failures.Failed()) {
        TakeBack(note);
        app.currentSecurity = securityBefore;
        app.currentTransaction = transactionBefore;
        return false;
    }
    EmptyNote(note.path);
    return true;
}

bool RegisterNewSecurity(std::string_view wpk) {
    RecoverInterruptedBooking();
    SecurityRecord& s = app.currentSecurity;
    TransactionRecord& t = app.currentTransaction;
    // The opening lines carry no amounts, whatever an earlier booking left here.
    s.holding = 0;
    s.averageCost = 0;
    s.averageFxRate = 0;
    s.lastPrice = 0;
    t.entryType = " ";
    t.quantity = t.price = t.fee = t.amount = 0;
    app.previousAverageCost = 0;
    app.soldAverageCost = 0;

    // "aktienli.dat" must be there; the files of the new security need not be.
    std::uint64_t listSize = 0;
    if (const int code = DosFileSize(DepotFileName("aktienli.dat"), listSize); code != 0) {
        RaiseError(code);
        return false;
    }
    BookingNote note;
    if (!BeginNote(note, wpk, "N", {kUm, kEr, kList}, true)) return false;

    const FailureWatch failures;
    WriteTransactionRecord(wpk);
    if (!failures.Failed()) AppendSaleRecord(wpk, 0, 0, 0, 0, 0, 0);
    if (!failures.Failed()) WriteSecurityRecord(wpk);
    if (!failures.Failed()) AppendSecurityListEntry(wpk, app.currentSecurityName);
    app.securityCount = note.securityCount + 1;
    if (!failures.Failed()) WriteMasterData();
    if (failures.Failed()) {
        app.securityCount = note.securityCount;
        TakeBack(note);
        return false;
    }
    // As SaveMasterData: what reached "stamm.dat" is saved.
    app.masterDataChanged = 0;
    EmptyNote(note.path);
    return true;
}

}  // namespace vermala
