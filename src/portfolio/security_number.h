#pragma once
// A security's number as the depot knows it: the six-digit WPK of old and the WKN of digits
// and capital letters that banks have issued since 2003 (A0RPWH).
#include <string>
#include <string_view>

namespace vermala {

// A letter a-z or A-Z in the text: a typed number with one is a WKN, taken as typed.
bool HasWknLetter(std::string_view text);
// Six characters of 0-9 and A-Z, at least one of them a letter.
bool IsLetterWkn(std::string_view wpk);
// Whether a WPK belongs in the sorted index: strictly between "000000" and "999999" in code
// order, or a WKN with letters (which sorts after every digit-only WPK).
bool IsIndexedWpk(std::string_view wpk);
// A typed WPK as six characters. Without a letter: trailing blanks removed, filled with "0"
// on the right, cut to six (5 gives 500000). With one: in capitals as typed, and empty when
// that is not a WKN of six characters.
std::string SixCharacterWpk(std::string_view entry);
// A WPK that names no security: digits whose value is 0 ("000000", a cancelled selection).
bool IsNoWpk(std::string_view wpk);

// An ISIN: two capital letters, nine digits or capitals, and the check digit of the ISIN
// rule (letters as 10-35, then every second digit from the right doubled, the sum's
// complement to a multiple of ten).
bool IsValidIsin(std::string_view isin);
// The check digit of the first eleven characters of an ISIN; -1 when they are not of its form.
int IsinCheckDigit(std::string_view firstEleven);
// The WKN inside a German ISIN, DE000 + WKN + check digit ("DE0008404005" holds 840400);
// empty for any other text.
std::string WknOfGermanIsin(std::string_view isin);
// In capitals and without the blanks around it: how a typed ISIN or WKN is compared.
std::string TypedCapitals(std::string_view text);

}  // namespace vermala
