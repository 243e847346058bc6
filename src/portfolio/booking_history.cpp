/*
 * Turns bookings and undos into text lines and back, and works out from them whether the newest
 * booking of a depot can still be taken back. Byte offsets tie the data together: a history line
 * is named by its start in the file, and a trail line refers to it by that number. PlanUndo reads
 * both lists, picks the newest entry no trail line names, compares the files that entry touched
 * with its stored sizes and records, and then looks for bookings the history lacks. It changes no
 * file itself; the plan it fills holds what an undo needs.
 */
#include "portfolio/booking_history.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/price_history.h"

namespace vermala {

namespace {

// An untouched file gives an empty text rather than "0", so that ReadSize can tell it from a file
// that was empty before the booking.
std::string SizeText(bool used, std::uint64_t size) { return used ? std::to_string(size) : std::string(); }

// A size item: empty (untouched) or digits; anything else is a damaged item (5).
bool ReadSize(DepotReader& reader, bool& used, std::uint64_t& size) {
    std::string text;
    ReadText(reader, text);
    used = !text.empty();
    size = 0;
    if (!used) return true;
    // For an unsigned target from_chars accepts no sign or leading blank and reports overflow in
    // ec, while ptr shows where the digits ended: "120" passes, "12x" stops one character early,
    // "-1" matches nothing.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), size);
    if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size()) return true;
    ReportDamagedItem(reader, kErrIllegalFunctionCall, LineOfLastItem(reader));
    return false;
}

// Each line of `bytes` (the file `dosPath`, named with its line in a report) read by
// `read`, which gets the line's position; a line must hold exactly one record.
template <typename Entry, typename Read>
bool ParseLines(std::string_view bytes, std::string_view dosPath, std::vector<Entry>& entries, Read read) {
    entries.clear();
    // One watch serves the whole loop, because the first failure ends it: a failure seen after a
    // record can only come from the current line.
    const FailureWatch failures;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // `end` lies past the line feed, so it is also the start of the next line. A last line
        // without a line feed runs to the end of the bytes.
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        ++lineNumber;
        const std::string_view text = bytes.substr(start, end - start);
        if (text.find_first_not_of(" \r\n") != std::string_view::npos) {
            DepotReader reader;
            OpenMemoryReader(text, reader);
            reader.dosPath = std::string(dosPath);
            reader.line = lineNumber;
            Entry entry;
            read(reader, entry);
            // Items left over after the record are damage too. They are reported only if `read`
            // has not failed already, so one bad line is not reported twice.
            if (!ReaderAtEnd(reader) && !failures.Failed()) ReportDamagedItem(reader, kErrIllegalFunctionCall, LineOfLastItem(reader));
            CloseReader(reader);
            if (failures.Failed()) return false;
            // The offset counts from the start of `bytes`, so the whole file must be passed in for
            // the positions in the trail to match. It is set after `read` and replaces anything
            // `read` stored in a member of this name.
            entry.position = start;
            entries.push_back(entry);
        }
        start = end;
    }
    return true;
}

// The record in its written form. Comparing two such lines treats records as equal when they would
// be stored alike, over all the items AddSecurityItems writes.
std::string SecurityLine(const SecurityRecord& security) {
    LineWriter line;
    AddSecurityItems(line, security);
    return line.bytes;
}

// `now` with the price fields the booking left.
SecurityRecord WithoutLaterPrice(const BookingHistoryEntry& entry, SecurityRecord now) {
    now.lastPrice = entry.after.lastPrice;
    now.fxRate = entry.after.fxRate;
    return now;
}

