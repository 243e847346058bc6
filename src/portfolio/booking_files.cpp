#include "portfolio/booking_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/clock.h"
#include "core/security_kind.h"
#include "platform/dos_fs.h"
#include "platform/dos_remove.h"
#include "portfolio/booking_history.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"

namespace vermala {

namespace {

// The appended files by their short names.
constexpr int kUm = kAppendUm, kEr = kAppendEr, kIncome = kAppendIncome, kList = kAppendList,
              kPrices = kAppendPrices;

// The note of a booking in progress: what to cut back if it does not reach its end.
struct BookingNote {
    std::string depotPath;  // the folder, fixed before the first write
    std::string path;       // of the note itself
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
    // "steuer.dat": its size before a booking's tax line, or the size an undo cuts it back to.
    bool taxNoted = false;
    std::uint64_t taxSize = 0;
};

// The kind of an undo's note.
constexpr std::string_view kUndoKind = "S";
// The kind of the note that takes a registration back after the undo of its first purchase.
constexpr std::string_view kWithdrawalKind = "R";

bool NoteHistorySize(BookingNote& note);
bool NoteTaxSize(BookingNote& note, const BookingChanges& changes);
void AddRecordFileSizes(LineWriter& line, const BookingNote& note);
void ReadRecordFileSizes(DepotReader& reader, BookingNote& note);
void TakeBackHistory(const BookingNote& note, bool& allBack);
void CutBack(const std::string& name, std::uint64_t size, bool& allBack);
void AppendBookingHistory(const BookingNote& note, const BookingChanges& changes);
void AppendTaxLine(const BookingNote& note, const BookingChanges& changes);
bool UndoCommitted(const BookingNote& note);
bool SettleUndo(const BookingNote& note, Recovery outcome);
bool WithoutBookedPrice(const BookingNote& note, std::string& bytes);

std::string AppendedFileName(std::string_view depotPath, int file, std::string_view wpk) {
    switch (file) {
        case kUm: return SecurityFileIn(depotPath, "UM", wpk);
        case kEr: return SecurityFileIn(depotPath, "ER", wpk);
        case kIncome: return DepotFileIn(depotPath, "ertrag.dat");
        case kPrices: return DepotFileIn(depotPath, kPriceHistoryName);
        default: return DepotFileIn(depotPath, "aktienli.dat");
    }
}

void StartNote(BookingNote& note, std::string_view depotPath) {
    note.depotPath = std::string(depotPath);
    note.path = DepotFileIn(depotPath, kBookingNoteName);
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
    for (std::size_t i = 0; i < kPrices; ++i)
        AddText(line, note.files[i].empty() ? std::string() : std::to_string(note.sizes[i]));
    AddNumber(line, note.securityCount);
    AddSecurityItems(line, note.before);
    AddRecordFileSizes(line, note);
    // The price history's size, then "steuer.dat"'s: each empty when not noted, left out at the end.
    if (!note.files[kPrices].empty() || note.taxNoted)
        AddText(line, note.files[kPrices].empty() ? std::string() : std::to_string(note.sizes[kPrices]));
    if (note.taxNoted) AddText(line, std::to_string(note.taxSize));
    EndLine(line);
    const FailureWatch failures;
    RewriteFile(note.path, line);
    return !failures.Failed();
}

// Sizes of the files the booking appends to, then the note on disk. A file a booking needs
// that is missing raises 53: appending would create it without its history; a new security's
// own files may be missing.
bool BeginNote(BookingNote& note, const MasterData& depot, const BookingChanges& changes) {
    const bool registration = changes.kind == kNewSecurityKind;
    StartNote(note, depot.depotPath);
    note.wpk = changes.wpk;
    note.kind = changes.kind;
    note.securityCount = depot.securityCount;
    note.before = changes.before;
    // The recovery compares "AK" with the note, so the note holds the record as in the file:
    // the caller's copy may already carry the rate the user entered for this booking.
    const std::string akName = SecurityFileIn(depot.depotPath, "AK", changes.wpk);
    if (!registration && DosFileExists(akName)) {
        const FailureWatch before;
        DepotReader reader;
        OpenReader(akName, reader);
        ReadSecurityItems(reader, note.before);
        CloseReader(reader);
        if (before.Failed()) return false;
    }
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        if (changes.lines[i].empty()) continue;
        note.files[i] = AppendedFileName(depot.depotPath, static_cast<int>(i), changes.wpk);
        std::uint64_t size = 0;
        const int code = DosFileSize(note.files[i], size);
        // A depot gets its price history with its first recorded price.
        if (code != 0 && !(code == kErrFileNotFound && (registration || i == kPrices))) {
            RaiseError(code);
            return false;
        }
        note.sizes[i] = code == 0 ? size : 0;
    }
    if (!NoteHistorySize(note)) return false;
    if (!NoteTaxSize(note, changes)) return false;
    return WriteNote(note);
}

// Cuts every appended file back to its size before the booking; a registration's own files
// (those it found empty or missing, and its "AK" file with them) are removed, so no file is
// left of a WPK that is in no list. The note is emptied only when all of them are back, so
// a later run tries again otherwise.
void TakeBack(const BookingNote& note) {
    bool allBack = true;
    const bool registration = note.kind == kNewSecurityKind;
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        if (note.files[i].empty()) continue;
        // A price history the booking began goes with it, as it was not there before.
        const bool own = (registration && i != kList && note.sizes[i] == 0) || (i == kPrices && note.sizes[i] == 0);
        const int code = own ? DosRemoveFile(note.files[i]) : DosTruncateFile(note.files[i], note.sizes[i]);
        if (code == kErrFileNotFound && note.sizes[i] == 0) continue;  // never created
        if (code != 0) {
            RaiseError(code);
            allBack = false;
        }
    }
    if (registration && note.sizes[kUm] == 0) {
        const int code = DosRemoveFile(SecurityFileIn(note.depotPath, "AK", note.wpk));
        if (code != 0 && code != kErrFileNotFound) {
            RaiseError(code);
            allBack = false;
        }
    }
    TakeBackHistory(note, allBack);
    if (allBack) EmptyNote(note.path);
}

