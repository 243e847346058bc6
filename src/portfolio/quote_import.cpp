/*
 * Turns the raw bytes of a quote file into price records and puts them behind the lines of the
 * depot's price history. ReadQuoteFile works on the securities that QuoteSecurities gathers and on
 * a history read beforehand: it decodes the text to CP437, then takes it line by line through
 * splitting, date, security, price and currency. It writes nothing itself, so an error on a late
 * line leaves the depot untouched. WriteImportedPrices stores the finished records in a separate
 * step, and QuoteImportSummary puts the counts into words.
 */
#include "portfolio/quote_import.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/cp437.h"
#include "portfolio/booking_history.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/security_isin.h"

namespace vermala {

namespace {

// Windows-1252's characters at 0x80-0x9F (0: none); the rest of the upper half is Latin-1.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Goes by the bit pattern of each lead byte, which tells how many bytes of the form 10xxxxxx must
// follow. A Windows-1252 "ü" (0xFC) fits no lead pattern and gives -1, so such a text is refused
// here and decoded the other way.
bool ValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also refuses a character whose last bytes lie beyond the end, which keeps the loop below
        // inside the text.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) >> 6) != 2) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The items of a line, each trimmed and without the double quotes around it; a separator
// inside quotes belongs to the item.
std::vector<std::string> SplitItems(std::string_view line, char separator) {
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            items.push_back(Trimmed(item));
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(Trimmed(item));
    return items;
}

// Empty text is no number: std::stoi, which runs after this test, would throw on it.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The price of an item: digits with a decimal comma (points then group the thousands) or a
// decimal point; false for anything else.
bool QuotePrice(std::string text, double& value) {
    if (text.find(',') != std::string::npos) {
        std::string plain;
        for (const char c : text)
            if (c != '.') plain += c == ',' ? '.' : c;
        text = plain;
    }
    // Lets only signs, digits and points reach the number parser, so "1E5" or a price with a unit
    // behind it is refused.
    if (text.empty() || text.find_first_not_of("+-0123456789.") != std::string::npos) return false;
    Amount amount = 0;
    if (ParseNumberItem(text, amount) != 0) return false;
    value = amount;
    return true;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

// Plain ASCII is valid UTF-8 too and takes the short way. Otherwise each byte becomes one code
// point: 0x80 gives the euro sign, an unassigned byte such as 0x81 a "?", and from 0xA0 on the
// byte is the code point itself.
std::string QuoteFileText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (ValidUtf8(bytes)) return ToCp437(bytes);
    std::string utf8;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        if (b >= 0x80 && b < 0xA0) cp = kWindows1252High[b - 0x80] != 0 ? kWindows1252High[b - 0x80] : U'?';
        AppendUtf8(utf8, cp);
    }
    return ToCp437(utf8);
}

std::string QuoteDate(std::string_view text) {
    int day = 0, month = 0, year = 0;
    // The limit on the digits comes before the conversion, so std::stoi gets one to four digits
    // and can neither throw nor overflow.
    const auto number = [](std::string_view part, std::size_t minDigits, std::size_t maxDigits, int& value) {
        if (part.size() < minDigits || part.size() > maxDigits || !AllDigits(part)) return false;
        value = std::stoi(std::string(part));
        return true;
    };
    // A point anywhere settles the form; there is no second try with the others. "5.3.2024" gives
    // "050324", while "5.3.24" is refused because the year needs four digits.
    if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) {
        const std::size_t second = text.find('.', dot + 1);
        if (second == std::string_view::npos || !number(text.substr(0, dot), 1, 2, day) ||
            !number(text.substr(dot + 1, second - dot - 1), 1, 2, month) || !number(text.substr(second + 1), 4, 4, year))
            return "";
    } else if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        if (!number(text.substr(0, 4), 4, 4, year) || !number(text.substr(5, 2), 2, 2, month) ||
            !number(text.substr(8, 2), 2, 2, day))
            return "";
    } else if (text.size() == 6 && AllDigits(text)) {
        day = std::stoi(std::string(text.substr(0, 2)));
        month = std::stoi(std::string(text.substr(2, 2)));
        year = static_cast<int>(FullYear(std::stoi(std::string(text.substr(4, 2)))));
    } else {
        return "";
    }
    // Only these years have a two-digit date of their own in the depot's files.
    if (year < 1900 + kCenturyPivotYear || year > 2000 + kCenturyPivotYear - 1) return "";
    // The month is checked first, so that DaysInMonth is asked only about months 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return "";
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", day % 100, month % 100, year % 100);
    return date;
}

