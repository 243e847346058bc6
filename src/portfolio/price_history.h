#pragma once
// The price history "kurse.dat" of a depot: one line per recorded price, appended by a
// purchase or sale (inside its booking), by the price entry of "Depotwertberechnung" and by
// "Kurse einlesen". The price of a day is the last one recorded up to that day; a depot
// without the file (or a security without a line in it) is valued at its record's price.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "platform/dos_fs.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"

namespace vermala {

constexpr std::string_view kPriceHistoryName = "kurse.dat";

// Where a price came from: a purchase or sale, typed in, read from a quote file.
constexpr std::string_view kPriceFromTrade = "U";
constexpr std::string_view kPriceEntered = "E";
constexpr std::string_view kPriceImported = "I";

// One line of "kurse.dat", 5 items: date (TTMMJJ), WPK, price in the security's currency
// (per piece; for bonds in %), exchange rate (DM per unit of the currency, 1 for DM), source.
struct PriceRecord {
    std::string date;
    std::string wpk;
    Amount price = 0;
    Amount fxRate = 1;
    std::string source;
};

void AddPriceItems(LineWriter& line, const PriceRecord& price);
// A line whose date is no date, whose price or rate is not above 0 or whose source is none
// of the three is damaged (5, its line named).
void ReadPriceItems(DepotReader& reader, PriceRecord& price);
// The line "kurse.dat" gets for `price`, CR LF included.
std::string PriceLine(const PriceRecord& price);
// Appends one line to "kurse.dat" of the depot folder `depotPath` (created when missing); a
// failure raises.
void AppendPriceRecordIn(std::string_view depotPath, const PriceRecord& price);

// Every line of "kurse.dat" in `depotPath` in file order, on the one rule for a damaged line.
// A depot without the file has no prices: true, nothing read.
template <typename Each>
bool ForEachPriceRecordIn(std::string_view depotPath, Each&& each) {
    const std::string name = DepotFileIn(depotPath, kPriceHistoryName);
    if (!DosFileExists(name)) return true;
    PriceRecord price;
    return ForEachWholeRecord(
        name, [&](DepotReader& r) { ReadPriceItems(r, price); }, [&](int) { each(std::as_const(price)); });
}

// The prices of every security, ordered by day; of one day the later line counts.
struct DatedPrice {
    std::int32_t key = 0;  // MonthEndKey(DateOrderKey(date)); 32 bits keep a million lines small
    Amount price = 0;
    Amount fxRate = 1;
};
struct PriceHistory {
    using ByWpk = std::map<std::string, std::vector<DatedPrice>, std::less<>>;
    ByWpk byWpk;
};
void AddToHistory(PriceHistory& history, const PriceRecord& price);
// "kurse.dat" of `depotPath` as a history (empty when it has none; the lines before a damaged
// one when it is damaged, the handler told).
PriceHistory ReadPriceHistoryIn(std::string_view depotPath);

// As ReadPriceHistoryIn for one day only: of each security just the last price recorded up to
// `date` (TTMMJJ), so that memory grows with the securities, not with the lines.
PriceHistory ReadPriceHistoryOn(std::string_view depotPath, std::string_view date);

// The last price of `wpk` recorded on or before `date` (TTMMJJ); nullptr when none is.
const DatedPrice* RecordedPriceOn(const PriceHistory& history, std::string_view wpk, std::string_view date);
// `record` with lastPrice and fxRate of `date` when the history has a price up to then;
// otherwise as it is (the record's price as today's).
SecurityRecord WithPriceOn(const PriceHistory& history, std::string_view wpk, const SecurityRecord& record,
                           std::string_view date);
// Whether the history holds a price of `wpk` dated exactly `date`.
bool HasPriceOfDay(const PriceHistory& history, std::string_view wpk, std::string_view date);

}  // namespace vermala
