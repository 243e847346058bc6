#include "portfolio/security_number.h"

#include <algorithm>

#include "portfolio/date_number.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool HasWknLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return IsCapital(c) || IsSmall(c); });
}

bool IsLetterWkn(std::string_view wpk) {
    return wpk.size() == 6 && std::all_of(wpk.begin(), wpk.end(), [](char c) { return IsDigit(c) || IsCapital(c); }) &&
           HasWknLetter(wpk);
}

bool IsIndexedWpk(std::string_view wpk) {
    return (wpk > kLowestWpk && wpk < kHighestWpk) || IsLetterWkn(wpk);
}

std::string SixCharacterWpk(std::string_view entry) {
    std::size_t end = entry.size();
    while (end > 0 && entry[end - 1] == ' ') --end;
    std::string typed(entry.substr(0, end));
    if (!HasWknLetter(typed)) return (typed + "00000000").substr(0, 6);
    for (char& c : typed)
        if (IsSmall(c)) c = static_cast<char>(c - 'a' + 'A');
    return IsLetterWkn(typed) ? typed : std::string();
}

// "1E5000" would read as a number with an exponent: a letter makes it a WKN first.
bool IsNoWpk(std::string_view wpk) { return !HasWknLetter(wpk) && LeadingValue(wpk) == 0; }

}  // namespace vermala
