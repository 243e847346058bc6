#pragma once
// "steuer.dat": one line per booking from 2009 that the tax counts (a sale, a payment, sold
// subscription rights), appended by the booking under its note and cut off by its undo. It
// keeps what the bank withheld or refunded, so that readers need not compute the depot again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "portfolio/tax_engine.h"

namespace vermala {

constexpr std::string_view kTaxFileName = "steuer.dat";

// One line (10 items, all texts): the position of the booking's line in "buchhist.dat", the
// booking date (TTMMJJ), wpk, kind ("V", "D", "B"), then in whole cents of the home currency
// the amounts for the share pot and the general pot (losses negative), KESt, SolZ, KiSt
// (negative: refunded) and the foreign tax credited.
struct StoredTaxEvent {
    std::uint64_t position = 0;
    std::string date;
    std::string wpk;
    std::string kind;
    Cents shareBase = 0;
    Cents generalBase = 0;
    TaxWithheld withheld;
};

// The line with its CR LF.
std::string TaxFileLine(const StoredTaxEvent& event);
// Every line of the file's bytes; false (raised 5 or 62, `dosPath` and the line as the place)
// when one does not read whole.
bool ParseTaxFile(std::string_view bytes, std::vector<StoredTaxEvent>& events, std::string_view dosPath = {});
// The lines of the depot's file; none when it does not exist (a depot from before it).
bool ReadTaxFileIn(std::string_view depotPath, std::vector<StoredTaxEvent>& events);

// Where the last line of `bytes` starts (0 when there is at most one line).
std::uint64_t LastLineStart(std::string_view bytes);

// Whether a booking of `kind` ("K", "V", "D", "B") dated `date` gets a line.
bool BookingCarriesTax(std::string_view kind, std::string_view date);

}  // namespace vermala
