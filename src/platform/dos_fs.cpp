// DOS paths on host folders: drive letters, 8.3 names matched without regard to case,
// atomic rewrites and all-or-nothing appends.
#include "platform/dos_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"
#include "platform/stale_temps.h"

namespace vermala {

namespace dos_host {

namespace {

mode_t NewFileMode() {
    static const mode_t mode = [] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

void ResetFile(DosFile& file) {
    file.handle = -1;
    file.mode = DosOpenMode::Read;
    file.hostPath.clear();
    file.tempPath.clear();
    file.bufferPos = 0;
    file.bufferEnd = 0;
    file.atEnd = false;
    file.writeError = 0;
    file.readError = 0;
    file.appendedSize = 0;
    file.writtenSize = 0;
    file.fileMode = 0;
    file.factsKept = false;
}

// A look at a file by its path: lstat, which tells a regular file (whose facts a held folder
// then keeps) from a link, behind which stat looks.
int LookAtFile(const std::string& host, struct stat& st) {
    if (DosSysLstat(host.c_str(), &st) != 0) return -1;
    if (S_ISLNK(st.st_mode)) return DosSysStat(host.c_str(), &st);
    if (S_ISREG(st.st_mode)) NoteFile(host, {static_cast<std::uint64_t>(st.st_size), st.st_mode & 07777u, false});
    return 0;
}

// The look LookAtFile gives, answered from what a held folder knows where it can: 1 when
// `st` holds the file's type, size and mode, 0 when the file is missing (errno ENOENT), -1
// on a failed look (errno set).
int LookUp(const std::string& host, struct stat& st) {
    FileFacts facts;
    switch (KnownFile(host, facts)) {
        case FileKnown::Regular:
            st = {};
            st.st_mode = S_IFREG | facts.mode;
            st.st_size = static_cast<off_t>(facts.size);
            return 1;
        case FileKnown::Missing: errno = ENOENT; return 0;
        case FileKnown::Unknown: break;
    }
    if (LookAtFile(host, st) == 0) return 1;
    return IsMissing(errno) ? 0 : -1;
}

void CloseQuietly(int fd) {
    if (fd >= 0) DosSysClose(fd);
}

// Clears O_NONBLOCK once an open that must not hang (a FIFO without a partner) succeeded.
void MakeBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int OpenForReading(const Resolved& r, DosFile& file) {
    FileFacts facts;
    const FileKnown known = KnownFile(r.host, facts);
    if (known == FileKnown::Missing) return MissingCode(r);
    int fd = DosSysOpen(r.host.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return OpenErrorCode(errno, r);
    struct stat st;
    // Devices and FIFOs are no depot files: one could deliver bytes without end or never.
    if (known == FileKnown::Regular) {
        st.st_mode = S_IFREG;
    } else if (DosSysFstat(fd, &st) != 0) {
        const int error = errno;
        CloseQuietly(fd);
        return CodeFromErrno(error);
    }
    if (!S_ISREG(st.st_mode)) {
        CloseQuietly(fd);
        return kErrPathFileAccess;
    }
    // O_NONBLOCK means nothing for the regular file it now is: no call to clear it.
    file.handle = fd;
    if (file.buffer == nullptr) file.buffer = std::make_unique_for_overwrite<char[]>(kDosReadBufferSize);
    return 0;
}

// The new contents go to a hidden file beside the old one (its leading dot keeps it out of
// every DOS listing); DosClose renames it over the old file.
}  // namespace

// ".<pid>.<n>" + `ending`: the process in the name, so a later run knows when it is stale.
std::string TempSuffix(const char* ending) {
    static unsigned counter = 0;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u%s", static_cast<long>(::getpid()), ++counter, ending);
    return suffix;
}

namespace {

int OpenForRewrite(const Resolved& r, DosFile& file) {
    std::string target = r.host;
    struct stat st{};
    FileFacts facts;
    const FileKnown known = KnownFile(target, facts);
    // A file of a held folder this program may write needs no look: it made the last change.
    const bool knownWritable = known == FileKnown::Regular && facts.writable;
    bool exists = knownWritable || (known != FileKnown::Missing && DosSysLstat(target.c_str(), &st) == 0);
    if (knownWritable) st.st_mode = S_IFREG | facts.mode;
    if (!exists && known != FileKnown::Missing && !IsMissing(errno)) return CodeFromErrno(errno);
    if (exists && S_ISLNK(st.st_mode)) {
        // Replace what the link points at, and keep the link.
        std::string real;
        if (DosSysRealpath(target.c_str(), real) == 0)
            target = real;
        else if (!IsMissing(errno))
            return CodeFromErrno(errno);
        exists = DosSysStat(target.c_str(), &st) == 0;
        if (!exists && !IsMissing(errno)) return CodeFromErrno(errno);
    }
    if (!exists) {
        if (!r.parentIsDir) return kErrPathNotFound;
    } else {
        if (S_ISDIR(st.st_mode)) return kErrPathFileAccess;
        if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;  // devices and FIFOs are no depot files
        if (!knownWritable && DosSysAccess(target.c_str(), W_OK) != 0) return CodeFromErrno(errno);
    }
    std::string dir = DirName(target);
    std::string base = BaseName(target);
    RemoveStaleTemps(dir);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string suffix = TempSuffix(".tmp");
        std::string temp = JoinHost(dir, "." + base + suffix);
        int fd = DosSysOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return OpenErrorCode(errno, r);
        }
        file.fileMode = exists ? (st.st_mode & 07777) : NewFileMode();
        ::fchmod(fd, file.fileMode);
        file.handle = fd;
        file.hostPath = target;
        file.tempPath = temp;
        return 0;
    }
    return kErrPathFileAccess;
}

int OpenForAppend(const Resolved& r, DosFile& file) {
    if (!r.parentIsDir) return kErrPathNotFound;
    // The file as it is, then one look at what was opened (a FIFO or device is no depot file;
    // one without a reader refuses a writer that does not wait, a folder any writer).
    bool created = false;
    FileFacts facts;
    const FileKnown known = KnownFile(r.host, facts);
    // A name a held folder does not have is created at once: no link or anything else is there.
    // A known regular file needs no guard against a FIFO (nor the calls that clear it again).
    const int wait = known == FileKnown::Unknown ? O_NONBLOCK : 0;
    int fd = known == FileKnown::Missing ? -1 : DosSysOpen(r.host.c_str(), O_WRONLY | O_APPEND | wait, 0);
    if (known == FileKnown::Missing) {
        fd = DosSysOpen(r.host.c_str(), O_WRONLY | O_APPEND | O_CREAT, NewFileMode());
        if (fd < 0) return OpenErrorCode(errno, r);
        NoteFolderChange(DirName(r.host), BaseName(r.host), {});
        NoteFile(r.host, {0, NewFileMode(), true});
        facts = {0, NewFileMode(), true};
    } else if (fd < 0) {
        if (errno == ENXIO || errno == EISDIR) return kErrPathFileAccess;
        if (errno != ENOENT) return OpenErrorCode(errno, r);
        struct stat link;
        if (DosSysLstat(r.host.c_str(), &link) == 0)
            return kErrPathNotFound;  // a link that leads nowhere: never create its target, wherever it points
        if (!IsMissing(errno)) return CodeFromErrno(errno);
        fd = DosSysOpen(r.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, NewFileMode());
        if (fd < 0) return OpenErrorCode(errno, r);
        created = true;
    }
    struct stat st;
    if (known == FileKnown::Missing || (known == FileKnown::Regular && !created)) {
        file.handle = fd;
        file.appendedSize = facts.size;
        file.fileMode = facts.mode;
        file.factsKept = true;
        return 0;
    }
    const bool looked = DosSysFstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        const int code = looked ? kErrPathFileAccess : CodeFromErrno(errno);
        CloseQuietly(fd);
        return code;
    }
    if (created) NoteFolderChange(DirName(r.host), BaseName(r.host), {});
    MakeBlocking(fd);
    file.handle = fd;
    file.appendedSize = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

// Write mode: every byte into the temporary file, however many calls it takes.
int WriteAll(int fd, std::string_view bytes, std::uint64_t* written = nullptr) {
    while (!bytes.empty()) {
        long n = DosSysWrite(fd, bytes.data(), bytes.size());
        if (n < 0) return CodeFromErrno(errno);
        if (n == 0) return kErrDiskFull;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (written != nullptr) *written += static_cast<std::uint64_t>(n);
    }
    return 0;
}

// Append mode: one call with the whole bytes; whatever part of a failed call reached the
// file is cut off again, back to the size the open (or the last append) left.
int AppendWhole(DosFile& file, std::string_view bytes) {
    long n = DosSysWrite(file.handle, bytes.data(), bytes.size());
    if (n == static_cast<long>(bytes.size())) {
        file.appendedSize += bytes.size();
        if (file.factsKept) NoteFile(file.hostPath, {file.appendedSize, file.fileMode, true});
        return 0;
    }
    ForgetFile(file.hostPath);
    int code = n < 0 ? CodeFromErrno(errno) : kErrDiskFull;
    struct stat now;
    if (DosSysFstat(file.handle, &now) != 0 || static_cast<std::uint64_t>(now.st_size) != file.appendedSize)
        DosSysFtruncate(file.handle, static_cast<long>(file.appendedSize));
    return code;
}

// fsync of the folder, so a rename in it survives a crash: 0 or the code of the failure.
int SyncDirectory(const std::string& dir) { return DosSysSyncFolder(dir.c_str()) == 0 ? 0 : CodeFromErrno(errno); }

}  // namespace

int RemoveHostTree(const std::string& host) {
    // Removed as a file first: a removal needs no look at what it removes, which may fail.
    if (DosSysUnlink(host.c_str()) == 0 || IsMissing(errno)) return 0;
    if (errno != EISDIR && errno != EPERM) return CodeFromErrno(errno);
    std::vector<std::string> names;
    if (DosSysListFolder(host.c_str(), names) != 0) return CodeFromErrno(errno);
    int code = 0;
    for (const std::string& name : names)
        if (const int failed = RemoveHostTree(JoinHost(host, name)); failed != 0 && code == 0) code = failed;
    if (code != 0) return code;
    return DosSysRmdir(host.c_str()) == 0 || IsMissing(errno) ? 0 : CodeFromErrno(errno);
}

namespace {

// A folder an interrupted creation left: nothing in it but empty files (and what dead
// processes left behind).
bool HoldsOnlyEmptyFiles(const std::string& host) {
    struct stat st;
    if (DosSysLstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::vector<std::string> names;
    if (DosSysListFolder(host.c_str(), names) != 0) return false;
    for (const std::string& name : names) {
        if (IsStaleTemporary(host, name)) continue;
        struct stat entry;
        if (DosSysLstat(JoinHost(host, name).c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_size != 0)
            return false;
    }
    return true;
}

int CloseRewrite(DosFile& file) {
    int code = file.writeError;
    if (code == 0 && DosSysFsync(file.handle) != 0) code = CodeFromErrno(errno);
    if (DosSysClose(file.handle) != 0 && code == 0) code = CodeFromErrno(errno);
    file.handle = -1;
    const std::string dir = DirName(file.hostPath);
    // The old file stays under the temporary name until the folder holds the new one on disk.
    DosReplaced how = DosReplaced::Swapped;
    if (code == 0 && DosSysReplace(file.tempPath.c_str(), file.hostPath.c_str(), how) != 0) {
        code = CodeFromErrno(errno);
        DosSysUnlink(file.tempPath.c_str());
        NoteFolderChange(dir, {}, {});
        ForgetFile(file.hostPath);
        return code;
    }
    if (code != 0) {
        DosSysUnlink(file.tempPath.c_str());
        NoteFolderChange(dir, {}, {});
        return code;
    }
    code = SyncDirectory(dir);
    // Without the exchange the old file is gone already: the new one stays, as it did before.
    if (code == 0 || how == DosReplaced::OverOld) {
        if (how == DosReplaced::Swapped) DosSysUnlink(file.tempPath.c_str());  // else only a hidden name is left
        NoteFolderChange(dir, BaseName(file.hostPath), {});
        NoteFile(file.hostPath, {file.writtenSize, file.fileMode, (file.fileMode & 0200u) != 0});
        return 0;
    }
    // The folder sync failed after the move: the old file goes back (or the new one away), so
    // the failed rewrite has no effect.
    DosReplaced back = DosReplaced::Swapped;
    if (how == DosReplaced::IntoFreeName)
        DosSysUnlink(file.hostPath.c_str());
    else if (DosSysReplace(file.tempPath.c_str(), file.hostPath.c_str(), back) == 0 && back == DosReplaced::Swapped)
        DosSysUnlink(file.tempPath.c_str());
    NoteFolderChange(dir, {}, {});
    ForgetFile(file.hostPath);
    return code;
}

int CloseAppend(DosFile& file) {
    int code = file.writeError;
    if (DosSysFsync(file.handle) != 0 && code == 0) code = CodeFromErrno(errno);
    if (DosSysClose(file.handle) != 0 && code == 0) code = CodeFromErrno(errno);
    file.handle = -1;
    if (code != 0) ForgetFile(file.hostPath);
    return code;
}

bool FillBuffer(DosFile& file) {
    if (file.atEnd) return false;
    if (file.buffer == nullptr) file.buffer = std::make_unique_for_overwrite<char[]>(kDosReadBufferSize);
    long n = DosSysRead(file.handle, file.buffer.get(), kDosReadBufferSize);
    file.bufferPos = 0;
    file.bufferEnd = 0;
    if (n <= 0) {
        if (n < 0) file.readError = CodeFromErrno(errno);
        file.atEnd = true;
        return false;
    }
    file.bufferEnd = static_cast<std::size_t>(n);
    return true;
}

bool IsReading(const DosFile& file) { return file.handle >= 0 && file.mode == DosOpenMode::Read; }

// The folders made whole by this program, by the DOS path it made them under, so taking one
// back needs no look-up that may fail where the making did not.
std::unordered_map<std::string, std::string> foldersMadeWhole;

}  // namespace

std::string TakeFolderMadeWhole(std::string_view dosPath) {
    const auto found = foldersMadeWhole.find(std::string(dosPath));
    if (found == foldersMadeWhole.end()) return {};
    std::string host = std::move(found->second);
    foldersMadeWhole.erase(found);
    return host;
}

}  // namespace dos_host

using namespace dos_host;

int DosOpen(std::string_view dosPath, DosOpenMode mode, DosFile& file) {
    if (file.handle >= 0) return kErrFileAlreadyOpen;
    ResetFile(file);
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    if (r.dos.trailingSeparator || r.dos.parts.empty()) return StatIsDir(r.host) ? kErrPathFileAccess : kErrPathNotFound;
    int code = 0;
    switch (mode) {
        case DosOpenMode::Read: code = OpenForReading(r, file); break;
        case DosOpenMode::Write: code = OpenForRewrite(r, file); break;
        case DosOpenMode::Append: code = OpenForAppend(r, file); break;
    }
    if (code != 0) {
        ResetFile(file);
        return code;
    }
    file.mode = mode;
    if (file.hostPath.empty()) file.hostPath = r.host;
    return 0;
}

bool DosIsOpen(const DosFile& file) { return file.handle >= 0; }

bool DosReadByteSlow(DosFile& file, char& byte) {
    if (!IsReading(file)) return false;
    if (file.bufferPos >= file.bufferEnd && !FillBuffer(file)) return false;
    byte = file.buffer[file.bufferPos++];
    return true;
}

bool DosAtEnd(DosFile& file) {
    if (!IsReading(file)) return true;
    if (file.bufferPos < file.bufferEnd) return false;
    return !FillBuffer(file);
}

int DosWrite(DosFile& file, std::string_view bytes) {
    if (file.handle < 0) return kErrBadFileNumber;
    if (file.mode == DosOpenMode::Read) return kErrBadFileMode;
    if (file.mode == DosOpenMode::Write) {
        if (file.writeError == 0) file.writeError = WriteAll(file.handle, bytes, &file.writtenSize);
        return file.writeError;
    }
    if (bytes.empty()) return 0;
    int code = AppendWhole(file, bytes);
    if (code != 0 && file.writeError == 0) file.writeError = code;
    return code;
}

int DosClose(DosFile& file) {
    if (file.handle < 0) {
        ResetFile(file);
        return 0;
    }
    int code = 0;
    switch (file.mode) {
        case DosOpenMode::Read:
            DosSysClose(file.handle);
            break;
        case DosOpenMode::Write: code = CloseRewrite(file); break;
        case DosOpenMode::Append: code = CloseAppend(file); break;
    }
    ResetFile(file);
    return code;
}

int DosMakeDirectory(std::string_view dosPath) {
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    if (r.dos.parts.empty() || Exists(r.host)) return kErrPathFileAccess;
    if (!r.parentIsDir) return kErrPathNotFound;
    if (DosSysMkdir(r.host.c_str(), 0777) != 0) {
        if (errno == EEXIST) return kErrPathFileAccess;
        if (errno == ENOENT) return kErrPathNotFound;
        return CodeFromErrno(errno);
    }
    NoteFolderChange(DirName(r.host), BaseName(r.host), {});
    return 0;
}

int DosMakeDirectoryWhole(std::string_view dosPath, const std::vector<DosNewFile>& files) {
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    if (r.dos.parts.empty()) return kErrPathFileAccess;
    if (!r.parentIsDir) return kErrPathNotFound;
    for (const DosNewFile& f : files)
        if (!IsListableHostName(f.name)) return kErrBadFileName;
    const bool replace = Exists(r.host);
    if (replace && !HoldsOnlyEmptyFiles(r.host)) return kErrPathFileAccess;
    const std::string parent = DirName(r.host);
    const std::string base = BaseName(r.host);
    RemoveStaleTemps(parent);

    std::string temp;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100) return kErrPathFileAccess;
        temp = JoinHost(parent, "." + base + TempSuffix(".tmp"));
        if (DosSysMkdir(temp.c_str(), 0777) == 0) break;
        if (errno != EEXIST) return errno == ENOENT ? kErrPathNotFound : CodeFromErrno(errno);
    }
    int code = 0;
    for (const DosNewFile& f : files) {
        const int fd = DosSysOpen(JoinHost(temp, f.name).c_str(), O_WRONLY | O_CREAT | O_EXCL, NewFileMode());
        if (fd < 0) {
            code = CodeFromErrno(errno);
            break;
        }
        code = WriteAll(fd, f.bytes);
        if (code == 0 && DosSysFsync(fd) != 0) code = CodeFromErrno(errno);
        if (DosSysClose(fd) != 0 && code == 0) code = CodeFromErrno(errno);
        if (code != 0) break;
    }
    if (code == 0) code = SyncDirectory(temp);
    // A half-made folder of an earlier attempt steps aside first and goes once the new one is in.
    const std::string aside = replace ? JoinHost(parent, "." + base + TempSuffix(".old")) : std::string();
    if (code == 0 && replace && DosSysRename(r.host.c_str(), aside.c_str()) != 0) code = CodeFromErrno(errno);
    if (code == 0 && DosSysRename(temp.c_str(), r.host.c_str()) != 0) {
        code = CodeFromErrno(errno);
        if (replace) DosSysRename(aside.c_str(), r.host.c_str());
    }
    // A failed sync of the parent after the move: the new folder goes back out of sight.
    if (code == 0 && (code = SyncDirectory(parent)) != 0 && DosSysRename(r.host.c_str(), temp.c_str()) == 0 && replace)
        DosSysRename(aside.c_str(), r.host.c_str());
    if (code != 0) {
        RemoveHostTree(temp);
        NoteFolderChange(parent, {}, {});
        return code;
    }
    if (replace) RemoveHostTree(aside);
    NoteFolderChange(parent, base, {});
    foldersMadeWhole[std::string(dosPath)] = r.host;
    return 0;
}

bool DosFileExists(std::string_view dosPath) {
    Resolved r;
    if (Resolve(dosPath, r) != 0 || r.dos.parts.empty() || r.dos.trailingSeparator) return false;
    struct stat st;
    return LookUp(r.host, st) == 1 && !S_ISDIR(st.st_mode);
}

int DosFileSize(std::string_view dosPath, std::uint64_t& size) {
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    struct stat st;
    if (LookUp(r.host, st) != 1) return OpenErrorCode(errno, r);
    if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int DosTruncateFile(std::string_view dosPath, std::uint64_t size) {
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    struct stat st;
    if (LookUp(r.host, st) != 1) return OpenErrorCode(errno, r);
    if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;
    if (static_cast<std::uint64_t>(st.st_size) <= size) return 0;
    int fd = DosSysOpen(r.host.c_str(), O_WRONLY | O_NONBLOCK, 0);
    if (fd < 0) return OpenErrorCode(errno, r);
    int code = 0;
    if (DosSysFtruncate(fd, static_cast<long>(size)) != 0 || DosSysFsync(fd) != 0) code = CodeFromErrno(errno);
    if (DosSysClose(fd) != 0 && code == 0) code = CodeFromErrno(errno);
    FileFacts known;
    if (code != 0)
        ForgetFile(r.host);
    else if (KnownFile(r.host, known) == FileKnown::Regular)
        NoteFile(r.host, {size, known.mode, known.writable});
    return code;
}

bool DosDirectoryExists(std::string_view dosPath) {
    Resolved r;
    return Resolve(dosPath, r) == 0 && StatIsDir(r.host);
}

void ResetDosFileSystem() {
    SetDosFolderCache(true);
    ForgetDriveRoots();
    ForgetFolderNames();
    ClearDosFaults();
    SetDosDurableWrites(true);
    foldersMadeWhole.clear();
}

}  // namespace vermala
