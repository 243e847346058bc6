#pragma once
// Menu "S&teuerangaben": the open depot's Freistellungsauftrag and church tax, which the
// automatic taxes of an income booked from 2002 on take into account.

namespace vermala {

void EnterTaxSettings();

}  // namespace vermala
