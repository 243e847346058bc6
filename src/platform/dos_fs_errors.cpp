// Host errors as run-time error codes.
#include <cerrno>

#include "platform/dos_fs.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"

namespace vermala::dos_host {

namespace {

struct ErrnoCode {
    int error;
    int code;
};

constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kErrFileNotFound}, {ENOTDIR, kErrPathNotFound}, {ELOOP, kErrPathNotFound},
    {EEXIST, kErrFileAlreadyExists}, {EISDIR, kErrPathFileAccess}, {ENOTEMPTY, kErrPathFileAccess},
    {EBUSY, kErrPathFileAccess}, {EXDEV, kErrPathFileAccess}, {EMLINK, kErrPathFileAccess},
    {EACCES, kErrPermissionDenied}, {EPERM, kErrPermissionDenied}, {EROFS, kErrPermissionDenied},
    {ETXTBSY, kErrPermissionDenied}, {ENOSPC, kErrDiskFull}, {EDQUOT, kErrDiskFull},
    {EFBIG, kErrDiskFull}, {EMFILE, kErrTooManyFiles}, {ENFILE, kErrTooManyFiles},
    {EIO, kErrDeviceIo}, {ENAMETOOLONG, kErrBadFileName}, {EBADF, kErrBadFileNumber},
    {EINVAL, kErrIllegalFunctionCall}, {ENOMEM, kErrOutOfMemory}, {ENXIO, kErrDeviceUnavailable},
    {ENODEV, kErrDeviceUnavailable}, {ENOMEDIUM, kErrDiskNotReady}, {EMEDIUMTYPE, kErrDiskMedia},
    {ETIMEDOUT, kErrDeviceTimeout},
};

}  // namespace

int CodeFromErrno(int error) {
    for (const ErrnoCode& e : kErrnoCodes)
        if (e.error == error) return e.code;
    return kErrDeviceIo;  // anything else the device did not do
}

}  // namespace vermala::dos_host

namespace vermala {
int DosCodeFromErrno(int error) { return dos_host::CodeFromErrno(error); }
}  // namespace vermala