bool ReadNote(BookingNote& note, std::string_view depotPath) {
    StartNote(note, depotPath);
    if (!DosFileExists(note.path)) return false;
    const FailureWatch failures;
    DepotReader reader;
    OpenReader(note.path, reader);
    bool pending = !ReaderAtEnd(reader);
    if (pending) {
        ReadText(reader, note.wpk);
        ReadText(reader, note.kind);
        const auto readSize = [&](std::size_t i) {
            std::string sizeText;
            ReadText(reader, sizeText);
            if (sizeText.empty()) return;
            note.files[i] = AppendedFileName(depotPath, static_cast<int>(i), note.wpk);
            const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), note.sizes[i]);
            if (parsed.ec != std::errc() || parsed.ptr != sizeText.data() + sizeText.size()) RaiseError(kErrIllegalFunctionCall);
        };
        for (std::size_t i = 0; i < kPrices; ++i) readSize(i);
        ReadNumber(reader, note.securityCount);
        ReadSecurityItems(reader, note.before);
        ReadRecordFileSizes(reader, note);
        if (!ReaderAtEnd(reader)) readSize(kPrices);
        if (!ReaderAtEnd(reader)) {
            std::string taxText;
            ReadText(reader, taxText);
            note.taxNoted = !taxText.empty();
            const auto parsed = std::from_chars(taxText.data(), taxText.data() + taxText.size(), note.taxSize);
            if (note.taxNoted && (parsed.ec != std::errc() || parsed.ptr != taxText.data() + taxText.size()))
                RaiseError(kErrIllegalFunctionCall);
        }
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
        const int code = DosRemoveFile(SecurityFileIn(note.depotPath, prefix, note.wpk));
        if (code != 0 && code != kErrFileNotFound) {
            RaiseError(code);
            allBack = false;
        }
    }
    if (allBack) EmptyNote(note.path);
    return allBack;
}

std::string TransactionLine(const TransactionRecord& transaction, const SecurityRecord& security) {
    LineWriter line;
    AddTransactionItems(line, transaction, security);
    EndLine(line);
    return line.bytes;
}

