#include "portfolio/booking_files.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/clock.h"
#include "core/security_kind.h"
#include "platform/dos_fs.h"
#include "platform/dos_remove.h"
#include "portfolio/booking_history.h"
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
    // The record files, noted behind the security record: "buchhist.dat" for a booking,
    // "storno.dat" for an undo (whose `before` is the record the undo writes).
    bool historyNoted = false;
    std::uint64_t historySize = 0;
    bool trailNoted = false;
    std::uint64_t trailSize = 0;
};

// The kind of an undo's note.
constexpr std::string_view kUndoKind = "S";
// The kind of the note that takes a registration back after the undo of its first purchase.
constexpr std::string_view kWithdrawalKind = "R";

bool NoteHistorySize(BookingNote& note);
void AddRecordFileSizes(LineWriter& line, const BookingNote& note);
void ReadRecordFileSizes(DepotReader& reader, BookingNote& note);
void TakeBackHistory(const BookingNote& note, bool& allBack);
void CutBack(const std::string& name, std::uint64_t size, bool& allBack);
void AppendBookingHistory(const BookingNote& note);
bool UndoCommitted(const BookingNote& note);
bool SettleUndo(const BookingNote& note, Recovery outcome);

std::string AppendedFileName(int file, std::string_view wpk) {
    switch (file) {
        case kUm: return SecurityFileName("UM", wpk);
        case kEr: return SecurityFileName("ER", wpk);
        case kIncome: return DepotFileName("ertrag.dat");
        default: return DepotFileName("aktienli.dat");
    }
}


// Cut to zero bytes in place and synced: it needs no new inode (a full disk of inodes would
// otherwise leave a note that looks like an unfinished booking).
void EmptyNote(const std::string& path) {
    if (const int code = DosTruncateFile(path, 0); code != 0) RaiseError(code);
}

// The note's line on disk.
bool WriteNote(const BookingNote& note) {
    LineWriter line;
    AddText(line, note.wpk);
    AddText(line, note.kind);
    for (std::size_t i = 0; i < note.files.size(); ++i)
        AddText(line, note.files[i].empty() ? std::string() : std::to_string(note.sizes[i]));
    AddNumber(line, note.securityCount);
    AddSecurityItems(line, note.before);
    AddRecordFileSizes(line, note);
    EndLine(line);
    const FailureWatch failures;
    RewriteFile(note.path, line);
    return !failures.Failed();
}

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
    for (int file : files) note.files[static_cast<std::size_t>(file)] = AppendedFileName(file, wpk);
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        if (!note.files[i].empty()) {
            std::uint64_t size = 0;
            const int code = DosFileSize(note.files[i], size);
            if (code != 0 && !(code == kErrFileNotFound && missingIsEmpty)) {
                RaiseError(code);
                return false;
            }
            note.sizes[i] = code == 0 ? size : 0;
        }
    }
    if (!NoteHistorySize(note)) return false;
    return WriteNote(note);
}

// Cuts every appended file back to its size before the booking; a registration's own files
// (those it found empty or missing, and its "AK" file with them) are removed, so no file is
// left of a WPK that is in no list. The note is emptied only when all of them are back, so
// a later run tries again otherwise.
void TakeBack(const BookingNote& note) {
    bool allBack = true;
    const bool registration = note.kind == "N";
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        if (note.files[i].empty()) continue;
        const bool own = registration && i != kList && note.sizes[i] == 0;
        const int code = own ? DosRemoveFile(note.files[i]) : DosTruncateFile(note.files[i], note.sizes[i]);
        if (code == kErrFileNotFound && note.sizes[i] == 0) continue;  // never created
        if (code != 0) {
            RaiseError(code);
            allBack = false;
        }
    }
    if (registration && note.sizes[kUm] == 0) {
        const int code = DosRemoveFile(SecurityFileName("AK", note.wpk));
        if (code != 0 && code != kErrFileNotFound) {
            RaiseError(code);
            allBack = false;
        }
    }
    TakeBackHistory(note, allBack);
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
        ReadRecordFileSizes(reader, note);
    }
    CloseReader(reader);
    // A note that cannot be read whole is left for the user; the handler has shown why.
    return pending && !failures.Failed();
}

// Every number a booking is about to write stays below kAmountLimit; otherwise 6 is raised
// and the booking is refused, so no reader of the depot ever meets one.
bool AmountsWithinLimit(std::initializer_list<Amount> values) {
    for (const Amount value : values)
        if (!WithinAmountLimit(value)) {
            RaiseError(kErrOverflow);
            return false;
        }
    return true;
}

bool SecurityWithinLimit(const SecurityRecord& s) {
    return AmountsWithinLimit({s.holding, s.averageCost, s.lastPrice, s.fxRate, s.priceFactor, s.averageFxRate,
                               s.couponRate});
}

