// The kinds of security and their rules: a fund trades as a share does.
#include "core/security_kind.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "portfolio/depot_records.h"

namespace vermala {
namespace {

// Codes match exactly: 1.5 is neither rounded to a share nor to a bond, and like 0 and 5 it gets
// the empty rules with price factor 0. The lookup therefore has an answer for every code tried
// here, known or not.
TEST(SecurityKindTest, EachStoredCodeHasItsRules) {
    const struct {
        Amount code;
        SecurityKind kind;
        std::string_view quantityUnit, priceUnit;
        // Turns quantity times price into money: a bond of 1000 at 98 percent is 1000 * 98 * 0.01
        // = 980.
        Amount priceFactor;
        bool likeShares;
        std::string_view name;
    } cases[] = {
        {1, SecurityKind::Share, "St", kUnitCurrency, 1, true, "Aktien"},
        {2, SecurityKind::Bond, kUnitCurrency, kUnitPercent, 0.01f, false, "Renten"},
        {3, SecurityKind::Contract, "", "", 50, false, "DTB"},
        {4, SecurityKind::Fund, "St", kUnitCurrency, 1, true, "Fonds"},
        {0, SecurityKind::Other, "", "", 0, false, ""},
        {5, SecurityKind::Other, "", "", 0, false, ""},
        {1.5f, SecurityKind::Other, "", "", 0, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.code), c.kind) << c.code;
        const KindRules& rules = RulesOf(c.code);
        EXPECT_EQ(rules.quantityUnit, c.quantityUnit) << c.code;
        EXPECT_EQ(rules.priceUnit, c.priceUnit) << c.code;
        EXPECT_EQ(rules.priceFactor, c.priceFactor) << c.code;
        EXPECT_EQ(TradedLikeShares(c.code), c.likeShares) << c.code;
        EXPECT_EQ(rules.name, c.name) << c.code;
    }
}

// An income line keeps no kind; a fund's payment (price factor 1) reads as a share's.
TEST(SecurityKindTest, AnIncomeLineTellsItsKindByThePriceFactor) {
    // Pairs of price factor and expected kind code. The factors 0.01 and 50 lead back to bond and
    // contract; 7 belongs to no kind and falls back to 1, the share.
    const std::pair<Amount, Amount> cases[] = {{1, 1}, {0.01f, 2}, {50, 3}, {7, 1}};
    for (const auto& [factor, kind] : cases) {
        IncomeRecord income;
        income.priceFactor = factor;
        EXPECT_EQ(IncomeKind(income), kind) << factor;
    }
}

}  // namespace
}  // namespace vermala
