// The seam between the DOS file layer (and the printer) and the host's calls: counted calls
// that fail on demand.
#include "platform/dos_fs_faults.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dos_fs.h"
#include "platform/video.h"

namespace vermala {

namespace {

// Wraps the host's file calls so that a test can count them and make a chosen one fail. Each
// wrapper asks ShouldFail first, which counts the call in the slot of its kind and, on a hit, sets
// errno so the wrapper can report -1 as the host would. SetDosFault arms a slot and ClearDosFaults
// empties them all. Calls that a signal may cut short are repeated inside the wrapper, so a repeat
// adds nothing to the count.
struct FaultSlot {
    DosFaultInjection fault;
    int calls = 0;
    bool armed = false;
};

// Indexed by the value of DosSysCall, so a new kind needs kDosSysCallKinds raised with it, or its
// slot lies past the end.
std::array<FaultSlot, kDosSysCallKinds> faults;

// True when this call of `kind` is to fail; errno is then set.
bool ShouldFail(DosSysCall kind, const FaultSlot** slotOut = nullptr) {
    FaultSlot& slot = faults[static_cast<int>(kind)];
    // Counted before the armed check, so DosSysCallCount also works for a kind without a fault.
    ++slot.calls;
    if (!slot.armed || slot.fault.failOnCall <= 0) return false;
    // With failOnCall = 3, calls 1 and 2 go through and call 3 fails; call 4 goes through again
    // unless persist is set.
    bool hit = slot.fault.persist ? slot.calls >= slot.fault.failOnCall
                                  : slot.calls == slot.fault.failOnCall;
    if (!hit) return false;
    // Set only on a hit; the slot lets the caller read further settings of the fault, as
    // DosSysWrite does with shortWrite.
    if (slotOut != nullptr) *slotOut = &slot;
    errno = slot.fault.error;
    return true;
}

}  // namespace

void SetDosFault(const DosFaultInjection& fault) {
    FaultSlot& slot = faults[static_cast<int>(fault.call)];
    slot.fault = fault;
    slot.calls = 0;
    slot.armed = true;
}

void ClearDosFaults() {
    for (FaultSlot& slot : faults) slot = FaultSlot{};
}

int DosSysCallCount(DosSysCall call) { return faults[static_cast<int>(call)].calls; }

int DosSysOpen(const char* path, int flags, unsigned mode) {
    KeepScreenCurrent();  // file work may take long: the user sees the screen it began with
    if (ShouldFail(DosSysCall::Open)) return -1;
    int fd;
    do {
        // O_CLOEXEC is added for every caller, so no descriptor passes to a program this process
        // starts.
        fd = ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int DosSysClose(int fd) {
    const bool fail = ShouldFail(DosSysCall::Close);
    // Kept because the real close below may overwrite the errno the fault has set.
    const int error = errno;
    // Closed whatever the fault says, so a test leaks no descriptor.
    const int r = ::close(fd);
    if (!fail) return r;
    errno = error;
    return -1;
}

// Reads at `offset` and leaves the descriptor's own position alone; fewer bytes than asked may
// come back, and 0 at the end of the file.
long DosSysPread(int fd, void* buffer, std::size_t count, long offset) {
    if (ShouldFail(DosSysCall::Read)) return -1;
    ssize_t n;
    do {
        n = ::pread(fd, buffer, count, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

long DosSysPwrite(int fd, const void* buffer, std::size_t count, long offset) {
    if (ShouldFail(DosSysCall::Write)) return -1;
    ssize_t n;
    do {
        n = ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

int DosSysStat(const char* path, struct stat* st) {
    if (ShouldFail(DosSysCall::Stat)) return -1;
    return ::stat(path, st);
}

int DosSysLstat(const char* path, struct stat* st) {
    if (ShouldFail(DosSysCall::Stat)) return -1;
    return ::lstat(path, st);
}

int DosSysFstat(int fd, struct stat* st) {
    if (ShouldFail(DosSysCall::Stat)) return -1;
    return ::fstat(fd, st);
}

int DosSysAccess(const char* path, int mode) {
    if (ShouldFail(DosSysCall::Access)) return -1;
    return ::access(path, mode);
}

int DosSysListFolder(const char* path, std::vector<std::string>& names) {
    names.clear();
    if (ShouldFail(DosSysCall::ReadFolder)) return -1;
    DIR* d = ::opendir(path);
    if (d == nullptr) return -1;
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (e == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name(e->d_name);
        // Copied into a string, since the next readdir may reuse the entry's storage.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    if (error == 0) return 0;
    // A listing that broke off half-way is dropped, so a caller can't take part of the names for
    // all of them.
    names.clear();
    errno = error;
    return -1;
}

int DosSysRealpath(const char* path, std::string& resolved) {
    if (ShouldFail(DosSysCall::Realpath)) return -1;
    // Given a null buffer, realpath allocates the result itself, which is why it is freed after
    // the copy.
    char* real = ::realpath(path, nullptr);
    if (real == nullptr) return -1;
    resolved = real;
    std::free(real);
    return 0;
}

int DosSysExchange(const char* a, const char* b) {
    if (ShouldFail(DosSysCall::Exchange)) return -1;
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE));
}

int DosSysFlock(int fd, int operation) {
    if (ShouldFail(DosSysCall::Flock)) return -1;
    int r;
    // Only an interrupted wait is repeated; with LOCK_NB a lock held elsewhere comes back at once
    // as EWOULDBLOCK.
    do r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

long DosSysRead(int fd, void* buffer, std::size_t count) {
    if (ShouldFail(DosSysCall::Read)) return -1;
    ssize_t n;
    do {
        n = ::read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

long DosSysWrite(int fd, const void* buffer, std::size_t count) {
    const FaultSlot* slot = nullptr;
    if (ShouldFail(DosSysCall::Write, &slot)) {
        if (slot->fault.shortWrite < 0) return -1;
        // A short write: part of the bytes reach the file, the call reports how many.
        count = std::min(count, static_cast<std::size_t>(slot->fault.shortWrite));
    }
    ssize_t n;
    do {
        n = ::write(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

// Off only for generators of throw-away depots, which are simply run again when cut off.
bool durableWrites = true;

int DosSysFsync(int fd) {
    // Asked before durableWrites, so injected failures and counts work with durable writes off
    // too.
    if (ShouldFail(DosSysCall::Fsync)) return -1;
    if (!durableWrites) return 0;
    return ::fsync(fd);
}

int DosSysRename(const char* from, const char* to) {
    if (ShouldFail(DosSysCall::Rename)) return -1;
    return ::rename(from, to);
}

int DosSysReplace(const char* from, const char* to, DosReplaced& how) {
    // `how` means something only when 0 is returned; after Swapped the old file still exists under
    // `from`, and the caller has to deal with it.
    how = DosReplaced::Swapped;
    if (ShouldFail(DosSysCall::Rename)) return -1;
    if (::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) return 0;
    // The exchange needs both names. If `to` is the missing one, the plain rename below fills it;
    // if it is `from`, that rename fails with ENOENT as well.
    if (errno == ENOENT)
        how = DosReplaced::IntoFreeName;
    else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        how = DosReplaced::OverOld;
    else
        return -1;
    return ::rename(from, to);
}

int DosSysMkdir(const char* path, unsigned mode) {
    if (ShouldFail(DosSysCall::Mkdir)) return -1;
    return ::mkdir(path, static_cast<mode_t>(mode));
}

int DosSysFtruncate(int fd, long length) {
    if (ShouldFail(DosSysCall::Truncate)) return -1;
    int r;
    do {
        r = ::ftruncate(fd, static_cast<off_t>(length));
    } while (r < 0 && errno == EINTR);
    return r;
}

int DosSysUnlink(const char* path) {
    if (ShouldFail(DosSysCall::Unlink)) return -1;
    return ::unlink(path);
}

int DosSysRmdir(const char* path) {
    if (ShouldFail(DosSysCall::Rmdir)) return -1;
    return ::rmdir(path);
}

int DosSysSyncFolder(const char* path) {
    if (ShouldFail(DosSysCall::SyncFolder)) return -1;
    if (!durableWrites) return 0;
    int fd;
    do {
        // fsync needs a descriptor, so the folder is opened for reading; O_DIRECTORY refuses any
        // other kind of file. This open isn't counted as an Open.
        fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    const int r = ::fsync(fd);
    // Saved so that the close can't hide why the sync failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return r;
}

void SetDosDurableWrites(bool durable) { durableWrites = durable; }

}  // namespace vermala
