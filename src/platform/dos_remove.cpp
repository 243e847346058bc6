#include "platform/dos_remove.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"

namespace vermala {

int DosRemoveFile(std::string_view dosPath) {
    std::string host = DosHostPath(dosPath);
    if (host.empty()) return kErrPathNotFound;
    struct stat st;
    dos_host::FileFacts facts;
    const dos_host::FileKnown known = dos_host::KnownFile(host, facts);
    if (known == dos_host::FileKnown::Missing) return kErrFileNotFound;
    if (known == dos_host::FileKnown::Regular)
        st.st_mode = S_IFREG;
    else if (DosSysLstat(host.c_str(), &st) != 0)
        return errno == ENOENT ? kErrFileNotFound : errno == ENOTDIR ? kErrPathNotFound : DosCodeFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kErrPathFileAccess;
    if (DosSysUnlink(host.c_str()) != 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) return kErrPermissionDenied;
        return errno == EIO ? kErrDeviceIo : kErrPathFileAccess;
    }
    // The removal counts once the folder says so on the disk.
    const std::size_t slash = host.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    dos_host::NoteFolderChange(folder, {}, host.substr(slash + 1));
    // Gone already when the sync fails: the caller hears of it and tries again, finding 53.
    return DosSysSyncFolder(folder.c_str()) == 0 ? 0 : DosCodeFromErrno(errno);
}

}  // namespace vermala
