#include "platform/file_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_fs.h"

namespace vermala {

namespace {

bool FileId(const std::string& host, unsigned long long& device, unsigned long long& inode) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return false;
    device = static_cast<unsigned long long>(st.st_dev);
    inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

std::string ReadAllFrom(int fd) {
    std::string text;
    char buffer[256];
    for (off_t at = 0; text.size() < 4096;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace

LockResult LockFile(std::string_view dosPath, std::string_view ownerLine, FileLock& lock, std::string& holder) {
    lock = FileLock{};
    const std::string host = DosHostPath(dosPath);
    if (host.empty()) return LockResult::NotPossible;
    bool writable = true;
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        // A folder we may only read: lock what is there, write nothing.
        writable = false;
        fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (fd < 0) return LockResult::NotPossible;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LockResult::NotPossible;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (held) holder = ReadAllFrom(fd);
        ::close(fd);
        return held ? LockResult::HeldByOther : LockResult::NotPossible;
    }
    if (writable && ::ftruncate(fd, 0) == 0) {
        // Who holds it: only for the one who is refused, so a short write does no harm.
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, ownerLine.data(), ownerLine.size(), 0);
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
    if (lock.fd >= 0) ::close(lock.fd);  // closing the descriptor drops the lock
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
