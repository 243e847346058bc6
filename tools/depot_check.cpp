// Checks that a depot's files agree with each other, read with the program's own readers:
// every file reads cleanly, each security's "AK" record equals the figures of its last "UM"
// line, the "UM" holdings follow from the quantities booked, the "ER" lines are its sales and
// the "ertrag.dat" lines its incomes. With --as-left a pending booking note is allowed: the
// files are then checked as the next start will leave them (the appends cut back to the
// noted sizes unless the booking had reached its "AK" rewrite; an undo's note finished when its
// trail line is there, else dropped). The booking history "buchhist.dat" and the undo trail
// "storno.dat" are checked against the files: every trail line names a history line, every
// booking not taken back is still in its "UM" file, and the most recent one is exactly as it
// left its files, so that it can be undone. Each line of "steuer.dat" names a booking of the
// history that is not taken back and carries tax, in booking order.
//   depot_check [--as-left] HOSTFOLDER DEPOTFOLDER   (HOSTFOLDER is drive C:, the depot
//   C:\AAADEPOT\DEPOTFOLDER\)
// Prints one JSON object; exit status 0 when consistent, 1 when not, 2 on a wrong call.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "platform/dos_fs.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/tax_file.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"

namespace vermala {
namespace {

std::vector<std::string> problems;
int lastCode = 0;

ErrorAnswer Record(int code) {
    lastCode = code;
    return ErrorAnswer::Continue;
}

void Problem(const std::string& text) { problems.push_back(text); }

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(c));
            out += hex;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string Num(Amount value) { return NumberText(value); }
// A number as JSON writes it (no ".5").
std::string JsonNumber(Amount value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The bytes of a depot file, cut to `limit` when the booking note says the rest goes.
bool FileBytes(const std::string& name, std::string& bytes, std::uint64_t limit = UINT64_MAX) {
    std::ifstream in(DosHostPath(DepotFileName(name)), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() > limit) bytes.resize(limit);
    return true;
}

// Reads a whole file of records of 'read' with one reader; false (and a problem) on a failure.
template <typename Read>
bool ReadAll(const std::string& name, const std::string& bytes, Read read) {
    const FailureWatch before;
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    int line = 0;
    while (!ReaderAtEnd(reader) && !before.Failed()) {
        ++line;
        read(reader);
    }
    CloseReader(reader);
    if (before.Failed()) {
        Problem(name + " liest sich nicht sauber (Fehler " + std::to_string(lastCode) + " bei Satz " +
                std::to_string(line) + ")");
        return false;
    }
    return true;
}

// Reads a whole file through the program's own reader of it, `forEach`(reader, counted), which
// calls `counted` once per whole line and stops at a damaged one, as every list does; false
// (and a problem naming the line it stopped at) when it did not get to the end.
template <typename ForEach>
bool ReadAllOf(const std::string& name, const std::string& bytes, ForEach forEach) {
    const FailureWatch before;
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    int whole = 0;
    const bool read = forEach(reader, [&whole] { ++whole; });
    CloseReader(reader);
    if (!read || before.Failed()) {
        Problem(name + " liest sich nicht sauber (Fehler " + std::to_string(lastCode) + " bei Satz " +
                std::to_string(whole + 1) + ")");
        return false;
    }
    return true;
}

// The note of a booking in progress, parsed here on its own rather than by the booking code.
struct Note {
    bool pending = false;
    std::string wpk, kind;
    std::string sizes[4];  // UM, ER, ertrag.dat, aktienli.dat; empty: untouched
    Amount securityCount = 0;
    SecurityRecord before;
    std::string historySize, trailSize;  // empty: not noted
    std::string pricesSize;              // "kurse.dat", noted by a purchase or sale
    std::string taxSize;                 // "steuer.dat", noted by a booking with a tax line or its undo
};

std::string SecurityLine(const SecurityRecord& s) {
    LineWriter line;
    AddSecurityItems(line, s);
    return line.bytes;
}

bool Same(Amount a, Amount b) { return a == b || std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b)); }

