#pragma once
// The records of a depot's files, as plain fixed layouts.
#include <string>

#include "core/home_currency.h"

namespace vermala {

using Amount = float;  // money in DM unless a field is in the security's currency
// The depot's settings file: its home currency and what the bank needs for its taxes.
// A depot without one is a DM depot without either.
struct DepotSettings {
    HomeCurrency homeCurrency = HomeCurrency::Dm;
    Amount allowance = 0;      // Freistellungsauftrag in EUR per calendar year
    Amount churchTaxRate = 0;  // 0, 8 or 9 (%)
    // A depot converted from DM: the folder name of its DM backup beside it, whose
    // "stamm.dat" must name that folder (empty for every other depot).
    std::string backupFolder;
};


// "stamm.dat": one line of 14 items. `depotPath` is the depot's own folder, ending in "\".
struct MasterData {
    Amount securityCount = 0;
    std::string depotNumber;
    std::string ownerName, ownerFirstName, street, postcodeTown, bank, accountNumber;
    Amount interestRate = 0, feeRateShares = 0, feeRateBonds = 0, feeRateDtb = 0, standardFeeKind = 0;
    std::string depotPath;
};

// One line of "aktienli.dat" / "aktienso.dat".
struct SecurityListEntry {
    std::string wpk;   // six characters
    std::string name;  // without trailing blanks
};

// "AK" + WPK + ".dat": 12 items.
struct SecurityRecord {
    Amount holding = 0;
    Amount averageCost = 0;
    std::string lastTradeDate;
    Amount lastPrice = 0;
    Amount kind = 0;  // 1 Aktien, 2 Renten, 3 DTB
    Amount foreignCurrency = 0;
    std::string currency;
    Amount fxRate = 0;
    Amount priceFactor = 0;
    Amount averageFxRate = 0;
    Amount couponRate = 0;
    std::string couponDate;
};

// The first six items of a "UM" line; the other seven are the current security's fields.
struct TransactionRecord {
    std::string date;
    std::string entryType;  // "K", "V", "D", "B"; one blank in the opening line
    Amount quantity = 0;
    Amount price = 0;
    Amount fee = 0;
    Amount amount = 0;
};

// "ER" + WPK + ".dat": 16 items.
struct SaleRecord {
    std::string saleDate;
    std::string marker;  // always "V"
    Amount quantity = 0;
    Amount salePrice = 0;
    Amount proceeds = 0;
    Amount cost = 0;
    Amount gain = 0;
    Amount yieldBeforeInterest = 0;
    Amount interestCost = 0;
    Amount yieldAfterInterest = 0;
    Amount days = 0;
    Amount kind = 0;
    Amount foreignCurrency = 0;
    std::string currency;
    Amount fxRate = 0;
    Amount priceFactor = 0;
};

// One line of "ertrag.dat": 15 items.
struct IncomeRecord {
    std::string date;
    std::string incomeType;  // "D" or "B"
    Amount quantity = 0;
    std::string securityName;
    std::string wpk;
    Amount amountPerPiece = 0;
    Amount corporationTaxCredit = 0;
    Amount capitalYieldsTax = 0;
    Amount solidaritySurcharge = 0;
    Amount otherDeductions = 0;
    Amount accountCredit = 0;
    Amount foreignCurrency = 0;
    std::string currency;
    Amount fxRate = 0;
    Amount priceFactor = 0;
};

}  // namespace vermala
