#include "platform/file_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"

namespace vermala {

namespace {

bool FileId(const std::string& host, unsigned long long& device, unsigned long long& inode) {
    struct stat st;
    if (DosSysLstat(host.c_str(), &st) != 0) return false;
    device = static_cast<unsigned long long>(st.st_dev);
    inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

std::string ReadAllFrom(int fd) {
    std::string text;
    char buffer[256];
    for (long at = 0; text.size() < 4096;) {
        const long n = DosSysPread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// What a failed open of the lock file means: a name that is no file (a link, which is never
// followed, or a folder), or a failure of the host.
LockResult RefusedOpen(int error, FileLock& lock) {
    if (error == ELOOP || error == EISDIR || error == ENXIO) return LockResult::NotAFile;
    lock.error = error;
    return LockResult::Failed;
}

std::string FolderOf(const std::string& host) {
    const std::size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

LockResult LockFile(std::string_view dosPath, std::string_view ownerLine, FileLock& lock, std::string& holder) {
    lock = FileLock{};
    const std::string host = DosHostPath(dosPath);
    if (host.empty()) {
        // The path cannot be followed on the host: no lock, and no reason to think none is needed.
        lock.error = errno != 0 ? errno : ENOENT;
        return LockResult::Failed;
    }
    bool writable = true;
    // Never through a link, and never waiting on a FIFO: neither is a lock anyone else takes.
    int fd = DosSysOpen(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error != EACCES && error != EPERM && error != EROFS) return RefusedOpen(error, lock);
        // A file or folder we may only read: lock what is there, write nothing.
        writable = false;
        fd = DosSysOpen(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0) {
            const int again = errno;
            if (again != ENOENT) return RefusedOpen(again, lock);
            // No lock file and none can be made: only a folder nobody may write to holds no lock.
            if (DosSysAccess(FolderOf(host).c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
                return LockResult::NotPossible;
            return RefusedOpen(error, lock);
        }
    }
    struct stat st;
    if (DosSysFstat(fd, &st) != 0) {
        lock.error = errno;
        DosSysClose(fd);
        return LockResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        DosSysClose(fd);
        return LockResult::NotAFile;
    }
    if (writable) dos_host::NoteFolderChange(FolderOf(host), host.substr(host.find_last_of('/') + 1), {});
    if (DosSysFlock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const bool held = error == EWOULDBLOCK;
        if (held) holder = ReadAllFrom(fd);
        DosSysClose(fd);
        if (held) return LockResult::HeldByOther;
        lock.error = error;
        return LockResult::Failed;
    }
    // Who holds it: only for the one who is refused, so a failed write does no harm. The
    // line goes first and the rest is cut after it, so a failure leaves a whole line.
    if (writable && DosSysPwrite(fd, ownerLine.data(), ownerLine.size(), 0) == static_cast<long>(ownerLine.size()) &&
        st.st_size > static_cast<off_t>(ownerLine.size()))
        DosSysFtruncate(fd, static_cast<long>(ownerLine.size()));
    if (struct stat folder; DosSysStat(FolderOf(host).c_str(), &folder) == 0) {
        lock.holdsFolder = true;
        lock.folderDevice = static_cast<unsigned long long>(folder.st_dev);
        lock.folderInode = static_cast<unsigned long long>(folder.st_ino);
        dos_host::HoldFolderNames(lock.folderDevice, lock.folderInode, true);
    }
    lock.fd = fd;
    lock.hostPath = host;
    lock.device = static_cast<unsigned long long>(st.st_dev);
    lock.inode = static_cast<unsigned long long>(st.st_ino);
    return LockResult::Taken;
}

bool LockHoldsFile(const FileLock& lock, std::string_view dosPath) {
    if (lock.fd < 0) return false;
    unsigned long long device = 0, inode = 0;
    return FileId(DosHostPath(dosPath), device, inode) && device == lock.device && inode == lock.inode;
}

void UnlockFile(FileLock& lock) {
    if (lock.fd >= 0) {
        DosSysClose(lock.fd);  // closing the descriptor drops the lock
        if (lock.holdsFolder) dos_host::HoldFolderNames(lock.folderDevice, lock.folderInode, false);
    }
    lock = FileLock{};
}

std::string ThisProcessOwnerLine() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string name(host);
    for (char& c : name)
        if (c == '"' || c == ',' || static_cast<unsigned char>(c) < 32) c = '_';
    return std::to_string(static_cast<long>(::getpid())) + ",\"" + name + "\"\r\n";
}

}  // namespace vermala
