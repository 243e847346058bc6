/*
 * Checks and normalises the numbers that name a security. Typed text becomes a six-character WPK,
 * and an ISIN is tested by its check digit before a WKN is taken out of it. The functions work on
 * their arguments alone and report unusable input by an empty string, -1 or false.
 */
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

// "84040012" is cut to 840400. A blank entry becomes "000000", which IsNoWpk recognises as no
// security.
std::string SixCharacterWpk(std::string_view entry) {
    std::size_t end = entry.size();
    while (end > 0 && entry[end - 1] == ' ') --end;
    std::string typed(entry.substr(0, end));
    if (!HasWknLetter(typed)) return (typed + "00000000").substr(0, 6);
    for (char& c : typed)
        if (IsSmall(c)) c = static_cast<char>(c - 'a' + 'A');
    return IsLetterWkn(typed) ? typed : std::string();
}

int IsinCheckDigit(std::string_view firstEleven) {
    if (firstEleven.size() != 11 || !IsCapital(firstEleven[0]) || !IsCapital(firstEleven[1])) return -1;
    std::string digits;
    // A letter adds two digits, so the doubling below must run over this string and not over the
    // characters. DE000840400 becomes 1314000840400.
    for (char c : firstEleven) {
        if (IsDigit(c)) digits += c;
        else if (IsCapital(c)) digits += std::to_string(c - 'A' + 10);
        else return -1;
    }
    int sum = 0;
    bool doubled = true;  // the rightmost digit is doubled, the check digit being the next one
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        int d = *it - '0';
        // Subtracting 9 adds up the two digits of the product: 8 gives 16, counted as 7.
        if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    // For DE000840400 the sum is 35 and the check digit 5. The outer remainder turns 10 into 0
    // when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

// The last character must be tested as a digit: "/" lies just below "0" and would otherwise equal
// the -1 of a malformed number.
bool IsValidIsin(std::string_view isin) {
    return isin.size() == 12 && IsDigit(isin[11]) && IsinCheckDigit(isin.substr(0, 11)) == isin[11] - '0';
}

std::string WknOfGermanIsin(std::string_view isin) {
    if (!IsValidIsin(isin) || isin.substr(0, 5) != "DE000") return std::string();
    const std::string_view wkn = isin.substr(5, 6);
    const bool digitsOnly = std::all_of(wkn.begin(), wkn.end(), IsDigit);
    return digitsOnly || IsLetterWkn(wkn) ? std::string(wkn) : std::string();
}

std::string TypedCapitals(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string capitals(text);
    for (char& c : capitals)
        if (IsSmall(c)) c = static_cast<char>(c - 'a' + 'A');
    return capitals;
}

// "1E5000" would read as a number with an exponent: a letter makes it a WKN first.
bool IsNoWpk(std::string_view wpk) { return !HasWknLetter(wpk) && LeadingValue(wpk) == 0; }

}  // namespace vermala