// Reads one record of the bytes [from, to) of `bytes`; false unless it is exactly one.
template <typename Read>
bool OneRecord(const std::string& bytes, const HistorySpan& span, Read read) {
    // Both sizes come from a text line, so their order and range are not given. Without this test
    // substr could throw or the unsigned difference could wrap.
    if (span.after > bytes.size() || span.before > span.after) return false;
    const std::string part = bytes.substr(span.before, span.after - span.before);
    const FailureWatch failures;
    DepotReader reader;
    OpenMemoryReader(part, reader);
    read(reader);
    const bool whole = ReaderAtEnd(reader);
    CloseReader(reader);
    return whole && !failures.Failed();
}

// Changes a to z only and leaves other bytes alone. The result serves as a map key, so that two
// spellings of one DOS file name meet in the same entry.
std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The opening line of a "UM" file has the type " " and so does not count as a booking, while a
// split does.
bool IsBookingType(std::string_view type) {
    return type == "K" || type == "V" || type == "D" || type == "B" || type == kSplitKind;
}

// The first record of `bytes` from `from` on, as a booking; false when it is none.
bool BookingAt(int file, std::string_view wpk, const std::string& bytes, std::uint64_t from, LaterBooking& later) {
    // substr throws when `from` lies beyond the end, so the file's size has to be checked before
    // the call. Only the first record is looked at, whatever follows it.
    const std::string part = bytes.substr(static_cast<std::size_t>(from));
    DepotReader reader;
    OpenMemoryReader(part, reader);
    const FailureWatch failures;
    bool found = false;
    if (file == kHistoryIncome) {
        IncomeRecord income;
        ReadIncomeRecord(reader, income);
        found = !failures.Failed() && IsBookingType(income.incomeType);
        // `later` is filled even when the result is false, so it has a meaning only after true.
        // The WPK comes from the record here, because all securities share the income file.
        later = {income.wpk, income.incomeType, income.date, 0};
    } else if (file == kHistoryEr) {
        SaleRecord sale;
        ReadSaleRecord(reader, sale);
        found = !failures.Failed();
        later = {std::string(wpk), "V", sale.saleDate, sale.kind};
    } else {
        TransactionRecord t;
        SecurityRecord s;
        ReadTransactionRecord(reader, t, s);
        found = !failures.Failed() && IsBookingType(t.entryType);
        later = {std::string(wpk), t.entryType, t.date, s.kind};
    }
    CloseReader(reader);
    return found;
}

// What the history and the trail left in each file they know (upper-case name, its file kind
// and WPK): the size after the newest booking still standing in it, or, where all of its
// bookings were taken back, the size before the one taken back last.
struct KnownFile {
    int file = 0;
    std::string wpk;
    std::uint64_t size = 0;
};
std::map<std::string, KnownFile> KnownFileSizes(std::string_view depotPath,
                                               const std::vector<BookingHistoryEntry>& history,
                                               const std::vector<UndoTrailEntry>& trail) {
    std::map<std::uint64_t, std::size_t> undoneAt;  // history position -> index in the trail
    // A position named twice keeps its last index, so the order of the undos follows the most
    // recent one.
    for (std::size_t i = 0; i < trail.size(); ++i) undoneAt[trail[i].position] = i;
    struct Seen {
        const BookingHistoryEntry* latest = nullptr;
        const BookingHistoryEntry* lastUndone = nullptr;
        std::size_t lastUndoneAt = 0;
        int file = 0;
    };
    std::map<std::string, Seen> seen;
    for (const BookingHistoryEntry& entry : history) {
        for (int file = 0; file < kHistoryFileCount; ++file) {
            if (!entry.files[static_cast<std::size_t>(file)].used) continue;
            // For the price and income files the name does not depend on the WPK, so the entries
            // of all securities meet in one element there.
            Seen& s = seen[UpperText(HistoryFileName(depotPath, file, entry.wpk))];
            s.latest = &entry;
            s.file = file;
            const auto undone = undoneAt.find(entry.position);
            // The highest trail index wins, not the latest history line: what counts is which undo
            // was the last to cut the file.
            if (undone != undoneAt.end() && (s.lastUndone == nullptr || undone->second >= s.lastUndoneAt)) {
                s.lastUndone = &entry;
                s.lastUndoneAt = undone->second;
            }
        }
    }
    std::map<std::string, KnownFile> known;
    for (const auto& [name, s] : seen) {
        const auto file = static_cast<std::size_t>(s.file);
        // Say A took a file from 100 to 150 and B from 150 to 200. With both standing the size is
        // 200; with B undone it is 150, and with A undone after that, 100. If C then takes it from
        // 100 to 130, C stands and 130 counts. When `latest` is undone, the loop above has set
        // lastUndone, so the pointer is not null.
        const bool standing = !undoneAt.count(s.latest->position);
        known[name] = {s.file, s.latest->wpk, standing ? s.latest->files[file].after : s.lastUndone->files[file].before};
    }
    return known;
}

