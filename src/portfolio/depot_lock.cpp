#include "portfolio/depot_lock.h"

#include <utility>

#include "core/run_time_error.h"
#include "core/state_reset.h"
#include "platform/dos_fs.h"
#include "platform/file_lock.h"
#include "platform/stale_temps.h"

namespace vermala {

namespace {

FileLock depotLock;
// The folder the depot's "stamm.dat" names, when it is not the depot's own.
FileLock namedLock;

// "pid","host" as the holder wrote it; read by hand, since a damaged lock file is nobody's
// failure to report.
std::string Unquoted(std::string_view item) {
    while (!item.empty() && (item.front() == ' ' || item.front() == '"')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '"' || item.back() == '\r' || item.back() == '\n'))
        item.remove_suffix(1);
    return std::string(item);
}

DepotHolder HolderOf(std::string_view written) {
    written = written.substr(0, written.find_first_of("\r\n"));
    const std::size_t comma = written.find(',');
    DepotHolder holder;
    holder.pid = Unquoted(written.substr(0, comma));
    if (comma != std::string_view::npos) holder.host = Unquoted(written.substr(comma + 1));
    return holder;
}

// The lock of `lockPath` into `taken`; false when it is refused, `holder` saying why.
bool TakeLock(const std::string& lockPath, FileLock& taken, DepotHolder& holder) {
    std::string written;
    const LockResult result = LockFile(lockPath, ThisProcessOwnerLine(), taken, written);
    if (result == LockResult::HeldByOther) {
        holder = HolderOf(written);
        return false;
    }
    // A lock file that locks nothing, or a lock that could not be taken in a folder others
    // may write to: two programs could book at once, so the depot stays closed.
    if (result == LockResult::NotAFile) {
        holder.notAFile = lockPath;
        return false;
    }
    if (result == LockResult::Failed) {
        holder.failure = DosCodeFromErrno(taken.error);
        RaiseError(holder.failure);
        return false;
    }
    return true;
}

}  // namespace

bool LockDepot(std::string_view depotPath, DepotHolder& holder) {
    const std::string lockPath = std::string(depotPath) + std::string(kDepotLockName);
    // A second open of a file this program has locked would be refused as another's.
    if (LockHoldsFile(namedLock, lockPath)) std::swap(depotLock, namedLock);
    if (!LockHoldsFile(depotLock, lockPath)) {
        FileLock taken;
        if (!TakeLock(lockPath, taken, holder)) return false;
        UnlockFile(depotLock);
        depotLock = std::move(taken);
    }
    UnlockFile(namedLock);
    DosRemoveStaleTemporaries(depotPath);
    return true;
}

bool LockNamedDepot(std::string_view depotPath, DepotHolder& holder) {
    const std::string lockPath = std::string(depotPath) + std::string(kDepotLockName);
    if (LockHoldsFile(depotLock, lockPath) || LockHoldsFile(namedLock, lockPath)) return true;
    FileLock taken;
    if (!TakeLock(lockPath, taken, holder)) return false;
    UnlockFile(namedLock);
    namedLock = std::move(taken);
    return true;
}

void UnlockDepot() {
    UnlockFile(depotLock);
    UnlockFile(namedLock);
}

namespace {
// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset(UnlockDepot);
}  // namespace

}  // namespace vermala