std::string SecurityLine(const SecurityRecord& security) {
    LineWriter line;
    AddSecurityItems(line, security);
    return line.bytes;
}

// After a withdrawal's commit: the security's list line and its files go; every step may run
// again, and the note is emptied when all are gone.
bool FinishWithdrawal(const BookingNote& note) {
    bool allBack = true;
    CutBack(note.files[kList], note.sizes[kList], allBack);
    for (const char* prefix : {"UM", "ER", "AK"}) {
        const int code = DosRemoveFile(SecurityFileName(prefix, note.wpk));
        if (code != 0 && code != kErrFileNotFound) {
            RaiseError(code);
            allBack = false;
        }
    }
    if (allBack) EmptyNote(note.path);
    return allBack;
}

// How the next settlement of the pending note ends, reading only: nothing pending, a
// booking that reached every file, or one to be taken back (`note` then says what to cut).
Recovery PendingOutcome(BookingNote& note) {
    if (!ReadNote(note)) return Recovery::NothingPending;
    if (note.kind == kUndoKind) return UndoCommitted(note) ? Recovery::UndoCompleted : Recovery::UndoTakenBack;
    // A withdrawn registration's commit is the lower count; before it nothing was changed.
    if (note.kind == kWithdrawalKind)
        return app.securityCount < note.securityCount ? Recovery::UndoCompleted : Recovery::WasComplete;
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
    return reachedEnd ? Recovery::WasComplete : Recovery::TakenBack;
}

}  // namespace

Recovery RecoverInterruptedBooking() {
    BookingNote note;
    const Recovery outcome = PendingOutcome(note);
    if (note.kind == kWithdrawalKind && outcome == Recovery::UndoCompleted)
        return FinishWithdrawal(note) ? outcome : Recovery::NothingPending;
    if (outcome == Recovery::WasComplete) EmptyNote(note.path);
    if (outcome == Recovery::TakenBack) TakeBack(note);
    // An undo not finished (the handler has said why) leaves the note for the next try.
    if ((outcome == Recovery::UndoCompleted || outcome == Recovery::UndoTakenBack) && !SettleUndo(note, outcome))
        return Recovery::NothingPending;
    return outcome;
}

