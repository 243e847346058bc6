#pragma once
// "Kapitalmaßnahme": a split or reverse split of one share or fund, its date and ratio typed on
// the plain screen, booked as a "UM" line of its own and taken back as any booking.
#include <string>
#include <vector>

#include "core/records.h"

namespace vermala {

void EnterSplit();

// Why a split `newPieces` : `oldPieces` of `security` with these open lots cannot be booked;
// empty when it can.
std::string SplitRefusal(const SecurityRecord& security, const std::vector<double>& lots, int newPieces,
                         int oldPieces);

}  // namespace vermala