// A booking that came after the newest history line without a line of its own, in a file
// other than those of `entry` (whose own files PlanUndo checks itself).
bool FindLaterBooking(std::string_view depotPath, const std::vector<BookingHistoryEntry>& history,
                      const std::vector<UndoTrailEntry>& trail, const BookingHistoryEntry& entry, LaterBooking& later) {
    std::set<std::string> own;
    for (int file = 0; file < kHistoryFileCount; ++file)
        if (entry.files[static_cast<std::size_t>(file)].used) own.insert(UpperText(HistoryFileName(depotPath, file, entry.wpk)));
    const std::map<std::string, KnownFile> known = KnownFileSizes(depotPath, history, trail);
    // The "UM" files first: a sale's "ER" line and an income's "ertrag.dat" line follow theirs.
    for (const int kind : {kHistoryUm, kHistoryIncome, kHistoryEr}) {
        for (const auto& [name, k] : known) {
            if (k.file != kind || own.count(name)) continue;
            const std::string dosName = HistoryFileName(depotPath, k.file, k.wpk);
            std::uint64_t size = 0;
            // A file no longer than its known size holds nothing new. The test also keeps k.size
            // within the bytes that BookingAt cuts. A file whose size cannot be had is passed
            // over.
            if (DosFileSize(dosName, size) != 0 || size <= k.size) continue;
            std::string bytes;
            if (ReadFileBytes(dosName, bytes) == 0 && BookingAt(k.file, k.wpk, bytes, k.size, later)) return true;
        }
    }
    // The "UM" files of the securities the history never booked: a booking dated after all of it.
    long newest = 0;
    // Entries already taken back count as well. The comparison below is strict, so a booking of
    // the same day as the newest entry is not taken for a later one, as dates alone cannot order
    // the two.
    for (const BookingHistoryEntry& e : history) newest = std::max(newest, DateOrderKey(e.date));
    std::string list;
    if (ReadFileBytes(DepotFileIn(depotPath, "aktienli.dat"), list) != 0) return false;
    DepotReader reader;
    OpenMemoryReader(list, reader);
    std::set<std::string> wpks;
    SecurityListEntry listed;
    ForEachWholeRecordOf(
        reader, [&](DepotReader& r) { ReadSecurityListEntry(r, listed); }, [&](int) { wpks.insert(listed.wpk); });
    CloseReader(reader);
    for (const std::string& wpk : wpks) {
        const std::string dosName = HistoryFileName(depotPath, kHistoryUm, wpk);
        // Files the history has touched are left out here: they were judged by their size above or
        // belong to `entry` itself.
        if (known.count(UpperText(dosName))) continue;
        std::string bytes;
        if (ReadFileBytes(dosName, bytes) != 0) continue;
        DepotReader um;
        OpenMemoryReader(bytes, um);
        bool found = false;
        TransactionRecord t;
        SecurityRecord s;
        ForEachWholeRecordOf(
            um, [&](DepotReader& r) { ReadTransactionRecord(r, t, s); },
            [&](int) {
                // The scan does not stop at a match. Each one overwrites `later`, so the last
                // matching line of the file is the one reported.
                if (IsBookingType(t.entryType) && DateOrderKey(t.date) > newest) {
                    later = {wpk, t.entryType, t.date, s.kind};
                    found = true;
                }
            });
        CloseReader(um);
        if (found) return true;
    }
    return false;
}

