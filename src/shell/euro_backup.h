#pragma once
// The DM backup of a converted depot and the EUR depot beside it, kept naming each other:
// reading and rewriting their "stamm.dat" and reading their "einstell.dat" as values, by
// folder; AppState stays as it was.
#include <string>

namespace vermala {

// A converted depot's DM backup beside it names its own folder in its "stamm.dat": the
// conversion rewrites it right after the exchange. Makes the backup in `backupPath` (ending
// in "\") name itself; true when it does (or is gone), false when the rewrite failed (raised).
bool NameBackupItsOwn(const std::string& backupPath);
// What a conversion cut off between its exchange and that rewrite left, settled before the
// depot in `path` is opened, whichever of the two it is: the EUR depot (its settings name a
// backup that still names it) or the backup (its "stamm.dat" names a EUR depot beside it
// whose settings name it). False when the rewrite failed (raised); AppState as it was.
bool SettleEuroExchange(const std::string& path);

}  // namespace vermala
