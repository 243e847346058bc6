#pragma once
// The run-time error codes, numbered as DOS BASIC numbers them: the DOS file layer and the
// printer return them, RaiseError carries them to the handler, the handler reacts by them.

namespace vermala {

enum ErrorCode : int {
    kErrNone = 0,
    kErrIllegalFunctionCall = 5,
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrDivisionByZero = 11,
    kErrDeviceTimeout = 24,
    kErrDeviceFault = 25,  // the printer is not ready
    kErrBadFileNumber = 52,
    kErrFileNotFound = 53,
    kErrBadFileMode = 54,
    kErrFileAlreadyOpen = 55,
    kErrDeviceIo = 57,
    kErrFileAlreadyExists = 58,
    kErrDiskFull = 61,
    kErrInputPastEnd = 62,
    kErrBadFileName = 64,
    kErrTooManyFiles = 67,
    kErrDeviceUnavailable = 68,
    kErrPermissionDenied = 70,
    kErrDiskNotReady = 71,
    kErrDiskMedia = 72,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
};

}  // namespace vermala
