#pragma once
// The depot's home currency: DM for every depot written before euros, EUR for one kept in
// euros. One label gives every text and column that names it.
#include <string>
#include <string_view>

namespace vermala {

enum class HomeCurrency { Dm, Eur };

struct HomeCurrencyLabel {
    std::string_view name;  // in texts and in the depot's settings file: "DM", "EUR"
    std::string_view code;  // in the two-character currency columns and records: "DM", "EU"
};

// The label of `currency`, and that of the open depot.
const HomeCurrencyLabel& HomeLabel(HomeCurrency currency);
const HomeCurrencyLabel& HomeLabel();

// `text` with every "DM" that stands as a word of its own ("in DM", "DM-Investion", ": DM")
// naming the open depot's currency. A longer name takes the place of a blank that follows
// it where two stand, so fixed columns stay where they are. A DM depot gets `text` as it is.
std::string HomeText(std::string_view text);

// The same for a fixed two-character column ("Stück/DM", " DM" before a figure): the code.
std::string HomeColumn(std::string_view text);
// Both for a depot kept in `currency`, whichever is open.
std::string HomeText(std::string_view text, HomeCurrency currency);
std::string HomeColumn(std::string_view text, HomeCurrency currency);

// The flag `foreignCurrency` of a security and its bookings: 1 quoted in a foreign currency,
// 0 in the home currency. A damaged file may hold another number, which is neither.
constexpr bool IsForeignCurrency(float flag) { return flag == 1; }
constexpr bool IsHomeCurrency(float flag) { return flag == 0; }

// The euro's fixed rate: DM per EUR. Amounts in DM become euros by dividing by it, never by
// multiplying with an inverse.
inline constexpr double kDmPerEuro = 1.95583;

}  // namespace vermala