// Whether `bytes` is exactly one record of `read`.
template <typename Read>
bool OneWholeRecord(std::string_view bytes, Read read) {
    const FailureWatch failures;
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    read(reader);
    const bool whole = ReaderAtEnd(reader);
    CloseReader(reader);
    return whole && !failures.Failed();
}

// Whether the purchase of `entry` was the first booking of a security registered just for it
// and nothing else refers to the security: before it the "UM" file held its opening line
// alone, the "ER" file holds its opening line alone, "AK" was the registration's record, no
// income names it, and its "aktienli.dat" line is the list's last and only one. Then
// `listSizeBefore` is the list's size without that line.
bool RegistrationGoesWith(std::string_view depotPath, const BookingHistoryEntry& entry, const std::string& umBytes,
                          double securityCount,
                          std::uint64_t& listSizeBefore) {
    // These tests need no file and so come first. A holding other than 0 before the purchase means
    // that it was not the first, and a count below 1 leaves no registration to take off.
    if (entry.kind != "K" || securityCount < 1 || entry.before.holding != 0) return false;
    const HistorySpan& um = entry.files[kHistoryUm];
    TransactionRecord opening;
    SecurityRecord openingSecurity;
    // Cut at um.before, the text shows the file as it stood before the purchase. An earlier
    // booking would make it two records and fail the test.
    if (!OneWholeRecord(std::string_view(umBytes).substr(0, static_cast<std::size_t>(um.before)),
                        [&](DepotReader& r) { ReadTransactionRecord(r, opening, openingSecurity); }) ||
        opening.entryType != " ")
        return false;
    std::string er;
    SaleRecord sale;
    if (ReadFileBytes(HistoryFileName(depotPath, kHistoryEr, entry.wpk), er) != 0 ||
        !OneWholeRecord(er, [&](DepotReader& r) { ReadSaleRecord(r, sale); }))
        return false;
    std::string income;
    if (ReadFileBytes(DepotFileIn(depotPath, "ertrag.dat"), income) != 0) return false;
    bool named = false;
    DepotReader incomeReader;
    OpenMemoryReader(income, incomeReader);
    // Covers the income file and the list below alike. A file that does not read whole cannot show
    // that the security is unmentioned, so a failure in either gives false.
    const FailureWatch failures;
    IncomeRecord record;
    ForEachWholeRecordOf(
        incomeReader, [&] { return !named; }, [&](DepotReader& r) { ReadIncomeRecord(r, record); },
        [&](int) { named = record.wpk == entry.wpk; });
    CloseReader(incomeReader);
    if (named || failures.Failed()) return false;
    std::string list;
    if (ReadFileBytes(DepotFileIn(depotPath, "aktienli.dat"), list) != 0) return false;
    // The last line (blank lines at the end aside) is the security's, and no other line is.
    std::size_t end = list.find_last_not_of(" \r\n");
    if (end == std::string::npos) return false;
    // Searching back from the last visible character skips the line feeds at the end. In
    // "a\nb\n\n" that character is at 2 and the line feed before it at 1, so the last line starts
    // at 2 and the shortened list is "a\n".
    const std::size_t lastStart = list.rfind('\n', end) == std::string::npos ? 0 : list.rfind('\n', end) + 1;
    DepotReader listReader;
    OpenMemoryReader(list, listReader);
    int mine = 0;
    bool lastIsMine = false;
    SecurityListEntry listed;
    ForEachWholeRecordOf(
        listReader, [&](DepotReader& r) { ReadSecurityListEntry(r, listed); },
        [&](int) {
            if (listed.wpk == entry.wpk) ++mine;
            // Overwritten for every record, so after the loop it tells about the last one only.
            lastIsMine = listed.wpk == entry.wpk;
        });
    CloseReader(listReader);
    if (failures.Failed() || mine != 1 || !lastIsMine) return false;
    listSizeBefore = lastStart;
    return true;
}

}  // namespace