// What every booking into a security's files starts with: its kind, security and date, the
// "AK" record before and after it, and its "UM" line.
BookingChanges SecurityBookingChanges(std::string_view kind, std::string_view wpk, const TransactionRecord& t,
                                      const SecurityRecord& before, const SecurityRecord& after) {
    BookingChanges changes;
    changes.kind = std::string(kind);
    changes.wpk = std::string(wpk);
    changes.date = t.date;
    changes.before = before;
    changes.security = after;
    changes.lines[kUm] = TransactionLine(t, after);
    return changes;
}

// The "ER" line of a sale (or a new security's opening line).
std::string SaleLine(const TransactionRecord& t, const SecurityRecord& s, Amount previousAverageCost,
                     const SaleFigures& figures) {
    const SaleRecord sale = SaleRecordOf(t, s, previousAverageCost, t.amount, t.price, figures.yieldBeforeInterest,
                                         figures.interestCost, figures.yieldAfterInterest, figures.days);
    LineWriter line;
    AddSaleItems(line, sale);
    EndLine(line);
    return line.bytes;
}

// How the next settlement of the pending note ends, reading only: nothing pending, a
// booking that reached every file, or one to be taken back (`note` then says what to cut).
Recovery PendingOutcome(BookingNote& note, const MasterData& depot) {
    if (!ReadNote(note, depot.depotPath)) return Recovery::NothingPending;
    if (note.kind == kUndoKind) return UndoCommitted(note) ? Recovery::UndoCompleted : Recovery::UndoTakenBack;
    // A withdrawn registration's commit is the lower count; before it nothing was changed.
    if (note.kind == kWithdrawalKind)
        return depot.securityCount < note.securityCount ? Recovery::UndoCompleted : Recovery::WasComplete;
    bool reachedEnd = false;
    const std::string akName = SecurityFileIn(depot.depotPath, "AK", note.wpk);
    if (note.kind == kNewSecurityKind) {
        reachedEnd = depot.securityCount > note.securityCount;
    } else if (DosFileExists(akName)) {
        SecurityRecord now;
        const FailureWatch failures;
        DepotReader reader;
        OpenReader(akName, reader);
        ReadSecurityItems(reader, now);
        CloseReader(reader);
        reachedEnd = !failures.Failed() && SecurityLine(now) != SecurityLine(note.before);
    }
    return reachedEnd ? Recovery::WasComplete : Recovery::TakenBack;
}

}  // namespace

Recovery RecoverInterruptedBooking(const MasterData& depot) {
    BookingNote note;
    const Recovery outcome = PendingOutcome(note, depot);
    if (note.kind == kWithdrawalKind && outcome == Recovery::UndoCompleted)
        return FinishWithdrawal(note) ? outcome : Recovery::NothingPending;
    if (outcome == Recovery::WasComplete) EmptyNote(note.path);
    if (outcome == Recovery::TakenBack) TakeBack(note);
    // An undo not finished (the handler has said why) leaves the note for the next try.
    if ((outcome == Recovery::UndoCompleted || outcome == Recovery::UndoTakenBack) && !SettleUndo(note, outcome))
        return Recovery::NothingPending;
    return outcome;
}

Recovery SettleInterruptedBookingInMemory(const MasterData& depot) {
    BookingNote note;
    const Recovery outcome = PendingOutcome(note, depot);
    // What TakeBack cuts off (or removes: a registration's own files, empty before it) is not read.
    if (outcome == Recovery::TakenBack)
        for (std::size_t i = 0; i < note.files.size(); ++i)
            if (!note.files[i].empty()) LimitFileReads(note.files[i], note.sizes[i]);
    if ((outcome == Recovery::TakenBack || outcome == Recovery::UndoCompleted) && note.taxNoted)
        LimitFileReads(DepotFileIn(depot.depotPath, kTaxFileName), note.taxSize);
    // A committed undo reads as finished: the appended files cut back, "AK" as before the booking.
    if (outcome == Recovery::UndoCompleted) {
        for (std::size_t i = 0; i < note.files.size(); ++i)
            if (!note.files[i].empty() && i != kPrices) LimitFileReads(note.files[i], note.sizes[i]);
        if (std::string prices; !note.files[kPrices].empty() && ReadFileBytes(note.files[kPrices], prices) == 0 &&
                                WithoutBookedPrice(note, prices))
            ReplaceFileReads(note.files[kPrices], std::move(prices));
        LineWriter record;
        AddSecurityItems(record, note.before);
        EndLine(record);
        ReplaceFileReads(SecurityFileIn(depot.depotPath, "AK", note.wpk), record.bytes);
    }
    return outcome;
}

