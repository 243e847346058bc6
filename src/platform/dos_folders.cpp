#include "platform/dos_folders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"

namespace vermala {

namespace {

using namespace dos_host;

int SyncFolder(const std::string& host) {
    const int fd = DosSysOpen(host.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return CodeFromErrno(errno);
    const int result = DosSysFsync(fd);
    const int error = errno;
    const int closed = DosSysClose(fd);
    if (result != 0) return CodeFromErrno(error);
    return closed == 0 ? 0 : CodeFromErrno(errno);
}

// The bytes of regular file `host`, read to its end.
int ReadWhole(const std::string& host, std::string& bytes) {
    bytes.clear();
    // Not blocking on the open: a FIFO put in place since the look is no file to wait for.
    const int fd = DosSysOpen(host.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return errno == EACCES ? kErrPermissionDenied : CodeFromErrno(errno);
    struct stat st;
    int code = 0;
    if (DosSysFstat(fd, &st) != 0)
        code = CodeFromErrno(errno);
    else if (!S_ISREG(st.st_mode))
        code = kErrPathFileAccess;
    char buffer[64 * 1024];
    while (code == 0) {
        const long n = DosSysRead(fd, buffer, sizeof buffer);
        if (n < 0) code = CodeFromErrno(errno);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    DosSysClose(fd);  // read only: nothing a failed close could lose
    return code;
}

}  // namespace

int DosReadDirectoryWhole(std::string_view dosPath, std::vector<DosNewFile>& files) {
    files.clear();
    const std::string host = DosHostPath(dosPath);
    if (host.empty() || !StatIsDir(host)) return kErrPathNotFound;
    std::vector<std::string> names;
    if (DosSysListFolder(host.c_str(), names) != 0) return CodeFromErrno(errno);
    for (const std::string& name : names) {
        if (name.empty() || name.front() == '.') continue;
        const std::string path = JoinHost(host, name);
        struct stat st;
        if (DosSysStat(path.c_str(), &st) != 0) {
            if (IsMissing(errno)) continue;  // gone since the listing, or a link that leads nowhere
            files.clear();
            return CodeFromErrno(errno);
        }
        if (!S_ISREG(st.st_mode)) continue;
        DosNewFile file{name, {}};
        if (const int code = ReadWhole(path, file.bytes); code != 0) {
            files.clear();
            return code;
        }
        files.push_back(std::move(file));
    }
    return 0;
}

int DosExchangeDirectories(std::string_view a, std::string_view b) {
    const std::string hostA = DosHostPath(a), hostB = DosHostPath(b);
    if (hostA.empty() || hostB.empty()) return kErrPathNotFound;
    if (DosSysExchange(hostA.c_str(), hostB.c_str()) != 0) {
        const int error = errno;
        // A file system without the exchange cannot do it in one step: nothing was moved.
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) return kErrPathFileAccess;
        return CodeFromErrno(error);
    }
    NoteFolderChange(DirName(hostA), {}, {});
    ForgetFolderNamesOf(hostA);
    ForgetFolderNamesOf(hostB);
    // Done once the names changed places: a failed sync must not make the caller take back an
    // exchange that happened (it would remove the depot that is now under the other name).
    SyncFolder(DirName(hostA));
    return 0;
}

int DosRemoveDirectoryWhole(std::string_view dosPath) {
    // A folder this program made is found without a look-up (taking back a step whose later
    // look-ups failed).
    std::string host = TakeFolderMadeWhole(dosPath);
    if (host.empty()) host = DosHostPath(dosPath);
    if (host.empty()) return kErrPathNotFound;
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // Out of sight in one step, then removed: a removal that fails half-way leaves only a
    // hidden name, which goes once this process has ended.
    const std::string parent = DirName(host), base = BaseName(host);
    const std::string aside = JoinHost(parent, "." + base + TempSuffix(".old"));
    if (DosSysRename(host.c_str(), aside.c_str()) != 0) {
        if (IsMissing(errno)) return 0;
        // It cannot step aside: removed where it is, which a later failure may leave half done.
        const int code = RemoveHostTree(host);
        NoteFolderChange(parent, {}, code == 0 ? base : std::string_view());
        ForgetFolderNamesOf(host);
        if (code != 0) return code;
        SyncFolder(parent);
        return 0;
    }
    NoteFolderChange(parent, {}, base);
    ForgetFolderNamesOf(host);
    SyncFolder(parent);  // out of sight already: nothing for the caller to take back
    RemoveHostTree(aside);
    return 0;
}

}  // namespace vermala