QuoteImport ReadQuoteFile(std::string_view bytes, const std::vector<QuoteSecurity>& securities,
                          const PriceHistory& history) {
    QuoteImport result;
    const std::string text = QuoteFileText(bytes);
    // WPK and ISIN lead to the same security, both in capitals because the file's items are looked
    // up that way. The pointers refer into `securities`, which must not change while the map is in
    // use.
    std::map<std::string, const QuoteSecurity*> byId;
    for (const QuoteSecurity& s : securities) {
        byId[Upper(s.wpk)] = &s;
        if (!s.isin.empty()) byId[Upper(s.isin)] = &s;
    }
    std::map<std::string, std::size_t> countOf;
    std::set<std::string> seen;  // wpk + date of the prices taken from the file
    char separator = 0;
    bool firstLine = true;
    int lineNumber = 0;
    // Empties prices and counts gathered so far, so a failed result carries nothing that could be
    // written by mistake.
    const auto fail = [&result](int line, std::string why) {
        result.errorLine = line;
        result.error = std::move(why);
        result.prices.clear();
        result.counts.clear();
        return result;
    };
    for (std::size_t start = 0; start < text.size();) {
        // Blank lines are counted before they are skipped, so the number reported matches what an
        // editor shows. At the end of the text `start` moves one past it, which ends the loop.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        ++lineNumber;
        // CR LF is one line end.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (Trimmed(line).empty()) continue;
        // Settled once, by the first line that is not blank, even if that is the header. The
        // semicolon goes first because a line separated by it may hold decimal commas.
        if (separator == 0) separator = line.find(';') != std::string_view::npos ? ';' : ',';
        const std::vector<std::string> items = SplitItems(line, separator);
        const std::string date = QuoteDate(items[0]);
        // Only the first line that is not blank can be a header. If it starts with a digit, as
        // "32.01.2024" does, it counts as a quote with a wrong date and stops the import instead
        // of being passed over.
        const bool first = firstLine;
        firstLine = false;
        // A first line that starts with no date is the header.
        if (first && date.empty() && !std::isdigit(static_cast<unsigned char>(items[0].empty() ? 'x' : items[0][0])))
            continue;
        if (items.size() < 3 || items.size() > 4)
            return fail(lineNumber, "erwartet sind Datum, WKN oder ISIN, Kurs und wahlweise die Währung"_cp);
        if (date.empty()) return fail(lineNumber, "kein Datum (TT.MM.JJJJ, JJJJ-MM-TT oder TTMMJJ): "_cp + items[0]);
        const auto found = byId.find(Upper(items[1]));
        if (found == byId.end()) return fail(lineNumber, "unbekanntes Wertpapier: "_cp + items[1]);
        const QuoteSecurity& security = *found->second;
        double price = 0;
        if (!QuotePrice(items[2], price)) return fail(lineNumber, "kein Kurs: "_cp + items[2]);
        // Written as a negation so that a value that is not a number fails as well.
        if (!(price > 0)) return fail(lineNumber, "Kurs nicht über 0: "_cp + items[2]);
        if (!WithinAmountLimit(static_cast<Amount>(price))) return fail(lineNumber, "Kurs zu groß: "_cp + items[2]);
        // Only the first two characters of the item count: "USD" agrees with a security whose
        // currency is "US". An empty fourth item is taken as no currency given.
        if (items.size() == 4 && !items[3].empty() &&
            Upper(items[3].substr(0, 2)) != Upper(security.record.currency))
            return fail(lineNumber, "Währung "_cp + items[3] + " passt nicht zum Wertpapier ("_cp +
                                        security.record.currency + ")");
        // Keeps an index, not a pointer, since `counts` may move its elements when it grows.
        auto [at, added] = countOf.try_emplace(security.wpk, result.counts.size());
        if (added) result.counts.push_back({security.wpk, security.name});
        QuoteCount& count = result.counts[at->second];
        // A price already in the history wins over the file, and within the file the first line of
        // a day wins. The date has six characters here, so WPK and date joined make a distinct
        // key.
        if (HasPriceOfDay(history, security.wpk, date) || !seen.insert(security.wpk + date).second) {
            ++count.skipped;
            continue;
        }
        // The rate comes from the last price recorded up to that day, not from other lines of this
        // file. It stays 1 for a security not marked as foreign or when the rate found is not
        // above 0.
        const SecurityRecord ofDay = WithPriceOn(history, security.wpk, security.record, date);
        const Amount rate = security.record.foreignCurrency == 1 && ofDay.fxRate > 0 ? ofDay.fxRate : 1.0f;
        result.prices.push_back({date, security.wpk, static_cast<Amount>(price), rate, std::string(kPriceImported)});
        ++count.read;
    }
    return result;
}

