/*
 * Turns the stored tax results of bookings into lines of text items and back. TaxFileLine writes
 * the items in the order in which ReadTaxItems takes them, so a change to one has to be made in
 * the other. ParseTaxFile reads from memory and ReadTaxFileIn from the depot; both clear the list
 * first and share ReadTaxLines, which stops at the first failure.
 */
#include "portfolio/tax_file.h"

#include <charconv>

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {

// The flat tax's first day: bookings before it keep the taxes typed for them.
constexpr long kTaxFileFirstDay = 20090101;

template <typename Number>
bool ParseWhole(const std::string& text, Number& value) {
    // The whole text has to be one number: 12x stops before the end, and an empty or out-of-range
    // text fails as well.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

// One line's items from `reader`; a number that does not read reports 5 at its line.
void ReadTaxItems(DepotReader& reader, StoredTaxEvent& e) {
    std::string position;
    ReadText(reader, position);
    ReadText(reader, e.date);
    ReadText(reader, e.wpk);
    ReadText(reader, e.kind);
    Cents* const amounts[] = {&e.shareBase,           &e.generalBase,
                              &e.withheld.capitalYieldsTax, &e.withheld.solidaritySurcharge,
                              &e.withheld.churchTax,  &e.withheld.foreignTaxCredited};
    bool whole = ParseWhole(position, e.position);
    for (Cents* amount : amounts) {
        std::string text;
        ReadText(reader, text);
        // The parse stands before &&, so each amount is read and parsed even after a damaged one,
        // and the line is reported just once.
        whole = ParseWhole(text, *amount) && whole;
    }
    if (!whole) ReportDamagedItem(reader, kErrIllegalFunctionCall, LineOfLastItem(reader));
}

// Every line of an open reader; false when one does not read whole (raised).
bool ReadTaxLines(DepotReader& reader, std::vector<StoredTaxEvent>& events) {
    const FailureWatch failures;
    while (!ReaderAtEnd(reader) && !failures.Failed()) {
        StoredTaxEvent e;
        ReadTaxItems(reader, e);
        // The failed line is dropped, but the lines before it stay in events even though the
        // result is false.
        if (!failures.Failed()) events.push_back(std::move(e));
    }
    return !failures.Failed();
}

}  // namespace

std::string TaxFileLine(const StoredTaxEvent& e) {
    LineWriter line;
    AddText(line, std::to_string(e.position));
    AddText(line, e.date);
    AddText(line, e.wpk);
    AddText(line, e.kind);
    for (const Cents amount : {e.shareBase, e.generalBase, e.withheld.capitalYieldsTax, e.withheld.solidaritySurcharge,
                               e.withheld.churchTax, e.withheld.foreignTaxCredited})
        AddText(line, std::to_string(amount));
    EndLine(line);
    return line.bytes;
}

bool ParseTaxFile(std::string_view bytes, std::vector<StoredTaxEvent>& events, std::string_view dosPath) {
    events.clear();
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    reader.dosPath = std::string(dosPath);
    const bool read = ReadTaxLines(reader, events);
    CloseReader(reader);
    return read;
}

bool ReadTaxFileIn(std::string_view depotPath, std::vector<StoredTaxEvent>& events) {
    events.clear();
    const std::string name = DepotFileIn(depotPath, kTaxFileName);
    // A depot without the file counts as a success with an empty list.
    if (!DosFileExists(name)) return true;
    DepotReader reader;
    OpenReader(name, reader);
    const bool read = ReaderIsOpen(reader) && ReadTaxLines(reader, events);
    CloseReader(reader);
    return read;
}

std::uint64_t LastLineStart(std::string_view bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
    // Searches before the trailing line ends: for ab, CR LF, cd, CR LF the end moves back to 6,
    // the newline at 3 is found and the result is 4. Empty bytes and a single line give 0.
    const std::size_t newline = bytes.rfind('\n', end == 0 ? 0 : end - 1);
    return newline == std::string_view::npos || end == 0 ? 0 : newline + 1;
}

bool BookingCarriesTax(std::string_view kind, std::string_view date) {
    return (kind == "V" || kind == "D" || kind == "B") && DateOrderKey(date) >= kTaxFileFirstDay;
}

}  // namespace vermala
