#pragma once
// "Kurse einlesen": a file of quotes (one price a line: date, WKN or ISIN, price, optionally
// the currency) read into the price history, all or nothing. The reading is a computation
// over the file's bytes, the depot's securities and its history; writing is one rewrite of
// "kurse.dat" with the new lines behind the old ones.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "portfolio/price_history.h"

namespace vermala {

// A security the quotes may name.
struct QuoteSecurity {
    std::string wpk;
    std::string isin;  // empty when the depot keeps none for it
    std::string name;  // CP437
    SecurityRecord record;
};

// The prices read per security, in the order the file first names them.
struct QuoteCount {
    std::string wpk;
    std::string name;
    int read = 0;
    int skipped = 0;  // already recorded for that day (in the history or earlier in the file)
};

struct QuoteImport {
    std::vector<PriceRecord> prices;  // to be appended, in file order
    std::vector<QuoteCount> counts;
    int errorLine = 0;   // the file's line that stopped the import; 0 when none did
    std::string error;   // why, in German (CP437)
    bool Failed() const { return errorLine != 0 || !error.empty(); }
};

// Reads the quote file's bytes: `;` or `,` between the items (the first line decides), a
// decimal comma or point, dates TT.MM.JJJJ, JJJJ-MM-TT or TTMMJJ, UTF-8 or Windows-1252, a
// header line or none. A line that cannot be read, a security not in `securities`, a price of
// 0 or less, or a currency other than the security's stops the reading with the line named
// and no price kept. A foreign security's price takes the exchange rate of its day from the
// history (else the record's).
QuoteImport ReadQuoteFile(std::string_view bytes, const std::vector<QuoteSecurity>& securities,
                          const PriceHistory& history);

// The date of a quote file's item as TTMMJJ, empty when it is none of the three forms or no
// day of the calendar (years 1950-2049, those a TTMMJJ date can name).
std::string QuoteDate(std::string_view text);

// The file's text in code page 437: UTF-8 when it is valid UTF-8 (a byte-order mark dropped),
// else Windows-1252.
std::string QuoteFileText(std::string_view bytes);

// The securities of `list` with their records in the depot folder `depotPath` (one whose
// record cannot be read is left out).
std::vector<QuoteSecurity> QuoteSecurities(std::string_view depotPath, const std::vector<SecurityListEntry>& list);

// Appends the prices to "kurse.dat" of `depotPath` in one rewrite (created when missing);
// false when it failed (the handler told, the file as before).
bool WriteImportedPrices(std::string_view depotPath, const std::vector<PriceRecord>& prices);

// The lines that tell the result (CP437): one per security ("515100 BASF AG: 3 Kurse
// eingelesen", with ", 1 schon erfasst" when some were skipped), or "Keine Kurse in der Datei."
std::vector<std::string> QuoteImportSummary(const QuoteImport& result);

}  // namespace vermala
