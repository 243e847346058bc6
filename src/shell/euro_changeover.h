#pragma once
// Menu "Euro-U&mstellung": the open DM depot becomes a EUR depot in one step, and the DM
// depot stays beside it as a backup the user can open.

namespace vermala {

void ConvertDepotToEuro();

}  // namespace vermala
