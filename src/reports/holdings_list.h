#pragma once
// "Bestand": every security of the depot whose holding is above zero, one line each with
// quantity, name, WPK, average cost price and the date of the last booking.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "reports/report_common.h"

namespace vermala {

// One holding as the list shows it.
struct HoldingRow {
    std::string wpk;
    std::string name;
    SecurityRecord security;
};

// The securities of `index` whose holding is above zero, each "AK" file of `folder` read once.
std::vector<HoldingRow> ReadHoldings(std::string_view folder, const std::vector<SecurityListEntry>& index);
// The body line of one holding (CP437).
std::string HoldingLine(const HoldingRow& row);
// The whole page: headers for the depot and owner, the lines, "Posten :" and the maker.
ListBuffer HoldingsListPage(const std::vector<HoldingRow>& rows, const PageFacts& facts = OpenDepotFacts());
// The page of `depot`: its securities' "AK" files, its number and owner.
ListBuffer BuildHoldingsList(const Depot& depot);

// The menu entry: sorted index, output target, the list on screen or printer.
void ShowHoldingsList();
// The command line's "bestand": the page, or one CSV row per holding.
void HoldingsListOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
