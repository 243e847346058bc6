#pragma once
// "Kurse einlesen": the name of a quote file typed on the plain screen, its prices read into
// the open depot's price history, all or nothing, and the result shown.
namespace vermala {

void ImportQuotes();

}  // namespace vermala
