#pragma once
// A test depot ready for bookings through the portfolio code, without dialogs: the empty
// index and income files, master data with fee rates, and the steps the entry dialogs take to
// register a security, book a trade and book an income. Booking, undo and command-line tests
// share it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/security_kind.h"
#include "entry/open_depot.h"
#include "platform/dos_fs_faults.h"
#include "entry/entry_common.h"
#include "portfolio/booking_files.h"
#include "portfolio/bookings.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/tax_records.h"
#include "support/depot_fixture.h"

namespace vermala {

// The test depot's master data as its booking tests assume them.
inline void UseTestMasterData() {
    app.depotPath = kTestDepotPath;
    app.depotNumber = "1234";
    app.interestRate = 6;
    app.feeRateShares = 1;
    app.feeRateBonds = 0.5f;
    app.standardFeeKind = 0;
}

// A security as the new-security dialog leaves it: a share, or a bond (kind 2) at 7 %, in DM
// or in a foreign currency at `fxRate`.
inline void RegisterTestSecurity(const char* wpk, const char* name, Amount kind = 1, const char* currency = "DM",
                                 Amount fxRate = 1) {
    ClearTransactionFields();
    app.currentTransaction.date = "";
    SecurityRecord& s = app.currentSecurity;
    s.kind = kind;
    s.priceFactor = RulesOf(kind).priceFactor;
    s.currency = currency;
    s.foreignCurrency = std::string(currency) == "DM" ? 0 : 1;
    s.fxRate = fxRate;
    s.couponRate = KindOf(kind) == SecurityKind::Bond ? 7 : 0;
    s.couponDate = "010195";
    app.currentSecurityName = name;
    ASSERT_TRUE(RegisterCurrentSecurity(wpk));
}

// A purchase or sale computed and booked as "RECHNEN" and "OK" do it.
inline bool BookTestTrade(const char* wpk, bool purchase, const char* date, Amount quantity, Amount price,
                          const char* lastPurchase = "", Amount fxRate = 1, Amount typedFee = 0) {
    ReadSecurityRecord(wpk);
    app.currentTransaction.date = date;
    app.currentTransaction.quantity = quantity;
    app.currentTransaction.price = price;
    ComputeCurrentTrade(purchase, fxRate, typedFee);
    return BookCurrentTrade(wpk, lastPurchase);
}

// A dividend, interest payment ("D") or subscription right ("B") per unit, with or without
// the automatic taxes.
inline bool BookTestIncome(const char* wpk, const char* type, const char* date, Amount perUnit, bool autoTaxes) {
    ReadSecurityRecord(wpk);
    app.currentTransaction.date = date;
    IncomeEntry income;
    income.type = type;
    income.amountPerUnit = perUnit;
    if (autoTaxes) {
        // What the dialog's automatic computation gives, after the year's earlier payments.
        const SecurityRecord& s = app.currentSecurity;
        PaymentTaxRequest request;
        request.date = date;
        request.incomeType = type;
        request.kind = s.kind;
        request.foreignCurrency = s.foreignCurrency;
        request.amountPerUnit = perUnit;
        request.holding = s.holding;
        request.priceFactor = s.priceFactor;
        request.allowanceEuro = app.depotSettings.allowance;
        request.dmDepot = app.depotSettings.homeCurrency == HomeCurrency::Dm;
        request.churchTaxRate = app.depotSettings.churchTaxRate;
        income.taxes = AutomaticTaxesOfPayment(request, wpk, [] {
                           std::vector<IncomeRecord> booked;
                           ForEachIncomeRecord([&](IncomeRecord& earlier) { booked.push_back(std::move(earlier)); });
                           return booked;
                       }).taxes;
    }
    return BookCurrentIncome(wpk, income);
}

// Every file of the test depot's folder by name, but those `leaveOut` names.
inline std::map<std::string, std::string> DepotFolderFiles(
    const std::function<bool(const std::string&)>& leaveOut = [](const std::string&) { return false; }) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(DepotHostPath(""))) {
        const std::string name = entry.path().filename().string();
        if (leaveOut(name)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The test depot with its empty index and income files, ready to book; no fault left set.
struct BookingDepotTest : DepotTest {
    void SetUp() override {
        DepotTest::SetUp();
        ClearDosFaults();
        PutDepotFile("aktienli.dat", "");
        PutDepotFile("aktienso.dat", "");
        PutDepotFile("ertrag.dat", "");
        UseTestMasterData();
        app.securityCount = 0;
    }
    void TearDown() override { ClearDosFaults(); }
};

}  // namespace vermala