// The length includes the line feed, so it can be compared directly with after - before even when
// more prices follow. A line that fails to read, has another source or belongs to another WPK
// gives 0.
std::size_t BookedPriceLineLength(std::string_view bytes, std::uint64_t at, std::string_view wpk, std::string_view date) {
    if (at >= bytes.size()) return 0;
    std::size_t end = bytes.find('\n', static_cast<std::size_t>(at));
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(static_cast<std::size_t>(at), end - static_cast<std::size_t>(at));
    const FailureWatch failures;
    DepotReader reader;
    OpenMemoryReader(line, reader);
    PriceRecord price;
    ReadPriceItems(reader, price);
    const bool one = ReaderAtEnd(reader);
    CloseReader(reader);
    const bool booked = one && !failures.Failed() && price.source == kPriceFromTrade && price.wpk == wpk &&
                        (date.empty() || price.date == date);
    return booked ? line.size() : 0;
}

// The WPK matters only for "UM" and "ER"; the other two files are shared by the whole depot. Any
// other number ends at the income file.
std::string HistoryFileName(std::string_view depotPath, int file, std::string_view wpk) {
    switch (file) {
        case kHistoryUm: return SecurityFileIn(depotPath, "UM", wpk);
        case kHistoryEr: return SecurityFileIn(depotPath, "ER", wpk);
        case kHistoryPrices: return DepotFileIn(depotPath, kPriceHistoryName);
        default: return DepotFileIn(depotPath, "ertrag.dat");
    }
}

// The order of these calls is the line format, and ReadHistoryItems takes the items in the same
// order, so the two must change together. The loop stops before kHistoryPrices: 3 + 6 + 24 = 33
// items, and a used price span adds 2.
void AddHistoryItems(LineWriter& line, const BookingHistoryEntry& entry) {
    AddText(line, entry.wpk);
    AddText(line, entry.kind);
    AddText(line, entry.date);
    const auto addSpan = [&line](const HistorySpan& span) {
        AddText(line, SizeText(span.used, span.before));
        AddText(line, SizeText(span.used, span.after));
    };
    for (int file = 0; file < kHistoryPrices; ++file) addSpan(entry.files[static_cast<std::size_t>(file)]);
    AddSecurityItems(line, entry.before);
    AddSecurityItems(line, entry.after);
    if (entry.files[kHistoryPrices].used) addSpan(entry.files[kHistoryPrices]);
}

void ReadHistoryItems(DepotReader& reader, BookingHistoryEntry& entry) {
    ReadText(reader, entry.wpk);
    ReadText(reader, entry.kind);
    ReadText(reader, entry.date);
    const auto readSpan = [&reader](HistorySpan& span) {
        bool usedAfter = false;
        if (!ReadSize(reader, span.used, span.before) || !ReadSize(reader, usedAfter, span.after)) return false;
        // The two sizes of a file are either both given or both empty. "120" followed by an empty
        // item is a damaged line.
        if (usedAfter == span.used) return true;
        ReportDamagedItem(reader, kErrIllegalFunctionCall, LineOfLastItem(reader));
        return false;
    };
    for (int file = 0; file < kHistoryPrices; ++file)
        if (!readSpan(entry.files[static_cast<std::size_t>(file)])) return;
    ReadSecurityItems(reader, entry.before);
    ReadSecurityItems(reader, entry.after);
    // The price sizes follow on the same line only.
    if (!reader.atLineStart && !ReaderAtEnd(reader)) readSpan(entry.files[kHistoryPrices]);
}

