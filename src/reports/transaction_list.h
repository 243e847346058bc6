#pragma once
// "Umsatz": the bookings of one security, or of every security in turn, from its "UM" file,
// each with quantity, price, fee, amount, and holding and average cost after it; a security
// in a foreign currency gets a second line with the booking's exchange rate.
#include <string>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "reports/report_common.h"

namespace vermala {

// One booking: the transaction's own fields and the security's fields stored with it
// (holding and average cost after the booking, kind, currency, exchange rate, price factor).
struct TransactionRow {
    TransactionRecord booking;
    SecurityRecord after;
};

struct TransactionListData {
    SecurityListEntry security;
    std::vector<TransactionRow> rows;  // the file's bookings in order, the opening line dropped
};

// Reads "UM" + WPK + ".dat" once.
TransactionListData ReadTransactions(std::string_view folder, const SecurityListEntry& security);
ListBuffer TransactionListPage(const TransactionListData& data, const PageFacts& facts = OpenDepotFacts());
ListBuffer BuildTransactionList(std::string_view folder, const SecurityListEntry& security,
                                const PageFacts& facts = OpenDepotFacts());
// The lines a printer gets of the security's page (TransactionListPage: the four headings and
// the body, without the footer's frame) in UTF-8, each ended by '\n', appended to `utf8`;
// read and built line by line, for a command-line run over a million bookings.
void AppendTransactionPageUtf8(std::string_view folder, const SecurityListEntry& security, std::string& utf8,
                               const PageFacts& facts = OpenDepotFacts());

// The menu entry: one security or "A&lle", the target asked once, one page per security.
void ShowTransactionList();
// The command line's "umsatz": every security's page, or one CSV row per booking.
void TransactionListOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
