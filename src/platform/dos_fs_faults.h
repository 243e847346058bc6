#pragma once
// The thin seam between the DOS file system (and the printer) and the host's calls. Every
// open, read, write, fsync, rename, mkdir, truncate, unlink, rmdir and folder sync goes
// through it, so tests can make the
// Nth call of a kind fail with a chosen errno and prove that nothing is lost when it does.
#include <cstddef>

namespace vermala {

enum class DosSysCall { Open, Read, Write, Fsync, Rename, Mkdir, Truncate, Unlink, Rmdir, SyncFolder };
constexpr int kDosSysCallKinds = 10;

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
long DosSysRead(int fd, void* buffer, std::size_t count);
long DosSysWrite(int fd, const void* buffer, std::size_t count);
int DosSysFsync(int fd);
int DosSysRename(const char* from, const char* to);
int DosSysMkdir(const char* path, unsigned mode);
int DosSysFtruncate(int fd, long length);
int DosSysUnlink(const char* path);
int DosSysRmdir(const char* path);
// fsync of a folder, so a rename in it survives a crash; 0 without durable writes.
int DosSysSyncFolder(const char* path);

}  // namespace vermala
