#pragma once
// "Zinsen, Dividenden, BezR": a dividend or interest payment, or the proceeds of
// subscription rights, on one security, with the German taxes computed on request.
#include <string>

#include "dialogs/dialog_engine.h"
#include "portfolio/bookings.h"

namespace vermala {

// Controls of "Dividenden und Bezugsrechte".
constexpr int kIncomeDate = 2, kIncomeAmountLabel = 3, kIncomeAmount = 4, kIncomeFxRate = 6,
              kIncomeCreditLabel = 7, kIncomeCreditInCurrency = 8, kIncomeCreditInDm = 10, kIncomeAutoTaxes = 11,
              kIncomeCorporationTax = 13, kIncomeYieldsTax = 15, kIncomeSurcharge = 17, kIncomeOther = 19,
              kIncomeMessage = 21, kIncomeMainMenu = 23, kIncomeCompute = 24, kIncomeOk = 25;

// Menu "Zinsen, Dividenden, BezR".
void EnterIncome();

}  // namespace vermala