Recovery SettleInterruptedBookingInMemory() {
    BookingNote note;
    const Recovery outcome = PendingOutcome(note);
    // What TakeBack cuts off (or removes: a registration's own files, empty before it) is not read.
    if (outcome == Recovery::TakenBack)
        for (std::size_t i = 0; i < note.files.size(); ++i)
            if (!note.files[i].empty()) LimitFileReads(note.files[i], note.sizes[i]);
    // A committed undo reads as finished: the appended files cut back, "AK" as before the booking.
    if (outcome == Recovery::UndoCompleted) {
        for (std::size_t i = 0; i < note.files.size(); ++i)
            if (!note.files[i].empty()) LimitFileReads(note.files[i], note.sizes[i]);
        LineWriter record;
        AddSecurityItems(record, note.before);
        EndLine(record);
        ReplaceFileReads(SecurityFileName("AK", note.wpk), record.bytes);
    }
    return outcome;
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
    // The price value, the fee and the end amount in DM: 10^10 and more is refused as overflow.
    AmountsWithinLimit({t.quantity * t.price * s.priceFactor * s.fxRate, t.fee, t.amount});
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
    const TransactionRecord& booked = app.currentTransaction;
    const SecurityRecord& after = app.currentSecurity;
    const Amount cost = booked.quantity * app.previousAverageCost * after.priceFactor * after.averageFxRate;
    if (!AmountsWithinLimit({booked.quantity * booked.price * after.priceFactor * after.fxRate, booked.quantity,
                             booked.price, booked.fee, booked.amount, cost, booked.amount - cost,
                             figures.yieldBeforeInterest, figures.interestCost, figures.yieldAfterInterest}) ||
        !SecurityWithinLimit(after)) {
        TakeBack(note);
        app.currentSecurity = securityBefore;
        app.previousAverageCost = previousBefore;
        app.soldAverageCost = soldBefore;
        return false;
    }

    // From here on a failure stops the booking: the handler may have switched depotPath.
    const FailureWatch failures;
    WriteTransactionRecord(wpk);
    const TransactionRecord& t = app.currentTransaction;
    if (sale && !failures.Failed())
        AppendSaleRecord(wpk, t.amount, t.price, figures.yieldBeforeInterest, figures.interestCost,
                         figures.yieldAfterInterest, figures.days);
    if (!failures.Failed()) AppendBookingHistory(note);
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
    if (!AmountsWithinLimit({a * s.holding * income.fxRate, a, credit, taxes.corporationTaxCredit,
                             taxes.capitalYieldsTax, taxes.solidaritySurcharge, income.otherDeductions, t.fee,
                             income.fxRate}) ||
        !SecurityWithinLimit(s)) {
        TakeBack(note);
        app.currentSecurity = securityBefore;
        app.currentTransaction = transactionBefore;
        return false;
    }

    const FailureWatch failures;
    WriteTransactionRecord(wpk);
    if (!failures.Failed()) AppendIncomeRecord(record);
    if (!failures.Failed()) AppendBookingHistory(note);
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

std::string ExistingSecurityFile(std::string_view wpk) {
    for (const std::string_view prefix : {"AK", "UM", "ER"}) {
        const std::string name = SecurityFileName(prefix, wpk);
        std::uint64_t size = 0;
        if (DosFileSize(name, size) == 0 && size > 0) return name;
    }
    return "";
}

bool RegisterNewSecurity(std::string_view wpk) {
    RecoverInterruptedBooking();
    // Registered again, its holding would start from 0 beside the one its files keep.
    if (!ExistingSecurityFile(wpk).empty()) {
        RaiseError(kErrFileAlreadyExists);
        return false;
    }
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

bool TakeBackRegistration(std::string_view wpk, std::uint64_t listSizeBefore) {
    RecoverInterruptedBooking();
    BookingNote note;
    note.path = DepotFileName(kBookingNoteName);
    note.wpk = std::string(wpk);
    note.kind = std::string(kWithdrawalKind);
    note.files[kList] = AppendedFileName(kList, wpk);
    note.sizes[kList] = listSizeBefore;
    note.securityCount = app.securityCount;
    note.before = app.currentSecurity;
    if (!WriteNote(note)) return false;
    const FailureWatch failures;
    app.securityCount = note.securityCount - 1;
    WriteMasterData();
    if (failures.Failed()) {
        app.securityCount = note.securityCount;
        EmptyNote(note.path);
        return false;
    }
    // As SaveMasterData: what reached "stamm.dat" is saved.
    app.masterDataChanged = 0;
    return FinishWithdrawal(note);
}

// ---- Booking history and undo ------------------------------------------------------------

namespace {

bool IsHistoryKind(std::string_view kind) { return kind == "K" || kind == "V" || kind == "D" || kind == "B"; }

// The size of a file that may not exist yet (0 then); false after raising another failure.
bool SizeOrZero(const std::string& name, std::uint64_t& size) {
    size = 0;
    const int code = DosFileSize(name, size);
    if (code == 0 || code == kErrFileNotFound) return true;
    RaiseError(code);
    return false;
}

bool NoteHistorySize(BookingNote& note) {
    if (!IsHistoryKind(note.kind)) return true;
    note.historyNoted = true;
    return SizeOrZero(DepotFileName(kBookingHistoryName), note.historySize);
}

void AddRecordFileSizes(LineWriter& line, const BookingNote& note) {
    AddText(line, note.historyNoted ? std::to_string(note.historySize) : std::string());
    AddText(line, note.trailNoted ? std::to_string(note.trailSize) : std::string());
}

// A note written before the history existed ends after the security record.
void ReadRecordFileSizes(DepotReader& reader, BookingNote& note) {
    if (ReaderAtEnd(reader)) return;
    std::string texts[2];
    ReadText(reader, texts[0]);
    ReadText(reader, texts[1]);
    bool* const noted[2] = {&note.historyNoted, &note.trailNoted};
    std::uint64_t* const sizes[2] = {&note.historySize, &note.trailSize};
    for (int i = 0; i < 2; ++i) {
        const std::string& text = texts[i];
        *noted[i] = !text.empty();
        if (text.empty()) continue;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), *sizes[i]);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) RaiseError(kErrIllegalFunctionCall);
    }
}

// Cuts a record file back to its noted size; a file that was not there may stay missing.
void CutBack(const std::string& name, std::uint64_t size, bool& allBack) {
    const int code = DosTruncateFile(name, size);
    if (code == 0 || (code == kErrFileNotFound && size == 0)) return;
    RaiseError(code);
    allBack = false;
}

void TakeBackHistory(const BookingNote& note, bool& allBack) {
    if (note.historyNoted) CutBack(DepotFileName(kBookingHistoryName), note.historySize, allBack);
}

