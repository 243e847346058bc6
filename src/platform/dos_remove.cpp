#include "platform/dos_remove.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_fs.h"
#include "platform/error_codes.h"

namespace vermala {

int DosRemoveFile(std::string_view dosPath) {
    std::string host = DosHostPath(dosPath);
    if (host.empty()) return kErrPathNotFound;
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0) return errno == ENOENT ? kErrFileNotFound : kErrPathNotFound;
    if (S_ISDIR(st.st_mode)) return kErrPathFileAccess;
    if (::unlink(host.c_str()) != 0) return errno == EACCES || errno == EPERM || errno == EROFS ? kErrPermissionDenied
                                                                                                : kErrPathFileAccess;
    // The removal counts once the folder says so on the disk.
    const std::size_t slash = host.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return 0;
}

}  // namespace vermala