struct Booking {
    TransactionRecord t;
    SecurityRecord s;
};

struct Summary {
    std::string wpk;
    Amount holding = 0;
    Amount kind = 0;
    Amount foreignCurrency = 0;
    int bookings = 0;  // "UM" lines after the opening line
    int sales = 0;
    int incomes = 0;
};

}  // namespace
}  // namespace vermala

int main(int argc, char** argv) {
    using namespace vermala;
    bool asLeft = false;
    int arg = 1;
    if (arg < argc && std::string_view(argv[arg]) == "--as-left") {
        asLeft = true;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "Aufruf: depot_check [--as-left] ORDNER DEPOTORDNER\n");
        return 2;
    }
    SetDosDriveRoot('C', argv[arg]);
    app.depotPath = "C:\\AAADEPOT\\" + std::string(argv[arg + 1]) + "\\";
    const std::filesystem::path depotFolder = DosHostPath(app.depotPath);
    InstallErrorHandler(Record);

    // The note, then whether its booking had reached its commit.
    Note note;
    std::string noteBytes;
    if (FileBytes(std::string(kBookingNoteName), noteBytes) && !noteBytes.empty()) {
        note.pending = true;
        const FailureWatch before;
        DepotReader reader;
        OpenMemoryReader(noteBytes, reader);
        ReadText(reader, note.wpk);
        ReadText(reader, note.kind);
        for (std::string& size : note.sizes) ReadText(reader, size);
        ReadNumber(reader, note.securityCount);
        ReadSecurityItems(reader, note.before);
        if (!ReaderAtEnd(reader)) {
            ReadText(reader, note.historySize);
            ReadText(reader, note.trailSize);
        }
        if (!ReaderAtEnd(reader)) ReadText(reader, note.pricesSize);
        if (!ReaderAtEnd(reader)) ReadText(reader, note.taxSize);
        if (!ReaderAtEnd(reader)) Problem("buchung.dat: mehr als ein Vermerk");
        CloseReader(reader);
        if (before.Failed()) Problem("buchung.dat liest sich nicht sauber");
        if (!asLeft) Problem("buchung.dat: eine Buchung ist nicht beendet (" + note.wpk + " " + note.kind + ")");
    }

    const FailureWatch masterBefore;
    ReadMasterData();
    if (masterBefore.Failed()) Problem("stamm.dat liest sich nicht sauber");
    app.depotPath = "C:\\AAADEPOT\\" + std::string(argv[arg + 1]) + "\\";

    bool committed = false;
    const bool undoNote = note.pending && note.kind == "S";
    if (note.pending) {
        if (undoNote) {
            std::uint64_t trail = 0;
            committed = !note.trailSize.empty() && DosFileSize(DepotFileName(kUndoTrailName), trail) == 0 &&
                        trail > std::stoull(note.trailSize);
        } else if (note.kind == "N") {
            committed = app.securityCount > note.securityCount;
        } else if (note.kind == "R") {
            // A registration withdrawn after the undo of its purchase: the lower count commits it.
            committed = app.securityCount < note.securityCount;
        } else {
            std::string ak;
            SecurityRecord now;
            if (FileBytes("AK" + note.wpk + ".dat", ak)) {
                DepotReader reader;
                OpenMemoryReader(ak, reader);
                ReadSecurityItems(reader, now);
                CloseReader(reader);
                committed = SecurityLine(now) != SecurityLine(note.before);
            }
        }
    }
    // The size each appended file will have after the next start, by file name; how many of
    // the noted files the booking had appended to.
    std::map<std::string, std::uint64_t> cut;
    int appendedFiles = 0, notedFiles = 0;
    if (note.pending) {
        const std::string names[4] = {"UM" + note.wpk + ".dat", "ER" + note.wpk + ".dat", "ertrag.dat", "aktienli.dat"};
        for (int i = 0; i < 4; ++i) {
            if (note.sizes[i].empty()) continue;
            ++notedFiles;
            const std::uint64_t size = std::stoull(note.sizes[i]);
            std::uint64_t now = 0;
            const bool there = DosFileSize(DepotFileName(names[i]), now) == 0;
            if (there && now < size)
                Problem(names[i] + " ist kürzer als vor der Buchung (" + std::to_string(now) + " < " + note.sizes[i] + ")");
            if (there && now > size) ++appendedFiles;
            // A booking not committed is cut back; an undo or a withdrawal committed cuts off.
            if (note.kind == "R" ? committed : committed == undoNote) cut[names[i]] = size;
        }
        if (!undoNote && !committed && !note.historySize.empty()) cut[std::string(kBookingHistoryName)] = std::stoull(note.historySize);
        if (undoNote && !committed && !note.trailSize.empty()) cut[std::string(kUndoTrailName)] = std::stoull(note.trailSize);
        if (!undoNote && !committed && !note.pricesSize.empty()) cut[std::string(kPriceHistoryName)] = std::stoull(note.pricesSize);
        // A booking taken back loses its tax line; a committed undo cuts its booking's off.
        if (!note.taxSize.empty() && committed == undoNote) cut[std::string(kTaxFileName)] = std::stoull(note.taxSize);
    }
    auto Limit = [&](const std::string& name) {
        const auto it = cut.find(name);
        return it == cut.end() ? UINT64_MAX : it->second;
    };

    // The securities of the list.
    std::string listBytes;
    std::vector<SecurityListEntry> list;
    if (!FileBytes("aktienli.dat", listBytes, Limit("aktienli.dat"))) Problem("aktienli.dat fehlt");
    ReadAllOf("aktienli.dat", listBytes, [&](DepotReader& r, auto counted) {
        return ForEachSecurityListEntryOf(r, [] { return true; }, [&](const SecurityListEntry& e, int) {
            counted();
            list.push_back(e);
        });
    });
    Amount expectedCount = app.securityCount;
    if (note.pending && !committed && note.kind == "N") expectedCount = note.securityCount;
    if (static_cast<Amount>(list.size()) != expectedCount)
        Problem("aktienli.dat hat " + std::to_string(list.size()) + " Zeilen, stamm.dat zählt " + Num(expectedCount));

    std::vector<Summary> summaries;
    std::map<std::string, std::vector<Booking>> incomesByWpk;
    std::map<std::string, SecurityRecord> akByWpk;   // as after the next start
    std::map<std::string, std::string> umByWpk;      // likewise
    for (const SecurityListEntry& entry : list) {
        const std::string& wpk = entry.wpk;
        Summary sum;
        sum.wpk = wpk;
        // "AK": as it will be after the next start.
        SecurityRecord ak;
        std::string akBytes;
        // The noted record is what "AK" will hold: a booking's before its commit, an undo's after.
        if (note.pending && committed == undoNote && note.kind != "N" && note.kind != "R" && note.wpk == wpk) {
            ak = note.before;
        } else if (!FileBytes("AK" + wpk + ".dat", akBytes)) {
            Problem("AK" + wpk + ".dat fehlt");
            continue;
        } else {
            int records = 0;
            ReadAll("AK" + wpk + ".dat", akBytes, [&](DepotReader& r) {
                ReadSecurityRecord(r, ak);
                ++records;
            });
            if (records != 1) Problem("AK" + wpk + ".dat hat " + std::to_string(records) + " Sätze");
        }
        akByWpk[wpk] = ak;
        sum.holding = ak.holding;
        sum.kind = ak.kind;
        sum.foreignCurrency = ak.foreignCurrency;

        std::string umBytes, erBytes;
        std::vector<Booking> um;
        std::vector<SaleRecord> er;
        if (!FileBytes("UM" + wpk + ".dat", umBytes, Limit("UM" + wpk + ".dat"))) Problem("UM" + wpk + ".dat fehlt");
        if (!FileBytes("ER" + wpk + ".dat", erBytes, Limit("ER" + wpk + ".dat"))) Problem("ER" + wpk + ".dat fehlt");
        const bool umOk = ReadAllOf("UM" + wpk + ".dat", umBytes, [&](DepotReader& r, auto counted) {
            return ForEachTransactionLineOf(r, [&](const TransactionRecord& t, const SecurityRecord& s, int) {
                counted();
                um.push_back({t, s});
            });
        });
        const bool erOk = ReadAllOf("ER" + wpk + ".dat", erBytes, [&](DepotReader& r, auto counted) {
            return ForEachSaleLineOf(r, [&](const SaleRecord& s, int) {
                counted();
                er.push_back(s);
            });
        });
        if (!umOk || !erOk) continue;
        umByWpk[wpk] = umBytes;
        if (um.empty() || um[0].t.entryType != " ") {
            Problem("UM" + wpk + ".dat: keine Eröffnungszeile");
            continue;
        }
        if (er.empty() || er[0].quantity != 0) {
            Problem("ER" + wpk + ".dat: keine Eröffnungszeile");
            continue;
        }
        // The holdings follow from the quantities, line by line.
        std::vector<Booking> sales;
        for (std::size_t i = 1; i < um.size(); ++i) {
            const Booking& b = um[i];
            const Amount previous = um[i - 1].s.holding;
            const std::string at = "UM" + wpk + ".dat Zeile " + std::to_string(i + 1) + ": ";
            if (b.t.entryType == "K") {
                if (!Same(b.s.holding, previous + b.t.quantity)) Problem(at + "Bestand nach Kauf " + Num(b.s.holding));
            } else if (b.t.entryType == "V") {
                if (!Same(b.s.holding, previous - b.t.quantity)) Problem(at + "Bestand nach Verkauf " + Num(b.s.holding));
                sales.push_back(b);
            } else if (b.t.entryType == kSplitKind) {
                if (!Same(b.s.holding, previous + b.t.quantity) || b.t.price <= 0 || b.t.amount != 0)
                    Problem(at + "Bestand nach Kapitalmaßnahme " + Num(b.s.holding));
            } else if (b.t.entryType == "D" || b.t.entryType == "B") {
                if (!Same(b.s.holding, previous) || !Same(b.t.quantity, previous))
                    Problem(at + "Ertrag ändert den Bestand");
                incomesByWpk[wpk].push_back(b);
            } else {
                Problem(at + "Art " + Json(b.t.entryType));
            }
        }
        sum.bookings = static_cast<int>(um.size()) - 1;
        sum.sales = static_cast<int>(sales.size());
        sum.incomes = static_cast<int>(incomesByWpk[wpk].size());
        // "AK" carries the figures of the last booking.
        const SecurityRecord& last = um.back().s;
        if (!Same(ak.holding, last.holding) || !Same(ak.averageCost, last.averageCost) || ak.kind != last.kind ||
            ak.foreignCurrency != last.foreignCurrency || ak.currency != last.currency || ak.priceFactor != last.priceFactor)
            Problem("AK" + wpk + ".dat: Bestand " + Num(ak.holding) + " / Einstand " + Num(ak.averageCost) +
                    ", letzte UM-Zeile " + Num(last.holding) + " / " + Num(last.averageCost));
        if (um.size() > 1 && ak.lastTradeDate != um.back().t.date && um.back().t.entryType != "D" &&
            um.back().t.entryType != "B" && um.back().t.entryType != kSplitKind)
            Problem("AK" + wpk + ".dat: letztes Handelsdatum " + ak.lastTradeDate + ", letzte UM-Zeile " + um.back().t.date);
        // "ER": one line per sale, in the same order.
        if (er.size() - 1 != sales.size()) {
            Problem("ER" + wpk + ".dat: " + std::to_string(er.size() - 1) + " Verkäufe, UM hat " +
                    std::to_string(sales.size()));
        } else {
            for (std::size_t i = 0; i < sales.size(); ++i) {
                const SaleRecord& s = er[i + 1];
                const TransactionRecord& t = sales[i].t;
                if (s.saleDate != t.date || s.marker != "V" || !Same(s.quantity, t.quantity) ||
                    !Same(s.salePrice, t.price) || !Same(s.proceeds, t.amount))
                    Problem("ER" + wpk + ".dat Zeile " + std::to_string(i + 2) + " passt nicht zum Verkauf vom " + t.date);
            }
        }
        summaries.push_back(sum);
    }

    // "ertrag.dat": the incomes of each security in its order.
    std::string incomeBytes;
    std::vector<IncomeRecord> incomes;
    if (!FileBytes("ertrag.dat", incomeBytes, Limit("ertrag.dat"))) Problem("ertrag.dat fehlt");
    ReadAll("ertrag.dat", incomeBytes, [&](DepotReader& r) {
        IncomeRecord rec;
        ReadIncomeRecord(r, rec);
        incomes.push_back(rec);
    });
    std::map<std::string, std::size_t> seen;
    for (const IncomeRecord& rec : incomes) {
        const auto it = incomesByWpk.find(rec.wpk);
        const std::size_t index = seen[rec.wpk]++;
        if (it == incomesByWpk.end() || index >= it->second.size()) {
            Problem("ertrag.dat: Ertrag vom " + rec.date + " für " + rec.wpk + " fehlt in UM");
            continue;
        }
        const TransactionRecord& t = it->second[index].t;
        if (rec.date != t.date || rec.incomeType != t.entryType || !Same(rec.quantity, t.quantity) ||
            !Same(rec.accountCredit, t.amount) || !Same(rec.amountPerPiece, t.price))
            Problem("ertrag.dat: Ertrag vom " + rec.date + " für " + rec.wpk + " passt nicht zu UM (" + t.date + ")");
    }
    for (const auto& [wpk, booked] : incomesByWpk)
        if (seen[wpk] != booked.size())
            Problem("ertrag.dat: " + std::to_string(seen[wpk]) + " Erträge für " + wpk + ", UM hat " +
                    std::to_string(booked.size()));

    // The history and the trail, as the next start leaves them.
    std::string historyBytes, trailBytes;
    FileBytes(std::string(kBookingHistoryName), historyBytes, Limit(std::string(kBookingHistoryName)));
    FileBytes(std::string(kUndoTrailName), trailBytes, Limit(std::string(kUndoTrailName)));
    std::vector<BookingHistoryEntry> history;
    std::vector<UndoTrailEntry> trail;
    if (!ParseBookingHistory(historyBytes, history)) Problem("buchhist.dat liest sich nicht sauber (Fehler " + std::to_string(lastCode) + ")");
    if (!ParseUndoTrail(trailBytes, trail)) Problem("storno.dat liest sich nicht sauber (Fehler " + std::to_string(lastCode) + ")");
    std::map<std::uint64_t, const BookingHistoryEntry*> byPosition;
    for (const BookingHistoryEntry& e : history) byPosition[e.position] = &e;
    std::map<std::uint64_t, int> undone;
    for (const UndoTrailEntry& t : trail) {
        const auto it = byPosition.find(t.position);
        if (it == byPosition.end()) {
            Problem("storno.dat: keine Buchung an Stelle " + std::to_string(t.position) + " in buchhist.dat");
            continue;
        }
        if (++undone[t.position] > 1) Problem("storno.dat: Buchung an Stelle " + std::to_string(t.position) + " zweimal storniert");
        if (it->second->wpk != t.wpk || it->second->kind != t.kind || it->second->date != t.date)
            Problem("storno.dat: Stornierung an Stelle " + std::to_string(t.position) + " passt nicht zu buchhist.dat");
    }
    int live = 0;
    const BookingHistoryEntry* last = nullptr;
    std::string liveStack;  // wpk, kind and quantity of every booking not taken back, oldest first
    for (const BookingHistoryEntry& e : history) {
        if (undone.count(e.position)) continue;
        ++live;
        last = &e;
        const std::string at = "buchhist.dat Stelle " + std::to_string(e.position) + " (" + e.wpk + " " + e.kind + " " + e.date + "): ";
        const auto um = umByWpk.find(e.wpk);
        const HistorySpan& span = e.files[kHistoryUm];
        if (um == umByWpk.end() || !span.used || span.after > um->second.size() || span.before >= span.after) {
            Problem(at + "die UM-Zeile fehlt");
            continue;
        }
        DepotReader reader;
        OpenMemoryReader(std::string_view(um->second).substr(span.before, span.after - span.before), reader);
        TransactionRecord t;
        SecurityRecord s;
        const FailureWatch before;
        ReadTransactionRecord(reader, t, s);
        const bool whole = ReaderAtEnd(reader) && !before.Failed();
        CloseReader(reader);
        if (!whole || t.entryType != e.kind || t.date != e.date) Problem(at + "die UM-Zeile ist eine andere");
        liveStack += std::string(liveStack.empty() ? "" : ",") + "[" + Json(e.wpk) + "," + Json(e.kind) + "," + JsonNumber(t.quantity) + "]";
        if ((e.kind == "V") != e.files[kHistoryEr].used || (e.kind == "D" || e.kind == "B") != e.files[kHistoryIncome].used ||
            (e.files[kHistoryPrices].used && e.kind != "K" && e.kind != "V"))
            Problem(at + "falsche Dateien");
    }
    // "kurse.dat": every line reads, of a security of the list.
    std::string priceBytes;
    int prices = 0;
    if (FileBytes(std::string(kPriceHistoryName), priceBytes, Limit(std::string(kPriceHistoryName)))) {
        std::set<std::string> known;
        for (const SecurityListEntry& entry : list) known.insert(entry.wpk);
        ReadAll(std::string(kPriceHistoryName), priceBytes, [&](DepotReader& r) {
            PriceRecord price;
            ReadPriceItems(r, price);
            if (r.reported) return;
            ++prices;
            if (!known.count(price.wpk))
                Problem(std::string(kPriceHistoryName) + ": Kurs vom " + price.date + " für " + price.wpk + ", das in keiner Liste steht");
        });
    }

    // The most recent booking left its files as they are: it can be undone.
    if (last != nullptr) {
        const std::string at = "letzte Buchung in buchhist.dat (" + last->wpk + " " + last->kind + " " + last->date + "): ";
        for (int file = 0; file < kHistoryFileCount; ++file) {
            const HistorySpan& span = last->files[static_cast<std::size_t>(file)];
            if (!span.used) continue;
            const std::string name = file == kHistoryUm ? "UM" + last->wpk + ".dat" : file == kHistoryEr ? "ER" + last->wpk + ".dat" : file == kHistoryPrices ? std::string(kPriceHistoryName) : "ertrag.dat";
            std::string bytes;
            FileBytes(name, bytes, Limit(name));
            // Prices recorded since may follow the booking's own price line.
            if (file == kHistoryPrices) {
                if (bytes.size() < span.after || BookedPriceLineLength(bytes, span.before, last->wpk, last->date) != span.after - span.before)
                    Problem(at + name + ": die Kurszeile der Buchung fehlt");
                continue;
            }
            if (bytes.size() != span.after)
                Problem(at + name + " hat " + std::to_string(bytes.size()) + " Bytes, nach der Buchung " + std::to_string(span.after));
        }
        const auto ak = akByWpk.find(last->wpk);
        if (ak == akByWpk.end() || !SecurityAsBookingLeftIt(*last, ak->second)) Problem(at + "AK" + last->wpk + ".dat ist nicht der Stand nach ihr");
    }

    // The tax lines, as the next start leaves them: each names a live booking that carries tax.
    std::vector<StoredTaxEvent> taxLines;
    {
        std::string taxBytes;
        FileBytes(std::string(kTaxFileName), taxBytes, Limit(std::string(kTaxFileName)));
        if (!ParseTaxFile(taxBytes, taxLines)) Problem("steuer.dat liest sich nicht sauber (Fehler " + std::to_string(lastCode) + ")");
        std::uint64_t previous = 0;
        for (std::size_t i = 0; i < taxLines.size(); ++i) {
            const StoredTaxEvent& tax = taxLines[i];
            const std::string at = "steuer.dat Zeile " + std::to_string(i + 1) + " (" + tax.wpk + " " + tax.kind + " " + tax.date + "): ";
            const auto it = byPosition.find(tax.position);
            if (it == byPosition.end() || undone.count(tax.position))
                Problem(at + "keine gültige Buchung an Stelle " + std::to_string(tax.position) + " in buchhist.dat");
            else if (it->second->wpk != tax.wpk || it->second->kind != tax.kind || it->second->date != tax.date)
                Problem(at + "passt nicht zu buchhist.dat");
            if (!BookingCarriesTax(tax.kind, tax.date)) Problem(at + "diese Buchung trägt keine Steuer");
            if (i > 0 && tax.position <= previous) Problem(at + "nicht in Buchungsfolge");
            previous = tax.position;
        }
    }

    // How far an interrupted undo had come: only its note, its trail line, its "AK" rewrite,
    // or some of its cut-backs.
    std::string undoStage;
    if (undoNote) {
        undoStage = "note";
        if (committed) {
            std::string ak;
            FileBytes("AK" + note.wpk + ".dat", ak);
            LineWriter restored;
            AddSecurityItems(restored, note.before);
            EndLine(restored);
            undoStage = ak != restored.bytes ? "trail" : appendedFiles == notedFiles ? "ak" : "cut";
        }
    }

    // No file of a WPK that is in no list (what a registration taken back must not leave),
    // but those of a registration the next start is to take back.
    {
        std::set<std::string> listed;
        for (const SecurityListEntry& entry : list) listed.insert(entry.wpk);
        std::error_code listError;
        for (const auto& e : std::filesystem::directory_iterator(depotFolder, listError)) {
            std::string name = e.path().filename().string();
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name.size() != 12 || !name.ends_with(".DAT")) continue;
            const std::string prefix = name.substr(0, 2), wpk = name.substr(2, 6);
            if (prefix != "AK" && prefix != "UM" && prefix != "ER") continue;
            if (wpk.find_first_not_of("0123456789-") != std::string::npos) continue;  // aktienli.dat, aktienso.dat
            if (listed.count(wpk) != 0) continue;
            if (note.pending && !committed && note.kind == "N" && note.wpk == wpk) continue;
            if (note.pending && committed && note.kind == "R" && note.wpk == wpk) continue;  // removed next
            Problem(e.path().filename().string() + " gehört zu keinem Wertpapier der Liste");
        }
    }

    // Temporary files of rewrites that a kill cut off before their rename.
    int tempFiles = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(depotFolder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name[0] == '.' && name.ends_with(".tmp")) ++tempFiles;
    }

    std::ostringstream out;
    out << "{\"ok\":" << (problems.empty() ? "true" : "false") << ",\"note\":"
        << Json(!note.pending ? "empty" : committed ? "committed" : "uncommitted");
    if (note.pending)
        out << ",\"noteWpk\":" << Json(note.wpk) << ",\"noteKind\":" << Json(note.kind) << ",\"appended\":" << appendedFiles
            << ",\"noted\":" << notedFiles << ",\"undoStage\":" << Json(undoStage);
    int total = 0;
    out << ",\"securities\":{";
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const Summary& s = summaries[i];
        total += s.bookings;
        out << (i ? "," : "") << Json(s.wpk) << ":{\"holding\":" << Num(s.holding) << ",\"kind\":" << Num(s.kind) << ",\"foreign\":" << Num(s.foreignCurrency)
            << ",\"bookings\":" << s.bookings << ",\"sales\":" << s.sales << ",\"incomes\":" << s.incomes << "}";
    }
    out << "},\"bookings\":" << total << ",\"incomes\":" << incomes.size() << ",\"history\":" << history.size()
        << ",\"prices\":" << prices << ",\"undone\":" << trail.size() << ",\"taxLines\":" << taxLines.size() << ",\"live\":" << live << ",\"liveStack\":[" << liveStack << "],\"tempFiles\":" << tempFiles
        << ",\"problems\":[";
    for (std::size_t i = 0; i < problems.size(); ++i) out << (i ? "," : "") << Json(problems[i]);
    out << "]}\n";
    std::fputs(out.str().c_str(), stdout);
    return problems.empty() ? 0 : 1;
}
