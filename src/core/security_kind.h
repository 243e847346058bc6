#pragma once
// The kind of a security as its files hold it (1 shares, 2 bonds, 3 DTB contracts, 4 funds
// and ETFs) and the rules that go with it: the units in front of its quantities and prices,
// the factor that turns quantity times price into an amount (bonds are quoted in per cent of
// their nominal amount, a contract point is worth 50), and whether it trades as a share does
// (pieces at a price in its currency, the share fee rate, a share's row in every list).
#include <string_view>

#include "core/records.h"

namespace vermala {

enum class SecurityKind { Other = 0, Share = 1, Bond = 2, Contract = 3, Fund = 4 };

// Stands for the security's own currency among the units below.
inline constexpr std::string_view kUnitCurrency = "\x01";
inline constexpr std::string_view kUnitPercent = "%";

struct KindRules {
    SecurityKind kind;
    std::string_view quantityUnit;  // pieces, or the currency of a nominal amount; none for contracts
    std::string_view priceUnit;     // the currency, or per cent; none for contracts
    Amount priceFactor;
    bool likeShares;                // booked, charged and listed as a share is
    std::string_view name;          // as "Neues Wertpapier erfassen" names it
};

// By SecurityKind's value.
inline constexpr KindRules kKindRules[] = {
    {SecurityKind::Other, "", "", 0, false, ""},
    {SecurityKind::Share, "St", kUnitCurrency, 1, true, "Aktien"},
    {SecurityKind::Bond, kUnitCurrency, kUnitPercent, 0.01f, false, "Renten"},
    {SecurityKind::Contract, "", "", 50, false, "DTB"},
    {SecurityKind::Fund, "St", kUnitCurrency, 1, true, "Fonds"},
};

// The code a depot file stores for `kind`.
constexpr Amount KindCode(SecurityKind kind) { return static_cast<Amount>(static_cast<int>(kind)); }

// The kind a stored code means; any other number is Other.
constexpr SecurityKind KindOf(Amount code) {
    for (const KindRules& rules : kKindRules)
        if (rules.kind != SecurityKind::Other && code == KindCode(rules.kind)) return rules.kind;
    return SecurityKind::Other;
}

constexpr const KindRules& RulesOf(Amount code) { return kKindRules[static_cast<int>(KindOf(code))]; }

// Shares and funds: pieces at a price in the security's currency, the share fee rate.
constexpr bool TradedLikeShares(Amount code) { return RulesOf(code).likeShares; }

// A unit as it is shown: kUnitCurrency becomes `currency`.
constexpr std::string_view UnitText(std::string_view unit, std::string_view currency) {
    return unit == kUnitCurrency ? currency : unit;
}

}  // namespace vermala