bool WriteBooking(const MasterData& depot, const BookingChanges& changes) {
    RecoverInterruptedBooking(depot);
    const bool registration = changes.kind == kNewSecurityKind;
    if (registration) {
        // Registered again, its holding would start from 0 beside the one its files keep.
        if (!ExistingSecurityFile(depot.depotPath, changes.wpk).empty()) {
            RaiseError(kErrFileAlreadyExists);
            return false;
        }
        // "aktienli.dat" must be there; the files of the new security need not be.
        std::uint64_t listSize = 0;
        if (const int code = DosFileSize(DepotFileIn(depot.depotPath, "aktienli.dat"), listSize); code != 0) {
            RaiseError(code);
            return false;
        }
    }
    BookingNote note;
    if (!BeginNote(note, depot, changes)) return false;

    // From here on a failure stops the booking: the handler may have switched the open depot.
    const FailureWatch failures;
    const auto append = [&](int file) {
        const auto i = static_cast<std::size_t>(file);
        if (changes.lines[i].empty() || failures.Failed()) return;
        LineWriter line;
        line.bytes = changes.lines[i];
        AppendLines(note.files[i], line);
    };
    for (const int file : {kUm, kEr, kIncome, kPrices}) append(file);
    if (!failures.Failed()) AppendTaxLine(note, changes);
    if (!failures.Failed()) AppendBookingHistory(note, changes);
    if (!failures.Failed()) {
        LineWriter record;
        AddSecurityItems(record, changes.security);
        EndLine(record);
        RewriteFile(SecurityFileIn(depot.depotPath, "AK", changes.wpk), record);
    }
    append(kList);
    if (!changes.masterDataLine.empty() && !failures.Failed()) {
        LineWriter master;
        master.bytes = changes.masterDataLine;
        RewriteFile(DepotFileIn(depot.depotPath, "stamm.dat"), master);
    }
    if (failures.Failed()) {
        TakeBack(note);
        return false;
    }
    EmptyNote(note.path);
    return true;
}

void ComputeTrade(SecurityRecord& s, TransactionRecord& t, bool purchase, Amount enteredFxRate, Amount typedFee,
                  Amount feeRate) {
    t.entryType = purchase ? "K" : "V";
    const Amount sign = purchase ? 1.0f : -1.0f;
    s.fxRate = s.foreignCurrency == 1 ? std::fabs(enteredFxRate) : 1.0f;
    t.fee = typedFee;
    if (typedFee == 0) ComputedFee(t.quantity, t.price, s.priceFactor, s.fxRate, feeRate, t.fee);
    TradeAmount(sign, t.quantity, t.price, s.priceFactor, s.fxRate, t.fee, t.amount);
    // The price value, the fee and the end amount in DM: 10^10 and more is refused as overflow.
    AmountsWithinLimit({t.quantity * t.price * s.priceFactor * s.fxRate, t.fee, t.amount});
}

