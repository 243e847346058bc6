#pragma once
// One program per depot: the program that opens a depot holds an advisory lock on the
// depot's "sperre.dat" until it opens another one or ends (the kernel lets go of it when the
// process dies, so a kill leaves no stale lock). The command line reads without the lock.
#include <string>
#include <string_view>

namespace vermala {

constexpr std::string_view kDepotLockName = "sperre.dat";

// Who holds a depot, as its lock file says.
struct DepotHolder {
    std::string pid;
    std::string host;
    std::string notAFile;  // the lock file, when it is a folder, a link, a FIFO or a device
    int failure = 0;       // the code raised when a host call failed
};

// Takes the lock of the depot in `depotPath` (ending in "\"), then lets go of the one held
// before and removes the temporaries that dead programs left in the depot. True when taken
// (also when it is held already, or when the folder can hold no lock because nothing can
// write there); false when another program holds it, with `holder` saying who, when the lock
// file is no regular file (`holder.notAFile`) or when taking it failed (the code raised, and
// `holder.failure`); the lock held before is then kept.
bool LockDepot(std::string_view depotPath, DepotHolder& holder);
// Also takes the lock of the folder in `depotPath` that the open depot's "stamm.dat" names
// when it is not the depot's own, so that no other program opens either; let go of by the
// next LockDepot. True / false as LockDepot (false keeps what is held).
bool LockNamedDepot(std::string_view depotPath, DepotHolder& holder);
// Lets go of the locks held (at the end of a test; the program keeps them to its end).
void UnlockDepot();

}  // namespace vermala