void AddTrailItems(LineWriter& line, const UndoTrailEntry& entry) {
    AddText(line, entry.undoDate);
    AddText(line, std::to_string(entry.position));
    AddText(line, entry.wpk);
    AddText(line, entry.kind);
    AddText(line, entry.date);
    AddNumber(line, entry.quantity);
    AddNumber(line, entry.price);
    AddNumber(line, entry.fee);
    AddNumber(line, entry.amount);
}

void ReadTrailItems(DepotReader& reader, UndoTrailEntry& entry) {
    ReadText(reader, entry.undoDate);
    bool used = false;
    if (!ReadSize(reader, used, entry.position)) return;
    // Unlike a file size, the position may not be empty. Taking it as 0 would name the first
    // history line, since 0 is a valid position.
    if (!used) {
        ReportDamagedItem(reader, kErrIllegalFunctionCall, LineOfLastItem(reader));
        return;
    }
    ReadText(reader, entry.wpk);
    ReadText(reader, entry.kind);
    ReadText(reader, entry.date);
    ReadNumber(reader, entry.quantity);
    ReadNumber(reader, entry.price);
    ReadNumber(reader, entry.fee);
    ReadNumber(reader, entry.amount);
}

bool ParseBookingHistory(std::string_view bytes, std::vector<BookingHistoryEntry>& entries, std::string_view dosPath) {
    return ParseLines(bytes, dosPath, entries, [](DepotReader& reader, BookingHistoryEntry& e) { ReadHistoryItems(reader, e); });
}

bool ParseUndoTrail(std::string_view bytes, std::vector<UndoTrailEntry>& entries, std::string_view dosPath) {
    // The trail's own position is of no use; its entries name history lines.
    struct Line {
        std::uint64_t position = 0;
        UndoTrailEntry entry;
    };
    // ParseLines stores each line's own offset in `position`. Read straight into UndoTrailEntry,
    // that would overwrite the history position just read, so the entry sits one level deeper.
    std::vector<Line> lines;
    const bool whole =
        ParseLines(bytes, dosPath, lines, [](DepotReader& reader, Line& l) { ReadTrailItems(reader, l.entry); });
    // The lines before a damaged one, as the history gives them.
    entries.clear();
    for (const Line& line : lines) entries.push_back(line.entry);
    return whole;
}

namespace {

// The file `name` of the folder parsed by `parse`: 0, 53 when it is not there (not raised,
// no entries), otherwise the code raised.
template <typename Entry, typename Parse>
int ReadLinesIn(std::string_view depotPath, std::string_view name, std::vector<Entry>& entries, Parse parse) {
    entries.clear();
    const std::string dosPath = DepotFileIn(depotPath, name);
    std::string bytes;
    const int code = ReadFileBytes(dosPath, bytes);
    if (code == kErrFileNotFound) return code;
    if (code != 0) {
        // Raised here so that a caller can take any code other than 0 and 53 as already raised.
        RaiseError(code);
        return code;
    }
    if (parse(bytes, entries, dosPath)) return 0;
    // The fallback keeps a failed parse from returning 0, which would pass for success.
    return LastReadFailure().code != 0 ? LastReadFailure().code : kErrIllegalFunctionCall;
}

}  // namespace

int ReadBookingHistoryIn(std::string_view depotPath, std::vector<BookingHistoryEntry>& entries) {
    return ReadLinesIn(depotPath, kBookingHistoryName, entries,
                       [](std::string_view b, auto& e, std::string_view p) { return ParseBookingHistory(b, e, p); });
}

int ReadUndoTrailIn(std::string_view depotPath, std::vector<UndoTrailEntry>& entries) {
    return ReadLinesIn(depotPath, kUndoTrailName, entries,
                       [](std::string_view b, auto& e, std::string_view p) { return ParseUndoTrail(b, e, p); });
}

