#include "reports/holdings_list.h"

#include "core/app_state.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

constexpr std::size_t kTitleWidth = 78;
constexpr std::size_t kNameWidth = 22;

// The unit in front of the quantity and in front of the average cost, by kind; a contract
// has neither, so its columns stand further left.
struct HoldingUnits {
    bool quantityIsCurrency;
    std::string_view quantity;
    bool priceIsCurrency;
    std::string_view price;
};
constexpr HoldingUnits kShareUnits{false, "St", true, ""};
constexpr HoldingUnits kBondUnits{true, "", false, " %"};
constexpr HoldingUnits kNoUnits{false, "", false, ""};

const HoldingUnits& UnitsOf(Amount kind) {
    switch (KindOf(kind)) {
        case SecurityKind::Share: return kShareUnits;
        case SecurityKind::Bond: return kBondUnits;
        default: return kNoUnits;
    }
}

}  // namespace

std::vector<HoldingRow> ReadHoldings(const std::vector<SecurityListEntry>& index) {
    std::vector<HoldingRow> rows;
    for (const SecurityListEntry& entry : index) {
        HoldingRow row{entry.wpk, entry.name, {}};
        if (!ReadSecurityFile(entry.wpk, row.security)) continue;
        if (row.security.holding > 0) rows.push_back(std::move(row));
    }
    return rows;
}

std::string HoldingLine(const HoldingRow& row) {
    const SecurityRecord& s = row.security;
    const HoldingUnits& units = UnitsOf(s.kind);
    std::string line;
    line += units.quantityIsCurrency ? std::string_view(s.currency) : units.quantity;
    line += FormatNumber(s.holding, 6, 2);
    line += ' ';
    line += PaddedText(row.name, kNameWidth);
    line += row.wpk;
    line += ' ';
    line += units.priceIsCurrency ? std::string_view(s.currency) : units.price;
    line += FormatNumber(s.averageCost, 5, 2);
    line += "     ";
    line += s.lastTradeDate;
    return line;
}

ListBuffer HoldingsListPage(const std::vector<HoldingRow>& rows) {
    ListBuffer page;
    page.header1 = CutText("Depotbestand für Depot Nr."_cp + app.depotNumber + ",   " + app.ownerName + ", " +
                               app.ownerFirstName,
                           kTitleWidth);
    page.header2 = std::string(80, '-');
    page.header3 = "Bestand     Gattung" + std::string(15, ' ') + "WPK" + "        DuKurs      Datum";
    page.title = "Depot-Bestand";
    for (const HoldingRow& row : rows) AddListLine(page, HoldingLine(row));
    AddListLine(page, "");
    AddListLine(page, "Posten :" + CountText(static_cast<Amount>(rows.size())));
    AddListLine(page, "Korvex Software");
    return page;
}

ListBuffer BuildHoldingsList() { return HoldingsListPage(ReadHoldings(ReadSecurityIndex("aktienso.dat"))); }

void ShowHoldingsList() {
    RebuildSortedSecurityList();
    ChooseOutputTarget();
    app.helpTopic = "Bestand";
    OutputList(BuildHoldingsList());
    app.helpTopic = "keine Hilfe";
}

}  // namespace vermala