// The booking's history line, after its appends and before its "AK" rewrite, so that the
// line is there exactly when the booking is.
void AppendBookingHistory(const BookingNote& note) {
    BookingHistoryEntry entry;
    entry.wpk = note.wpk;
    entry.kind = note.kind;
    entry.date = app.currentTransaction.date;
    const int appended[kHistoryFileCount] = {kUm, kEr, kIncome};
    for (int file = 0; file < kHistoryFileCount; ++file) {
        const auto i = static_cast<std::size_t>(appended[file]);
        if (note.files[i].empty()) continue;
        HistorySpan& span = entry.files[static_cast<std::size_t>(file)];
        span.used = true;
        span.before = note.sizes[i];
        if (const int code = DosFileSize(note.files[i], span.after); code != 0) {
            RaiseError(code);
            return;
        }
    }
    entry.before = note.before;
    entry.after = app.currentSecurity;
    LineWriter line;
    AddHistoryItems(line, entry);
    EndLine(line);
    AppendLines(DepotFileName(kBookingHistoryName), line);
}

std::string TodayDate() {
    const ClockReading now = ReadClock();
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", now.day % 100, now.month % 100, now.year % 100);
    return text;
}

// An undo that did not reach its commit: its trail line goes, the booking stays.
void AbandonUndo(const BookingNote& note) {
    bool allBack = true;
    if (note.trailNoted) CutBack(DepotFileName(kUndoTrailName), note.trailSize, allBack);
    // The first undo made the trail: cut back to nothing it goes, as the depot had none (an
    // empty one that stays reads as none).
    if (note.trailNoted && allBack && note.trailSize == 0) DosRemoveFile(DepotFileName(kUndoTrailName));
    if (allBack) EmptyNote(note.path);
}

enum class UndoStep { Done, SecurityNotWritten, FilesNotCutBack };

// After the commit: "AK" as before the booking, the appended files cut back to their sizes
// before it; every step may run again. The note is emptied when all of them are done.
UndoStep CompleteUndo(const BookingNote& note) {
    const FailureWatch failures;
    LineWriter record;
    AddSecurityItems(record, note.before);
    EndLine(record);
    RewriteFile(SecurityFileName("AK", note.wpk), record);
    if (failures.Failed()) return UndoStep::SecurityNotWritten;
    bool allBack = true;
    for (std::size_t i = 0; i < note.files.size(); ++i)
        if (!note.files[i].empty()) CutBack(note.files[i], note.sizes[i], allBack);
    if (!allBack) return UndoStep::FilesNotCutBack;
    EmptyNote(note.path);
    return !failures.Failed() ? UndoStep::Done : UndoStep::FilesNotCutBack;
}

// The undo's commit is its trail line: with it the undo is finished, without it abandoned.
bool UndoCommitted(const BookingNote& note) {
    std::uint64_t size = 0;
    return note.trailNoted && DosFileSize(DepotFileName(kUndoTrailName), size) == 0 && size > note.trailSize;
}

// Finishes a committed undo or abandons one that was not; false when a step is still open.
bool SettleUndo(const BookingNote& note, Recovery outcome) {
    if (outcome == Recovery::UndoTakenBack) {
        AbandonUndo(note);
        return true;
    }
    return CompleteUndo(note) == UndoStep::Done;
}

}  // namespace

bool UndoBooking(const UndoPlan& plan) {
    const BookingHistoryEntry& entry = plan.entry;
    BookingNote note;
    note.path = DepotFileName(kBookingNoteName);
    note.wpk = entry.wpk;
    note.kind = std::string(kUndoKind);
    const int appended[kHistoryFileCount] = {kUm, kEr, kIncome};
    for (int file = 0; file < kHistoryFileCount; ++file) {
        const HistorySpan& span = entry.files[static_cast<std::size_t>(file)];
        if (!span.used) continue;
        const auto i = static_cast<std::size_t>(appended[file]);
        note.files[i] = AppendedFileName(appended[file], entry.wpk);
        note.sizes[i] = span.before;
    }
    note.securityCount = app.securityCount;
    note.before = plan.restored;
    note.trailNoted = true;
    if (!SizeOrZero(DepotFileName(kUndoTrailName), note.trailSize)) return false;
    if (!WriteNote(note)) return false;

    const UndoTrailEntry trail{TodayDate(),        entry.position,      entry.wpk,          entry.kind, entry.date,
                               plan.booked.quantity, plan.booked.price, plan.booked.fee, plan.booked.amount};
    LineWriter line;
    AddTrailItems(line, trail);
    EndLine(line);
    const FailureWatch failures;
    AppendLines(DepotFileName(kUndoTrailName), line);
    if (failures.Failed()) {
        AbandonUndo(note);
        return false;
    }
    // From here the undo stands; a failure before "AK" is rewritten takes it back, one after it
    // leaves the note for the next start (or booking) to finish.
    const UndoStep step = CompleteUndo(note);
    if (step == UndoStep::SecurityNotWritten) AbandonUndo(note);
    return step == UndoStep::Done;
}

}  // namespace vermala