const BookingHistoryEntry* LastBookingNotUndone(const std::vector<BookingHistoryEntry>& history,
                                                const std::vector<UndoTrailEntry>& trail) {
    std::set<std::uint64_t> undone;
    for (const UndoTrailEntry& entry : trail) undone.insert(entry.position);
    // Going from the newest back, repeated undos move one booking further each time: with lines at
    // 0, 90 and 180 and 180 in the trail, the entry at 90 is next. The pointer leads into
    // `history` and holds only while that vector exists unchanged.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (!undone.count(it->position)) return &*it;
    return nullptr;
}

SecurityRecord RestoredSecurityRecord(const BookingHistoryEntry& entry, const SecurityRecord& now) {
    SecurityRecord restored = entry.before;
    // If either field differs, both are taken from `now`, so a price stays with its rate. With 50
    // before and 52 after the booking, a present price of 52 goes back to 50, but one of 55 stays.
    if (now.lastPrice != entry.after.lastPrice || now.fxRate != entry.after.fxRate) {
        restored.lastPrice = now.lastPrice;
        restored.fxRate = now.fxRate;
    }
    return restored;
}

bool SecurityAsBookingLeftIt(const BookingHistoryEntry& entry, const SecurityRecord& now) {
    // The price fields of `now` are first set to those the booking left, so only a difference in
    // another item can make the lines unequal.
    return SecurityLine(WithoutLaterPrice(entry, now)) == SecurityLine(entry.after);
}

int ReadFileBytes(std::string_view dosPath, std::string& bytes) {
    bytes.clear();
    DosFile file;
    if (const int code = DosOpen(dosPath, DosOpenMode::Read, file); code != 0) return code;
    char byte = 0;
    while (DosReadByte(file, byte)) bytes += byte;
    // The loop ends in the same way at the end of the file and on a failed read; this value tells
    // them apart. After a failure `bytes` keeps the part read so far, so the code must be checked
    // first.
    const int readError = file.readError;
    DosClose(file);
    return readError;
}

UndoCheck PlanUndo(const Depot& depot, UndoPlan& plan) {
    // Works on a copy, so that the paths are built from depot.folder whatever depotPath the master
    // data holds, and the caller's depot stays as it is.
    MasterData master = depot.master;
    master.depotPath = depot.folder;
    return PlanUndo(master, plan);
}