bool PlanTrade(std::string_view wpk, const SecurityRecord& security, const TransactionRecord& trade,
               const AverageCosts& costs, std::string_view lastPurchaseDate, Amount interestRate,
               TradeBooking& booking) {
    const bool sale = trade.entryType == "V";
    booking.security = security;
    booking.costs = costs;
    SecurityRecord& after = booking.security;
    ApplyTrade(after, trade, sale ? -1.0f : 1.0f, booking.costs);
    SaleFigures figures;
    if (sale) EvaluateSale(after, trade, lastPurchaseDate, interestRate, booking.costs, figures);
    const Amount cost = trade.quantity * booking.costs.previousAverageCost * after.priceFactor * after.averageFxRate;
    if (!AmountsWithinLimit({trade.quantity * trade.price * after.priceFactor * after.fxRate, trade.quantity,
                             trade.price, trade.fee, trade.amount, cost, trade.amount - cost,
                             figures.yieldBeforeInterest, figures.interestCost, figures.yieldAfterInterest}) ||
        !SecurityWithinLimit(after))
        return false;
    BookingChanges& changes = booking.changes;
    changes = SecurityBookingChanges(trade.entryType, wpk, trade, security, after);
    if (sale) changes.lines[kEr] = SaleLine(trade, after, booking.costs.previousAverageCost, figures);
    // The trade's price goes into the price history with the booking (none for a price or a
    // rate of 0, which would value the holding at nothing).
    if (trade.price > 0 && after.fxRate > 0)
        changes.lines[kPrices] = PriceLine({trade.date, std::string(wpk), trade.price, after.fxRate, std::string(kPriceFromTrade)});
    return true;
}

bool BookTrade(const MasterData& depot, std::string_view wpk, const SecurityRecord& security,
               const TransactionRecord& trade, const AverageCosts& costs, std::string_view lastPurchaseDate,
               TradeBooking& booking) {
    return PlanTrade(wpk, security, trade, costs, lastPurchaseDate, depot.interestRate, booking) &&
           WriteBooking(depot, booking.changes);
}

