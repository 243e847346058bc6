#include "portfolio/price_history.h"

#include <algorithm>

#include "core/error_codes.h"
#include "portfolio/date_number.h"

namespace vermala {

void AddPriceItems(LineWriter& line, const PriceRecord& price) {
    AddText(line, price.date);
    AddText(line, price.wpk);
    AddNumber(line, price.price);
    AddNumber(line, price.fxRate);
    AddText(line, price.source);
}

void ReadPriceItems(DepotReader& reader, PriceRecord& price) {
    ReadText(reader, price.date);
    const int line = LineOfLastItem(reader);
    ReadText(reader, price.wpk);
    ReadNumber(reader, price.price);
    ReadNumber(reader, price.fxRate);
    ReadText(reader, price.source);
    if (reader.reported) return;
    std::string date = price.date;
    CheckDate(date);
    const bool knownSource =
        price.source == kPriceFromTrade || price.source == kPriceEntered || price.source == kPriceImported;
    // A price of 0 would value the holding at nothing: no writer records one.
    if (date == "0" || price.wpk.empty() || !(price.price > 0) || !(price.fxRate > 0) || !knownSource)
        ReportDamagedItem(reader, kErrIllegalFunctionCall, line);
}

std::string PriceLine(const PriceRecord& price) {
    LineWriter line;
    AddPriceItems(line, price);
    EndLine(line);
    return line.bytes;
}

void AppendPriceRecordIn(std::string_view depotPath, const PriceRecord& price) {
    LineWriter line;
    AddPriceItems(line, price);
    EndLine(line);
    AppendLines(DepotFileIn(depotPath, kPriceHistoryName), line);
}

namespace {

std::int32_t PriceKey(std::string_view date) { return static_cast<std::int32_t>(MonthEndKey(DateOrderKey(date))); }

void AddDatedPrice(std::vector<DatedPrice>& prices, const PriceRecord& price) {
    const DatedPrice dated{PriceKey(price.date), price.price, price.fxRate};
    // Grown by a quarter, not doubled: a million lines leave little unused behind them.
    if (prices.size() == prices.capacity()) prices.reserve(prices.size() + prices.size() / 4 + 4);
    // Files grow in time, so this is mostly an append; a back-dated line goes behind the
    // last one of its day, which keeps "the later entry wins" for ties.
    const auto at = std::upper_bound(prices.begin(), prices.end(), dated.key,
                                     [](std::int32_t key, const DatedPrice& p) { return key < p.key; });
    prices.insert(at, dated);
}

}  // namespace

void AddToHistory(PriceHistory& history, const PriceRecord& price) { AddDatedPrice(history.byWpk[price.wpk], price); }

PriceHistory ReadPriceHistoryIn(std::string_view depotPath) {
    PriceHistory history;
    // A file's lines of one security often follow each other: the last one found is looked at first.
    PriceHistory::ByWpk::iterator last = history.byWpk.end();
    ForEachPriceRecordIn(depotPath, [&](const PriceRecord& price) {
        if (last == history.byWpk.end() || last->first != price.wpk) last = history.byWpk.try_emplace(price.wpk).first;
        AddDatedPrice(last->second, price);
    });
    return history;
}

PriceHistory ReadPriceHistoryOn(std::string_view depotPath, std::string_view date) {
    PriceHistory history;
    const std::int32_t day = PriceKey(date);
    PriceHistory::ByWpk::iterator last = history.byWpk.end();
    ForEachPriceRecordIn(depotPath, [&](const PriceRecord& price) {
        const std::int32_t key = PriceKey(price.date);
        if (key > day) return;
        if (last == history.byWpk.end() || last->first != price.wpk) last = history.byWpk.try_emplace(price.wpk).first;
        std::vector<DatedPrice>& prices = last->second;
        // Of one day the later line counts, as in the whole history.
        if (prices.empty())
            prices.push_back({key, price.price, price.fxRate});
        else if (key >= prices.front().key)
            prices.front() = {key, price.price, price.fxRate};
    });
    return history;
}

const DatedPrice* RecordedPriceOn(const PriceHistory& history, std::string_view wpk, std::string_view date) {
    const auto found = history.byWpk.find(wpk);
    if (found == history.byWpk.end()) return nullptr;
    const std::vector<DatedPrice>& prices = found->second;
    const std::int32_t key = PriceKey(date);
    const auto after = std::upper_bound(prices.begin(), prices.end(), key,
                                        [](std::int32_t k, const DatedPrice& p) { return k < p.key; });
    return after == prices.begin() ? nullptr : &*(after - 1);
}

SecurityRecord WithPriceOn(const PriceHistory& history, std::string_view wpk, const SecurityRecord& record,
                           std::string_view date) {
    SecurityRecord priced = record;
    if (const DatedPrice* price = RecordedPriceOn(history, wpk, date)) {
        priced.lastPrice = price->price;
        // A DM security keeps its rate of 1 whatever a line says.
        if (record.foreignCurrency == 1) priced.fxRate = price->fxRate;
    }
    return priced;
}

bool HasPriceOfDay(const PriceHistory& history, std::string_view wpk, std::string_view date) {
    const DatedPrice* price = RecordedPriceOn(history, wpk, date);
    return price != nullptr && price->key == PriceKey(date);
}

}  // namespace vermala
