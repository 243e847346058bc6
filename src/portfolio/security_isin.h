#pragma once
// The depot's file "isin.dat": the ISIN of each security that has one, and with it what
// else the six-character number does not tell. One line of three items per security: the
// WPK, the ISIN and the fund class (0 for a security that is no fund). A depot without the
// file knows no ISIN, as every depot written before the file existed.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace vermala {

inline constexpr std::string_view kSecurityIsinFileName = "isin.dat";

struct SecurityIsin {
    std::string wpk;
    std::string isin;
    Amount fundClass = 0;
};

// The lines of the file of the depot folder `depotPath` in their order; none without the
// file. A damaged file raises its reader's code and gives the lines before the damage.
std::vector<SecurityIsin> ReadSecurityIsinsIn(std::string_view depotPath);
// Rewrites the file (temporary file and rename) with `entry` in place of the line of its
// WPK, or added at the end. False when the rewrite failed (the handler was told).
bool WriteSecurityIsinIn(std::string_view depotPath, const SecurityIsin& entry);
// The entry of `wpk` or of `isin` among `entries`; null when none has it.
const SecurityIsin* FindIsinOfWpk(const std::vector<SecurityIsin>& entries, std::string_view wpk);
const SecurityIsin* FindWpkOfIsin(const std::vector<SecurityIsin>& entries, std::string_view isin);

}  // namespace vermala
