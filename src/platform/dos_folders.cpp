#include "platform/dos_folders.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dos_fs_faults.h"
#include "platform/error_codes.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

int SyncFolder(const std::string& host) {
    const int fd = DosSysOpen(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return DosCodeFromErrno(errno);
    const int result = DosSysFsync(fd);
    const int error = errno;
    ::close(fd);
    return result == 0 ? 0 : DosCodeFromErrno(error);
}

}  // namespace

int DosReadDirectoryWhole(std::string_view dosPath, std::vector<DosNewFile>& files) {
    files.clear();
    const std::string host = DosHostPath(dosPath);
    std::error_code ec;
    if (host.empty() || !fs::is_directory(host, ec)) return kErrPathNotFound;
    for (const fs::directory_entry& entry : fs::directory_iterator(host, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(ec)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) return kErrPermissionDenied;
        DosNewFile file{name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
        if (in.bad()) return kErrDeviceIo;
        files.push_back(std::move(file));
    }
    if (ec) return DosCodeFromErrno(ec.value());
    return 0;
}

int DosExchangeDirectories(std::string_view a, std::string_view b) {
    const std::string hostA = DosHostPath(a), hostB = DosHostPath(b);
    if (hostA.empty() || hostB.empty()) return kErrPathNotFound;
    if (::syscall(SYS_renameat2, AT_FDCWD, hostA.c_str(), AT_FDCWD, hostB.c_str(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        // A file system without the exchange cannot do it in one step: nothing was moved.
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) return kErrPathFileAccess;
        return DosCodeFromErrno(error);
    }
    return SyncFolder(fs::path(hostA).parent_path().string());
}

int DosRemoveDirectoryWhole(std::string_view dosPath) {
    const std::string host = DosHostPath(dosPath);
    if (host.empty()) return kErrPathNotFound;
    std::error_code ec;
    fs::remove_all(host, ec);
    if (ec) return DosCodeFromErrno(ec.value());
    return SyncFolder(fs::path(host).parent_path().string());
}

}  // namespace vermala
