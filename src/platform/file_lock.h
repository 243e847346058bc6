#pragma once
// An advisory lock on a file, taken with flock() on an open descriptor and held until it is
// released or the process ends: the kernel drops it with the process, so a kill leaves no
// stale lock. The file says who holds it (process id and host), for the one who is refused.
#include <string>
#include <string_view>

namespace vermala {

struct FileLock {
    int fd = -1;           // open while the lock is held
    std::string hostPath;  // the lock file on the host
    unsigned long long device = 0, inode = 0;
    int error = 0;         // Failed: the errno of the host call that failed
    bool holdsFolder = false;  // the folder's names are known while it is held (its identity:)
    unsigned long long folderDevice = 0, folderInode = 0;
};

enum class LockResult { Taken, HeldByOther, NotPossible, NotAFile, Failed };

// Locks `dosPath` (created when missing) and writes `ownerLine` into it; a link is never
// followed. HeldByOther: another process holds it, `holder` then is what that process wrote
// there. NotPossible: there is no lock file and none can be made because nobody may write to
// the folder, so no other program can write there either. NotAFile: the name is a folder, a
// link, a FIFO or a device, which locks nothing. Failed: a host call failed (`lock.error`).
LockResult LockFile(std::string_view dosPath, std::string_view ownerLine, FileLock& lock, std::string& holder);
// True when `dosPath` is the file `lock` holds.
bool LockHoldsFile(const FileLock& lock, std::string_view dosPath);
void UnlockFile(FileLock& lock);
// "pid","host" of this process, as a depot line.
std::string ThisProcessOwnerLine();

}  // namespace vermala