UndoCheck PlanUndo(const MasterData& depot, UndoPlan& plan) {
    const std::string_view depotPath = depot.depotPath;
    plan = UndoPlan{};
    std::vector<BookingHistoryEntry> history;
    std::vector<UndoTrailEntry> trail;
    const int historyRead = ReadBookingHistoryIn(depotPath, history);
    if (historyRead == kErrFileNotFound) return UndoCheck::NothingToUndo;
    if (historyRead != 0) return UndoCheck::Unreadable;
    // A missing trail means that nothing was taken back yet. Any other failure must stop the plan:
    // without the trail, a booking already undone could be chosen again.
    if (const int trailRead = ReadUndoTrailIn(depotPath, trail); trailRead != 0 && trailRead != kErrFileNotFound)
        return UndoCheck::Unreadable;
    const BookingHistoryEntry* last = LastBookingNotUndone(history, trail);
    if (last == nullptr) return UndoCheck::NothingToUndo;
    // Copied because `history` ends with this function while the plan lives on. `entry` below
    // refers to the copy, so `plan` must not be reset after this point.
    plan.entry = *last;
    const BookingHistoryEntry& entry = plan.entry;

    std::string umBytes;
    auto changed = [&plan](const std::string& dosName) {
        // Only the name after the last backslash is kept, without the folder.
        const std::size_t slash = dosName.rfind('\\');
        plan.changedFile = slash == std::string::npos ? dosName : dosName.substr(slash + 1);
        return UndoCheck::FilesChanged;
    };
    // A file that cannot be read is not one changed by hand (a missing one is): the handler
    // says why.
    auto unreadable = [&changed](int failed, const std::string& dosName) {
        if (failed == kErrFileNotFound) return changed(dosName);
        RaiseError(failed);
        return UndoCheck::Unreadable;
    };
    // Each file it appended to ends with its line, and nothing came after it.
    for (int file = 0; file < kHistoryFileCount; ++file) {
        const HistorySpan& span = entry.files[static_cast<std::size_t>(file)];
        if (!span.used) continue;
        const std::string name = HistoryFileName(depotPath, file, entry.wpk);
        std::string bytes;
        if (const int failed = ReadFileBytes(name, bytes); failed != 0) return unreadable(failed, name);
        // Prices recorded since may follow the booking's own; its line goes from the middle.
        const bool laterLinesKept = file == kHistoryPrices;
        // With an `after` of 240, a "UM" file of 300 bytes counts as changed, while a price
        // history of 300 bytes passes. One of 200 bytes fails in both cases, because the booking's
        // line is cut.
        if (bytes.size() < span.after || (!laterLinesKept && bytes.size() != span.after)) return changed(name);
        bool whole = false;
        if (file == kHistoryPrices) {
            whole = BookedPriceLineLength(bytes, span.before, entry.wpk, entry.date) == span.after - span.before;
        } else if (file == kHistoryUm) {
            // Kept for RegistrationGoesWith, which needs the part of the file before this booking.
            umBytes = bytes;
            whole = OneRecord(bytes, span, [&plan](DepotReader& r) { ReadTransactionRecord(r, plan.booked, plan.bookedSecurity); });
            // Sizes alone would not notice a line rewritten at equal length, so kind and date must
            // match the history too.
            whole = whole && plan.booked.entryType == entry.kind && plan.booked.date == entry.date;
        } else if (file == kHistoryEr) {
            SaleRecord sale;
            whole = OneRecord(bytes, span, [&sale](DepotReader& r) { ReadSaleRecord(r, sale); }) && sale.saleDate == entry.date;
        } else {
            IncomeRecord income;
            // The WPK is compared as well, since this file mixes the lines of all securities.
            whole = OneRecord(bytes, span, [&income](DepotReader& r) { ReadIncomeRecord(r, income); }) &&
                    income.wpk == entry.wpk && income.date == entry.date;
        }
        if (!whole) return changed(name);
    }
    // Without a "UM" span the loop has not filled plan.booked, and there would be no figures of
    // the booking to go by.
    if (!entry.files[kHistoryUm].used) return changed(HistoryFileName(depotPath, kHistoryUm, entry.wpk));
    // "AK" as the booking left it, a later price aside.
    const std::string akName = SecurityFileIn(depotPath, "AK", entry.wpk);
    std::string akBytes;
    SecurityRecord now;
    if (const int failed = ReadFileBytes(akName, akBytes); failed != 0) return unreadable(failed, akName);
    const FailureWatch failures;
    DepotReader reader;
    OpenMemoryReader(akBytes, reader);
    ReadSecurityRecord(reader, now);
    const bool oneRecord = ReaderAtEnd(reader);
    CloseReader(reader);
    // A record that does not read whole counts as changed here, not as Unreadable; that result is
    // for a file that cannot be read at all or a damaged history or trail.
    if (failures.Failed() || !oneRecord || !SecurityAsBookingLeftIt(entry, now)) return changed(akName);
    plan.restored = RestoredSecurityRecord(entry, now);
    // Comes after the checks of the booking's own files, so a change in one of those is what gets
    // reported when both apply.
    if (FindLaterBooking(depotPath, history, trail, entry, plan.later)) return UndoCheck::LaterBookingFound;
    // A price entered since is the user's too: the registration then stays.
    plan.takesRegistration = SecurityLine(now) == SecurityLine(entry.after) &&
                             RegistrationGoesWith(depotPath, entry, umBytes, depot.securityCount, plan.listSizeBefore);
    return UndoCheck::Ready;
}

}  // namespace vermala
