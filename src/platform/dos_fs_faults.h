#pragma once
// The thin seam between the DOS file system (and the printer) and the host's calls. Every
// host call of the file layer and the depot lock goes through it (open, close, read, write,
// stat, access, fsync, rename, exchange, mkdir, truncate, unlink, rmdir, folder listing and
// sync, realpath, flock), so tests can make the Nth call of a kind fail with a chosen errno
// and prove that nothing is lost when it does, and count the calls an operation makes.
#include <cstddef>
#include <string>
#include <vector>

struct stat;

namespace vermala {

enum class DosSysCall {
    Open, Read, Write, Fsync, Rename, Mkdir, Truncate, Unlink, Rmdir, SyncFolder,
    Stat, Access, Close, Exchange, ReadFolder, Realpath, Flock,
};
constexpr int kDosSysCallKinds = 17;

struct DosFaultInjection {
    DosSysCall call = DosSysCall::Write;
    int failOnCall = 0;     // the Nth call of `call` from now on fails (1 = the next); 0 = none
    int error = 0;          // errno the failing call reports
    long shortWrite = -1;   // Write only: >= 0 writes that many bytes and reports them instead
    bool persist = false;   // every call from the Nth on fails, not only the Nth
};

// One fault per kind of call; setting one restarts that kind's count.
void SetDosFault(const DosFaultInjection& fault);
void ClearDosFaults();
// Calls of a kind since its fault was set or cleared (to aim a fault at a later call).
int DosSysCallCount(DosSysCall call);

// The seam. Results and errno as the host's calls give them.
int DosSysOpen(const char* path, int flags, unsigned mode);
// Closes the descriptor even when a fault is injected (it reports the failure only).
int DosSysClose(int fd);
long DosSysRead(int fd, void* buffer, std::size_t count);
long DosSysPread(int fd, void* buffer, std::size_t count, long offset);  // a Read
long DosSysWrite(int fd, const void* buffer, std::size_t count);
long DosSysPwrite(int fd, const void* buffer, std::size_t count, long offset);  // a Write
// stat, lstat and fstat are one kind: what a booking costs in them is what the folder
// cache saves.
int DosSysStat(const char* path, struct stat* st);
int DosSysLstat(const char* path, struct stat* st);
int DosSysFstat(int fd, struct stat* st);
int DosSysAccess(const char* path, int mode);
// The names in folder `path` but "." and ".." (opendir, readdir, closedir); -1 and errno
// when it cannot be listed whole.
int DosSysListFolder(const char* path, std::vector<std::string>& names);
// realpath into `resolved`.
int DosSysRealpath(const char* path, std::string& resolved);
// Exchanges two names of the file system in one step (renameat2 RENAME_EXCHANGE).
int DosSysExchange(const char* a, const char* b);
int DosSysFlock(int fd, int operation);
int DosSysFsync(int fd);
int DosSysRename(const char* from, const char* to);
// How DosSysReplace moved a file: to a name that was free, by changing places with the old
// file (`from` then names it), or over it (a file system without the exchange).
enum class DosReplaced { IntoFreeName, Swapped, OverOld };
// Moves `from` to `to` as a rename does, counted and failed as a rename.
int DosSysReplace(const char* from, const char* to, DosReplaced& how);
int DosSysMkdir(const char* path, unsigned mode);
int DosSysFtruncate(int fd, long length);
int DosSysUnlink(const char* path);
int DosSysRmdir(const char* path);
// fsync of a folder, so a rename in it survives a crash; 0 without durable writes.
int DosSysSyncFolder(const char* path);

}  // namespace vermala
