/*
 * Maps a currency to its label and rewrites the word DM in texts and columns to match. The public
 * overloads differ only in whether they pass the long name or the two-character code to Renamed,
 * which does the work.
 */
#include "core/home_currency.h"

#include <cctype>

#include "core/app_state.h"

namespace vermala {

namespace {
constexpr HomeCurrencyLabel kHomeCurrencyLabels[] = {{"DM", "DM"}, {"EUR", "EU"}};

bool LetterAt(std::string_view text, std::size_t i) {
    // The cast matters because isalpha is undefined for negative char values; an index past the
    // end counts as no letter.
    return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0;
}
}  // namespace

const HomeCurrencyLabel& HomeLabel(HomeCurrency currency) {
    return kHomeCurrencyLabels[currency == HomeCurrency::Eur ? 1 : 0];
}
const HomeCurrencyLabel& HomeLabel() { return HomeLabel(app.depotSettings.homeCurrency); }

namespace {
std::string Renamed(std::string_view text, std::string_view name) {
    if (name == "DM") return std::string(text);
    std::string out;
    out.reserve(text.size() + 4);
    // Characters added so far and not yet offset by a dropped blank. With EUR, "DM   5" becomes
    // "EUR  5": grown rises to 1, then one of three blanks goes. A single blank stays, and the
    // debt carries on to a later run.
    std::size_t grown = 0;
    for (std::size_t i = 0; i < text.size();) {
        // A longer name takes a blank of the next run of blanks, so what follows stays put.
        if (grown > 0 && text.substr(i, 2) == "  ") {
            ++i;
            --grown;
            continue;
        }
        const bool word = text.substr(i, 2) == "DM" && (i == 0 || !LetterAt(text, i - 1)) && !LetterAt(text, i + 2);
        if (!word) {
            out += text[i++];
            continue;
        }
        out += name;
        i += 2;
        grown += name.size() - 2;
    }
    // So does a label that ends in a blank ("(DM) ").
    while (grown > 0 && out.size() > 1 && out.back() == ' ' && text.back() == ' ') {
        out.pop_back();
        --grown;
    }
    return out;
}
}  // namespace

std::string HomeText(std::string_view text) { return Renamed(text, HomeLabel().name); }
std::string HomeColumn(std::string_view text) { return Renamed(text, HomeLabel().code); }
std::string HomeText(std::string_view text, HomeCurrency currency) { return Renamed(text, HomeLabel(currency).name); }
std::string HomeColumn(std::string_view text, HomeCurrency currency) { return Renamed(text, HomeLabel(currency).code); }

}  // namespace vermala