std::vector<QuoteSecurity> QuoteSecurities(std::string_view depotPath, const std::vector<SecurityListEntry>& list) {
    std::vector<QuoteSecurity> securities;
    // A quote may name its security by the ISIN the depot keeps for it.
    const std::vector<SecurityIsin> isins = ReadSecurityIsinsIn(depotPath);
    for (const SecurityListEntry& entry : list) {
        const SecurityIsin* isin = FindIsinOfWpk(isins, entry.wpk);
        QuoteSecurity security{entry.wpk, isin != nullptr ? isin->isin : "", entry.name, {}};
        // A security left out here is unknown to ReadQuoteFile, so a quote naming it stops the
        // whole import.
        if (ReadSecurityFileIn(depotPath, entry.wpk, security.record)) securities.push_back(std::move(security));
    }
    return securities;
}

bool WriteImportedPrices(std::string_view depotPath, const std::vector<PriceRecord>& prices) {
    if (prices.empty()) return true;
    const std::string name = DepotFileIn(depotPath, kPriceHistoryName);
    LineWriter lines;
    // A missing file is the normal first import and starts from nothing. Any other read error must
    // end here, because the rewrite below would replace the old prices with the new ones alone.
    if (const int code = ReadFileBytes(name, lines.bytes); code != 0 && code != kErrFileNotFound) {
        RaiseError(code);
        return false;
    }
    // A file cut off inside its last line keeps it apart from the new ones.
    if (!lines.bytes.empty() && lines.bytes.back() != '\n') lines.bytes += "\r\n";
    for (const PriceRecord& price : prices) {
        AddPriceItems(lines, price);
        EndLine(lines);
    }
    const FailureWatch failures;
    RewriteFile(name, lines);
    return !failures.Failed();
}

// Looks at the counts only. A failed import has none and would read as a file without prices, so
// ask Failed() first.
std::vector<std::string> QuoteImportSummary(const QuoteImport& result) {
    std::vector<std::string> lines;
    for (const QuoteCount& count : result.counts) {
        std::string line = count.wpk + " " + count.name + ": " + std::to_string(count.read) +
                           (count.read == 1 ? " Kurs eingelesen" : " Kurse eingelesen");
        if (count.skipped > 0) line += ", " + std::to_string(count.skipped) + " schon erfasst";
        lines.push_back(line);
    }
    if (lines.empty()) lines.push_back("Keine Kurse in der Datei.");
    return lines;
}

}  // namespace vermala