bool PlanIncome(std::string_view wpk, std::string_view securityName, const SecurityRecord& security,
                std::string_view date, const IncomeEntry& income, IncomeBooking& booking) {
    booking.security = security;
    SecurityRecord& s = booking.security;
    Amount a = income.amountPerUnit, credit = 0;
    ApplyIncome(s, income.fxRate, income.taxes, income.otherDeductions, a, credit);
    if (TradedLikeShares(s.kind)) {
        s.couponRate = a;
        s.couponDate = std::string(date);
    }
    const IncomeTaxes& taxes = income.taxes;
    booking.record = IncomeRecord{std::string(date),
                                  income.type,
                                  s.holding,
                                  std::string(securityName),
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
    TransactionRecord& t = booking.transaction;
    t.date = std::string(date);
    t.entryType = income.type;
    t.quantity = s.holding;
    t.amount = credit;
    t.fee = taxes.capitalYieldsTax + taxes.solidaritySurcharge + income.otherDeductions;
    t.price = a;
    if (!AmountsWithinLimit({a * s.holding * income.fxRate, a, credit, taxes.corporationTaxCredit,
                             taxes.capitalYieldsTax, taxes.solidaritySurcharge, income.otherDeductions, t.fee,
                             income.fxRate}) ||
        !SecurityWithinLimit(s))
        return false;
    BookingChanges& changes = booking.changes;
    changes = SecurityBookingChanges(income.type, wpk, t, security, s);
    LineWriter line;
    AddIncomeItems(line, booking.record);
    EndLine(line);
    changes.lines[kIncome] = line.bytes;
    return true;
}

bool PlanSplit(std::string_view wpk, const SecurityRecord& security, std::string_view date, int newPieces,
               int oldPieces, SplitBooking& booking) {
    booking = SplitBooking{};
    booking.security = security;
    SecurityRecord& s = booking.security;
    const Amount ratio = static_cast<Amount>(newPieces) / static_cast<Amount>(oldPieces);
    const Amount holding = security.holding * ratio;
    TransactionRecord& t = booking.transaction;
    t.date = std::string(date);
    t.entryType = std::string(kSplitKind);
    // The pieces added (fewer for a reverse split): holdings still add up from the quantities.
    t.quantity = holding - security.holding;
    t.price = ratio;
    s.holding = holding;
    s.averageCost = security.averageCost / ratio;
    s.lastPrice = security.lastPrice / ratio;
    if (!AmountsWithinLimit({t.quantity, t.price}) || !SecurityWithinLimit(s)) return false;
    booking.changes = SecurityBookingChanges(kSplitKind, wpk, t, security, s);
    return true;
}

std::vector<double> OpenLotUnitsIn(std::string_view depotPath, std::string_view wpk) {
    std::vector<double> lots;
    std::size_t open = 0;
    ForEachTransactionLineIn(depotPath, wpk, [&](const TransactionRecord& t, const SecurityRecord& after, int position) {
        if (position == 0) {
            if (after.holding > 0) lots.push_back(after.holding);
        } else if (t.entryType == "K") {
            lots.push_back(t.quantity);
        } else if (t.entryType == "V") {
            double left = t.quantity;
            while (left > 1e-9 && open < lots.size()) {
                const double take = std::min(left, lots[open]);
                lots[open] -= take;
                left -= take;
                if (lots[open] <= 1e-9) ++open;
            }
        } else if (t.entryType == kSplitKind && t.price > 0) {
            for (std::size_t i = open; i < lots.size(); ++i) lots[i] *= t.price;
        }
    });
    lots.erase(lots.begin(), lots.begin() + static_cast<std::ptrdiff_t>(open));
    return lots;
}

// Compared as the files keep them: a quantity is a float, whose last digits are no fraction.
bool SplitKeepsPieces(double units, int newPieces, int oldPieces) {
    const double after = units * newPieces / oldPieces;
    const auto same = [](double a, double b) { return static_cast<Amount>(a) == static_cast<Amount>(b); };
    if (same(units, std::round(units))) return same(after, std::round(after));
    return same(after, std::round(after * 1e6) / 1e6);
}

bool BookIncome(const MasterData& depot, std::string_view wpk, std::string_view securityName,
                const SecurityRecord& security, std::string_view date, const IncomeEntry& income,
                IncomeBooking& booking) {
    return PlanIncome(wpk, securityName, security, date, income, booking) && WriteBooking(depot, booking.changes);
}

std::string ExistingSecurityFile(std::string_view depotPath, std::string_view wpk) {
    for (const std::string_view prefix : {"AK", "UM", "ER"}) {
        const std::string name = SecurityFileIn(depotPath, prefix, wpk);
        std::uint64_t size = 0;
        if (DosFileSize(name, size) == 0 && size > 0) return name;
    }
    return "";
}

bool PlanRegistration(const MasterData& depot, std::string_view wpk, std::string_view securityName,
                      const SecurityRecord& security, std::string_view openingDate, Registration& registration) {
    // The opening lines carry no amounts, whatever an earlier booking left in the record.
    registration.security = security;
    SecurityRecord& s = registration.security;
    s.holding = 0;
    s.averageCost = 0;
    s.averageFxRate = 0;
    s.lastPrice = 0;
    TransactionRecord& t = registration.opening;
    t = TransactionRecord{std::string(openingDate), " ", 0, 0, 0, 0};
    MasterData counted = depot;
    counted.securityCount = depot.securityCount + 1;
    BookingChanges& changes = registration.changes;
    changes = BookingChanges{};
    if (!SecurityWithinLimit(s)) return false;
    if (!MasterDataWithinLimit(counted)) {
        RaiseError(kErrOverflow);
        return false;
    }
    changes.masterDataLine = MasterDataLine(counted);
    changes.kind = std::string(kNewSecurityKind);
    changes.wpk = std::string(wpk);
    changes.date = t.date;
    changes.before = s;
    changes.security = s;
    changes.lines[kUm] = TransactionLine(t, s);
    changes.lines[kEr] = SaleLine(t, s, 0, SaleFigures{});
    LineWriter line;
    AddText(line, wpk);
    AddText(line, securityName);
    EndLine(line);
    changes.lines[kList] = line.bytes;
    return true;
}

bool RegisterSecurity(const MasterData& depot, std::string_view wpk, std::string_view securityName,
                      const SecurityRecord& security, std::string_view openingDate, Registration& registration) {
    return PlanRegistration(depot, wpk, securityName, security, openingDate, registration) &&
           WriteBooking(depot, registration.changes);
}

bool TakeBackRegistration(const MasterData& depot, std::string_view wpk, std::uint64_t listSizeBefore,
                          const SecurityRecord& current, bool& committed) {
    committed = false;
    RecoverInterruptedBooking(depot);
    BookingNote note;
    StartNote(note, depot.depotPath);
    note.wpk = std::string(wpk);
    note.kind = std::string(kWithdrawalKind);
    note.files[kList] = AppendedFileName(depot.depotPath, kList, wpk);
    note.sizes[kList] = listSizeBefore;
    note.securityCount = depot.securityCount;
    note.before = current;
    if (!WriteNote(note)) return false;
    const FailureWatch failures;
    MasterData counted = depot;
    counted.securityCount = note.securityCount - 1;
    WriteMasterDataIn(counted);
    if (failures.Failed()) {
        EmptyNote(note.path);
        return false;
    }
    committed = true;
    return FinishWithdrawal(note);
}

// ---- Booking history and undo ------------------------------------------------------------

namespace {

bool IsHistoryKind(std::string_view kind) {
    return kind == "K" || kind == "V" || kind == "D" || kind == "B" || kind == kSplitKind;
}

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
    return SizeOrZero(DepotFileIn(note.depotPath, kBookingHistoryName), note.historySize);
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
    if (note.historyNoted) CutBack(DepotFileIn(note.depotPath, kBookingHistoryName), note.historySize, allBack);
    if (note.taxNoted) CutBack(DepotFileIn(note.depotPath, kTaxFileName), note.taxSize, allBack);
}

bool NoteTaxSize(BookingNote& note, const BookingChanges& changes) {
    if (!changes.tax || !note.historyNoted) return true;
    note.taxNoted = true;
    return SizeOrZero(DepotFileIn(note.depotPath, kTaxFileName), note.taxSize);
}

// The tax line names the booking by where its history line will start.
void AppendTaxLine(const BookingNote& note, const BookingChanges& changes) {
    if (!note.taxNoted) return;
    StoredTaxEvent tax = *changes.tax;
    tax.position = note.historySize;
    LineWriter line;
    line.bytes = TaxFileLine(tax);
    AppendLines(DepotFileIn(note.depotPath, kTaxFileName), line);
}

// The booking's history line, after its appends and before its "AK" rewrite, so that the
// line is there exactly when the booking is.
void AppendBookingHistory(const BookingNote& note, const BookingChanges& changes) {
    if (!note.historyNoted) return;
    BookingHistoryEntry entry;
    entry.wpk = note.wpk;
    entry.kind = note.kind;
    entry.date = changes.date;
    const int appended[kHistoryFileCount] = {kUm, kEr, kIncome, kPrices};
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
    entry.after = changes.security;
    LineWriter line;
    AddHistoryItems(line, entry);
    EndLine(line);
    AppendLines(DepotFileIn(note.depotPath, kBookingHistoryName), line);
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
    if (note.trailNoted) CutBack(DepotFileIn(note.depotPath, kUndoTrailName), note.trailSize, allBack);
    // The first undo made the trail: cut back to nothing it goes, as the depot had none (an
    // empty one that stays reads as none).
    if (note.trailNoted && allBack && note.trailSize == 0) DosRemoveFile(DepotFileIn(note.depotPath, kUndoTrailName));
    if (allBack) EmptyNote(note.path);
}

// The undone booking's tax line, if it has one, is the last of "steuer.dat" and names the
// booking's history line: the undo notes the size before it.
bool NoteTaxLineOf(BookingNote& note, const BookingHistoryEntry& entry) {
    const std::string name = DepotFileIn(note.depotPath, kTaxFileName);
    if (!DosFileExists(name)) return true;
    std::string bytes;
    if (const int code = ReadFileBytes(name, bytes); code != 0) {
        RaiseError(code);
        return false;
    }
    const std::uint64_t start = LastLineStart(bytes);
    std::vector<StoredTaxEvent> last;
    if (!ParseTaxFile(std::string_view(bytes).substr(start), last, name)) return false;
    if (last.empty() || last.back().position != entry.position) return true;
    note.taxNoted = true;
    note.taxSize = start;
    return true;
}

enum class UndoStep { Done, SecurityNotWritten, FilesNotCutBack };

// The price history without the line of the booking an undo takes back, which stands at the
// noted size; prices recorded since stay. False when that line is gone already (the step
// ran before), `bytes` then unchanged.
bool WithoutBookedPrice(const BookingNote& note, std::string& bytes) {
    const std::uint64_t at = note.sizes[kPrices];
    const std::size_t length = BookedPriceLineLength(bytes, at, note.wpk, "");
    if (length == 0) return false;
    bytes.erase(static_cast<std::size_t>(at), length);
    return true;
}

// Repeatable: a later booking of the security would have been taken back first, so the line
// at the noted size is this booking's price until it is removed.
void RemoveBookedPrice(const BookingNote& note, bool& allBack) {
    std::string bytes;
    const int code = ReadFileBytes(note.files[kPrices], bytes);
    if (code == kErrFileNotFound) return;
    if (code != 0) {
        RaiseError(code);
        allBack = false;
        return;
    }
    if (!WithoutBookedPrice(note, bytes)) return;
    if (bytes.empty()) {
        // The booking began the price history: the depot is left without one, as before it.
        if (const int removed = DosRemoveFile(note.files[kPrices]); removed != 0 && removed != kErrFileNotFound) {
            RaiseError(removed);
            allBack = false;
        }
        return;
    }
    if (bytes.size() == note.sizes[kPrices]) {
        CutBack(note.files[kPrices], note.sizes[kPrices], allBack);
        return;
    }
    const FailureWatch failures;
    LineWriter rest;
    rest.bytes = std::move(bytes);
    RewriteFile(note.files[kPrices], rest);
    if (failures.Failed()) allBack = false;
}

// After the commit: "AK" as before the booking, the appended files cut back to their sizes
// before it; every step may run again. The note is emptied when all of them are done.
UndoStep CompleteUndo(const BookingNote& note) {
    const FailureWatch failures;
    LineWriter record;
    AddSecurityItems(record, note.before);
    EndLine(record);
    RewriteFile(SecurityFileIn(note.depotPath, "AK", note.wpk), record);
    if (failures.Failed()) return UndoStep::SecurityNotWritten;
    bool allBack = true;
    for (std::size_t i = 0; i < note.files.size(); ++i) {
        if (note.files[i].empty()) continue;
        if (i == kPrices)
            RemoveBookedPrice(note, allBack);
        else
            CutBack(note.files[i], note.sizes[i], allBack);
    }
    if (note.taxNoted) CutBack(DepotFileIn(note.depotPath, kTaxFileName), note.taxSize, allBack);
    if (!allBack) return UndoStep::FilesNotCutBack;
    EmptyNote(note.path);
    return !failures.Failed() ? UndoStep::Done : UndoStep::FilesNotCutBack;
}

// The undo's commit is its trail line: with it the undo is finished, without it abandoned.
bool UndoCommitted(const BookingNote& note) {
    std::uint64_t size = 0;
    return note.trailNoted && DosFileSize(DepotFileIn(note.depotPath, kUndoTrailName), size) == 0 && size > note.trailSize;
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

bool UndoBooking(const MasterData& depot, const UndoPlan& plan) {
    const BookingHistoryEntry& entry = plan.entry;
    BookingNote note;
    StartNote(note, depot.depotPath);
    note.wpk = entry.wpk;
    note.kind = std::string(kUndoKind);
    const int appended[kHistoryFileCount] = {kUm, kEr, kIncome, kPrices};
    for (int file = 0; file < kHistoryFileCount; ++file) {
        const HistorySpan& span = entry.files[static_cast<std::size_t>(file)];
        if (!span.used) continue;
        const auto i = static_cast<std::size_t>(appended[file]);
        note.files[i] = AppendedFileName(depot.depotPath, appended[file], entry.wpk);
        note.sizes[i] = span.before;
    }
    note.securityCount = depot.securityCount;
    note.before = plan.restored;
    note.trailNoted = true;
    if (!SizeOrZero(DepotFileIn(note.depotPath, kUndoTrailName), note.trailSize)) return false;
    if (!NoteTaxLineOf(note, entry)) return false;
    if (!WriteNote(note)) return false;

    const UndoTrailEntry trail{TodayDate(),        entry.position,      entry.wpk,          entry.kind, entry.date,
                               plan.booked.quantity, plan.booked.price, plan.booked.fee, plan.booked.amount};
    LineWriter line;
    AddTrailItems(line, trail);
    EndLine(line);
    const FailureWatch failures;
    AppendLines(DepotFileIn(note.depotPath, kUndoTrailName), line);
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
