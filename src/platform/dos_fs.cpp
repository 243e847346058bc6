// DOS paths on host folders: drive letters, 8.3 names matched without regard to case,
// atomic rewrites and all-or-nothing appends.
#include "platform/dos_fs.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

#include "platform/dos_fs_faults.h"
#include "platform/error_codes.h"
#include "platform/stale_temps.h"
#include "platform/video.h"

namespace vermala {

namespace {

// ---------------------------------------------------------------------------------------
// The seam: counted calls that fail on demand.

struct FaultSlot {
    DosFaultInjection fault;
    int calls = 0;
    bool armed = false;
};

std::array<FaultSlot, kDosSysCallKinds> faults;

// True when this call of `kind` is to fail; errno is then set.
bool ShouldFail(DosSysCall kind, const FaultSlot** slotOut = nullptr) {
    FaultSlot& slot = faults[static_cast<int>(kind)];
    ++slot.calls;
    if (!slot.armed || slot.fault.failOnCall <= 0) return false;
    bool hit = slot.fault.persist ? slot.calls >= slot.fault.failOnCall
                                  : slot.calls == slot.fault.failOnCall;
    if (!hit) return false;
    if (slotOut != nullptr) *slotOut = &slot;
    errno = slot.fault.error;
    return true;
}

}  // namespace

void SetDosFault(const DosFaultInjection& fault) {
    FaultSlot& slot = faults[static_cast<int>(fault.call)];
    slot.fault = fault;
    slot.calls = 0;
    slot.armed = true;
}

void ClearDosFaults() {
    for (FaultSlot& slot : faults) slot = FaultSlot{};
}

int DosSysCallCount(DosSysCall call) { return faults[static_cast<int>(call)].calls; }

int DosSysOpen(const char* path, int flags, unsigned mode) {
    KeepScreenCurrent();  // file work may take long: the user sees the screen it began with
    if (ShouldFail(DosSysCall::Open)) return -1;
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

long DosSysRead(int fd, void* buffer, std::size_t count) {
    if (ShouldFail(DosSysCall::Read)) return -1;
    ssize_t n;
    do {
        n = ::read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

long DosSysWrite(int fd, const void* buffer, std::size_t count) {
    const FaultSlot* slot = nullptr;
    if (ShouldFail(DosSysCall::Write, &slot)) {
        if (slot->fault.shortWrite < 0) return -1;
        // A short write: part of the bytes reach the file, the call reports how many.
        count = std::min(count, static_cast<std::size_t>(slot->fault.shortWrite));
    }
    ssize_t n;
    do {
        n = ::write(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

// Off only for generators of throw-away depots, which are simply run again when cut off.
bool durableWrites = true;

int DosSysFsync(int fd) {
    if (ShouldFail(DosSysCall::Fsync)) return -1;
    if (!durableWrites) return 0;
    return ::fsync(fd);
}

int DosSysRename(const char* from, const char* to) {
    if (ShouldFail(DosSysCall::Rename)) return -1;
    return ::rename(from, to);
}

int DosSysMkdir(const char* path, unsigned mode) {
    if (ShouldFail(DosSysCall::Mkdir)) return -1;
    return ::mkdir(path, static_cast<mode_t>(mode));
}

int DosSysFtruncate(int fd, long length) {
    if (ShouldFail(DosSysCall::Truncate)) return -1;
    int r;
    do {
        r = ::ftruncate(fd, static_cast<off_t>(length));
    } while (r < 0 && errno == EINTR);
    return r;
}

namespace {

// ---------------------------------------------------------------------------------------
// Host errors as run-time error codes. ENOENT and EEXIST depend on what was asked for;
// the callers turn them into kErrPathNotFound and kErrPathFileAccess.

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

int CodeFromErrno(int error) {
    for (const ErrnoCode& e : kErrnoCodes)
        if (e.error == error) return e.code;
    return kErrDeviceIo;  // anything else the device did not do
}

// ---------------------------------------------------------------------------------------
// DOS names.

constexpr std::string_view kForbiddenNameChars = " \"*+,/:;<=>?[\\]|";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperName(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

bool NameCharAllowed(char c, bool wildcards) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
    if (wildcards && (c == '*' || c == '?')) return true;
    return kForbiddenNameChars.find(c) == std::string_view::npos;
}

// A DOS name: base of 1-8, optional extension of up to 3. "NAME." is NAME, as DOS takes it.
// Returns false when `name` is none; `normal` gets the name without a trailing dot.
bool CheckDosName(std::string_view name, bool wildcards, std::string* normal) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (ext.find('.') != std::string_view::npos) return false;
    for (char c : base)
        if (!NameCharAllowed(c, wildcards)) return false;
    for (char c : ext)
        if (!NameCharAllowed(c, wildcards)) return false;
    if (normal != nullptr) *normal = ext.empty() ? std::string(base) : std::string(name);
    return true;
}

// A host name DOS can list: a valid name in its canonical form (no trailing dot).
bool IsListableHostName(std::string_view name) {
    std::string normal;
    return CheckDosName(name, false, &normal) && normal == name;
}

// ---------------------------------------------------------------------------------------
// Paths.

struct DosPath {
    int drive = 2;                       // 0 = A:
    std::vector<std::string> parts;      // below the drive's root, "." and ".." resolved
    bool trailingSeparator = false;      // the path names a directory ("C:\AAADEPOT\")
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits off the drive; 0 or 64.
int SplitDrive(std::string_view path, int& drive, std::string_view& rest) {
    drive = 2;
    rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = Upper(path[0]);
        if (letter < 'A' || letter > 'Z') return kErrBadFileName;
        drive = letter - 'A';
        rest = path.substr(2);
    }
    return 0;
}

// 0 or 64.
int ParseDosPath(std::string_view path, DosPath& out) {
    out = DosPath{};
    std::string_view rest;
    if (int code = SplitDrive(path, out.drive, rest)) return code;
    std::size_t start = 0;
    if (!rest.empty() && IsSeparator(rest[0])) start = 1;  // from the root, like everything
    while (start < rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        std::string_view part = rest.substr(start, end - start);
        if (part.empty()) return kErrBadFileName;  // "\\" inside a path
        if (part == ".") {
        } else if (part == "..") {
            if (!out.parts.empty()) out.parts.pop_back();
        } else {
            std::string normal;
            if (!CheckDosName(part, false, &normal)) return kErrBadFileName;
            out.parts.push_back(normal);
        }
        start = end + 1;
    }
    out.trailingSeparator = !rest.empty() && IsSeparator(rest.back());
    return 0;
}

bool StatIsDir(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// ---------------------------------------------------------------------------------------
// Folder names without regard to case: each folder is listed once and its names kept in a
// map by their upper-case form, so a name spelt in another case costs no more than an exact
// one. A folder is listed again when its identity or modification time changes; this
// program's own creates, renames and removes update the map in place.

struct FolderNames {
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime{};
    bool racy = false;  // listed within a clock tick of its last change: list again next time
    std::unordered_map<std::string, std::vector<std::string>> byUpper;
    std::vector<std::string> staleTemps;  // temporary files and folders of processes that died
};

std::unordered_map<std::string, FolderNames> folderNames;

// A change this close to the listing may share its modification time with a later one.
constexpr long kRacyNanoseconds = 50'000'000;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

void ListFolder(const std::string& dir, const struct stat& st, FolderNames& names) {
    names = FolderNames{};
    names.device = st.st_dev;
    names.inode = st.st_ino;
    names.mtime = st.st_mtim;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    names.racy = Nanoseconds(now) - Nanoseconds(st.st_mtim) < kRacyNanoseconds;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        names.racy = true;
        return;
    }
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name.empty() || name[0] == '.') {
            if (IsStaleTemporary(dir, name)) names.staleTemps.emplace_back(name);
            continue;
        }
        names.byUpper[UpperName(name)].emplace_back(name);
    }
    ::closedir(d);
}

// The names of host folder `dir`, listed anew when it changed; nullptr when it is no folder.
FolderNames* CurrentFolderNames(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        folderNames.erase(dir);
        return nullptr;
    }
    FolderNames& names = folderNames[dir];
    if (names.racy || names.device != st.st_dev || names.inode != st.st_ino || !SameTime(names.mtime, st.st_mtim))
        ListFolder(dir, st, names);
    return &names;
}

// After this program changed `dir`: the map takes the change and the folder's new time, or is
// dropped when the folder changed in other ways as well.
void NoteFolderChange(const std::string& dir, std::string_view added, std::string_view removed) {
    auto it = folderNames.find(dir);
    if (it == folderNames.end()) return;
    FolderNames& names = it->second;
    if (!removed.empty()) {
        auto found = names.byUpper.find(UpperName(removed));
        if (found != names.byUpper.end()) {
            std::erase(found->second, std::string(removed));
            if (found->second.empty()) names.byUpper.erase(found);
        }
    }
    if (!added.empty() && added[0] != '.') {
        std::vector<std::string>& spellings = names.byUpper[UpperName(added)];
        if (std::find(spellings.begin(), spellings.end(), added) == spellings.end()) spellings.emplace_back(added);
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || st.st_dev != names.device || st.st_ino != names.inode) {
        folderNames.erase(it);
        return;
    }
    names.mtime = st.st_mtim;
}

void RemoveHostTree(const std::string& host);

// Before a rewrite or a new folder in `dir`: what dead processes left there goes.
void RemoveStaleTemps(const std::string& dir) {
    FolderNames* names = CurrentFolderNames(dir);
    if (names == nullptr || names->staleTemps.empty()) return;
    for (const std::string& name : names->staleTemps) RemoveHostTree(JoinHost(dir, name));
    names->staleTemps.clear();
    NoteFolderChange(dir, {}, {});
}

// The entry of host folder `dir` that DOS name `name` means: the exact spelling when it
// exists, else the first (by byte order) that differs only in case, else `name` as built.
std::string MatchHostName(const std::string& dir, const std::string& name) {
    FolderNames* names = CurrentFolderNames(dir);
    if (names == nullptr) return name;
    auto found = names->byUpper.find(UpperName(name));
    if (found == names->byUpper.end()) return name;
    const std::vector<std::string>& spellings = found->second;
    if (std::find(spellings.begin(), spellings.end(), name) != spellings.end()) return name;
    return *std::min_element(spellings.begin(), spellings.end());
}

// ---------------------------------------------------------------------------------------
// Drives.

std::array<std::string, 26> driveRoots;  // set by SetDosDriveRoot; empty = default

constexpr std::string_view kWorkingDirectory = ".";
constexpr std::string_view kDriveLinkName = "LAUFWERK.";

// The host folder of a drive: 0, 76 (no such drive) or 71 (not ready).
int DriveRoot(int drive, std::string& root) {
    if (drive < 0 || drive >= 26) return kErrPathNotFound;
    const std::string& set = driveRoots[drive];
    if (!set.empty()) {
        root = set;
    } else if (drive <= 1) {
        return kErrDiskNotReady;  // the floppy drives: there, but never a disk in them
    } else if (drive == 2) {
        root = std::string(kWorkingDirectory);
    } else {
        std::string cRoot;
        if (DriveRoot(2, cRoot) != 0) return kErrPathNotFound;
        std::string link = std::string(kDriveLinkName) + static_cast<char>('A' + drive);
        std::string host = MatchHostName(cRoot, link);
        root = JoinHost(cRoot, host);
        if (!Exists(root)) return kErrPathNotFound;
    }
    return StatIsDir(root) ? 0 : kErrDiskNotReady;
}

struct Resolved {
    DosPath dos;
    std::string host;        // the path on the host (no trailing slash)
    bool parentIsDir = false;  // the folder the last component lives in exists
};

// Folders found while the cache is on (SetDosFolderCache): the DOS folder, drive letter
// first, and the host folder it is.
bool folderCacheOn = false;
std::string cachedDosFolder, cachedHostFolder;

// Resolves a DOS path on the host; 0, 64, 71 or 76.
int Resolve(std::string_view dosPath, Resolved& r) {
    if (int code = ParseDosPath(dosPath, r.dos)) return code;
    const std::size_t count = r.dos.parts.size();
    std::string dosFolder;
    if (folderCacheOn && count > 0) {
        dosFolder = static_cast<char>('A' + r.dos.drive);
        for (std::size_t i = 0; i + 1 < count; ++i) (dosFolder += '\\') += r.dos.parts[i];
        if (dosFolder == cachedDosFolder) {
            r.parentIsDir = true;
            r.host = JoinHost(cachedHostFolder, MatchHostName(cachedHostFolder, r.dos.parts.back()));
            return 0;
        }
    }
    if (int code = DriveRoot(r.dos.drive, r.host)) return code;
    r.parentIsDir = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && r.parentIsDir) r.parentIsDir = StatIsDir(r.host);
        if (i + 1 == count && r.parentIsDir && !dosFolder.empty()) {
            cachedDosFolder = dosFolder;
            cachedHostFolder = r.host;
        }
        const std::string& part = r.dos.parts[i];
        r.host = JoinHost(r.host, r.parentIsDir ? MatchHostName(r.host, part) : part);
    }
    return 0;
}

// ENOENT means the file is missing when its folder is there, else the path.
int MissingCode(const Resolved& r) { return r.parentIsDir ? kErrFileNotFound : kErrPathNotFound; }

int OpenErrorCode(int error, const Resolved& r) {
    if (error == ENOENT) return MissingCode(r);
    return CodeFromErrno(error);
}

std::string DirName(const std::string& host) {
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

std::string BaseName(const std::string& host) {
    std::size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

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
}

void CloseQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Clears O_NONBLOCK once an open that must not hang (a FIFO without a partner) succeeded.
void MakeBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int OpenForReading(const Resolved& r, DosFile& file) {
    int fd = DosSysOpen(r.host.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return OpenErrorCode(errno, r);
    struct stat st;
    // Devices and FIFOs are no depot files: one could deliver bytes without end or never.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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
// ".<pid>.<n>" + `ending`: the process in the name, so a later run knows when it is stale.
std::string TempSuffix(const char* ending) {
    static unsigned counter = 0;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u%s", static_cast<long>(::getpid()), ++counter, ending);
    return suffix;
}

int OpenForRewrite(const Resolved& r, DosFile& file) {
    std::string target = r.host;
    struct stat st;
    bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replace what the link points at, and keep the link.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
        exists = ::stat(target.c_str(), &st) == 0;
    }
    if (!exists) {
        if (!r.parentIsDir) return kErrPathNotFound;
    } else {
        if (S_ISDIR(st.st_mode)) return kErrPathFileAccess;
        if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;  // devices and FIFOs are no depot files
        if (::access(target.c_str(), W_OK) != 0) return CodeFromErrno(errno);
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
        ::fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
        file.handle = fd;
        file.hostPath = target;
        file.tempPath = temp;
        return 0;
    }
    return kErrPathFileAccess;
}

int OpenForAppend(const Resolved& r, DosFile& file) {
    if (!r.parentIsDir) return kErrPathNotFound;
    struct stat st;
    const bool existed = ::stat(r.host.c_str(), &st) == 0;
    if (existed) {
        if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;
    } else if (::lstat(r.host.c_str(), &st) == 0) {
        return kErrPathNotFound;  // a link that leads nowhere: never create its target, wherever it points
    }
    int fd = DosSysOpen(r.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, NewFileMode());
    if (fd < 0) return OpenErrorCode(errno, r);
    if (!existed) NoteFolderChange(DirName(r.host), BaseName(r.host), {});
    MakeBlocking(fd);
    file.handle = fd;
    return 0;
}

// Write mode: every byte into the temporary file, however many calls it takes.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        long n = DosSysWrite(fd, bytes.data(), bytes.size());
        if (n < 0) return CodeFromErrno(errno);
        if (n == 0) return kErrDiskFull;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Append mode: one call with the whole bytes; whatever part of a failed call reached the
// file is cut off again.
int AppendWhole(int fd, std::string_view bytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return CodeFromErrno(errno);
    long n = DosSysWrite(fd, bytes.data(), bytes.size());
    if (n == static_cast<long>(bytes.size())) return 0;
    int code = n < 0 ? CodeFromErrno(errno) : kErrDiskFull;
    struct stat now;
    if (::fstat(fd, &now) == 0 && now.st_size != st.st_size)
        DosSysFtruncate(fd, static_cast<long>(st.st_size));
    return code;
}

// fsync of the folder, so the rename itself survives a crash; nothing to undo if it fails.
void SyncDirectory(const std::string& dir) {
    if (!durableWrites) return;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file, or a folder with everything in it (what this module's temporary folders hold).
void RemoveHostTree(const std::string& host) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(host.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(d)) {
                std::string_view name(e->d_name);
                if (name != "." && name != "..") names.emplace_back(name);
            }
            ::closedir(d);
            for (const std::string& name : names) RemoveHostTree(JoinHost(host, name));
        }
        ::rmdir(host.c_str());
    } else {
        ::unlink(host.c_str());
    }
}

// A folder an interrupted creation left: nothing in it but empty files (and what dead
// processes left behind).
bool HoldsOnlyEmptyFiles(const std::string& host) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    DIR* d = ::opendir(host.c_str());
    if (d == nullptr) return false;
    bool onlyEmpty = true;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name == "." || name == ".." || IsStaleTemporary(host, name)) continue;
        struct stat entry;
        if (::lstat(JoinHost(host, name).c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_size != 0) {
            onlyEmpty = false;
            break;
        }
    }
    ::closedir(d);
    return onlyEmpty;
}

int CloseRewrite(DosFile& file) {
    int code = file.writeError;
    if (code == 0 && DosSysFsync(file.handle) != 0) code = CodeFromErrno(errno);
    if (::close(file.handle) != 0 && code == 0) code = CodeFromErrno(errno);
    file.handle = -1;
    if (code == 0 && DosSysRename(file.tempPath.c_str(), file.hostPath.c_str()) != 0)
        code = CodeFromErrno(errno);
    if (code != 0) {
        ::unlink(file.tempPath.c_str());
        NoteFolderChange(DirName(file.hostPath), {}, {});
        return code;
    }
    SyncDirectory(DirName(file.hostPath));
    NoteFolderChange(DirName(file.hostPath), BaseName(file.hostPath), {});
    return 0;
}

int CloseAppend(DosFile& file) {
    int code = file.writeError;
    if (DosSysFsync(file.handle) != 0 && code == 0) code = CodeFromErrno(errno);
    if (::close(file.handle) != 0 && code == 0) code = CodeFromErrno(errno);
    file.handle = -1;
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

// ---------------------------------------------------------------------------------------
// Find first / next.

// The 11 characters of a name as DOS compares them: 8 of name, 3 of extension, blank-filled.
std::string FcbForm(std::string_view name) {
    std::string out(11, ' ');
    if (name == "." || name == "..") {
        out.replace(0, name.size(), name);
        return out;
    }
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto fill = [&out](std::string_view field, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < field.size() && i < width; ++i) {
            if (field[i] == '*') {
                for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = Upper(field[i]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

bool FcbMatch(const std::string& pattern, const std::string& name) {
    for (std::size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

int ListEntries(const std::string& hostDir, bool isRoot, const std::string& fcbPattern,
                int attributes, std::vector<DosDirEntry>& out) {
    DIR* d = ::opendir(hostDir.c_str());
    if (d == nullptr) return errno == ENOENT ? kErrPathNotFound : CodeFromErrno(errno);
    bool wantDirs = (attributes & kDosAttrDirectory) != 0;
    std::vector<DosDirEntry> found;
    while (dirent* e = ::readdir(d)) {
        std::string_view hostName(e->d_name);
        if (!IsListableHostName(hostName)) continue;  // also every name starting with "."
        struct stat st;
        if (::stat(JoinHost(hostDir, hostName).c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        if (isDir && !wantDirs) continue;
        std::string name = UpperName(hostName);
        if (!FcbMatch(fcbPattern, FcbForm(name))) continue;
        DosDirEntry entry;
        entry.name = name;
        if (isDir) {
            entry.attributes = kDosAttrDirectory;
        } else {
            entry.attributes = kDosAttrArchive | ((st.st_mode & 0222) == 0 ? kDosAttrReadOnly : 0);
            entry.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(st.st_size);
        }
        found.push_back(entry);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end(),
              [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
    // Host names that differ only in case are one DOS name.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name == b.name; }),
                found.end());
    out.clear();
    if (!isRoot && wantDirs) {
        for (const char* dots : {".", ".."})
            if (FcbMatch(fcbPattern, FcbForm(dots))) out.push_back({dots, kDosAttrDirectory, 0});
    }
    out.insert(out.end(), found.begin(), found.end());
    return 0;
}

}  // namespace

int DosCodeFromErrno(int error) { return CodeFromErrno(error); }

// -------------------------------------------------------------------------------------------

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
        if (file.writeError == 0) file.writeError = WriteAll(file.handle, bytes);
        return file.writeError;
    }
    if (bytes.empty()) return 0;
    int code = AppendWhole(file.handle, bytes);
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
            ::close(file.handle);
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
        if (::close(fd) != 0 && code == 0) code = CodeFromErrno(errno);
        if (code != 0) break;
    }
    if (code == 0) SyncDirectory(temp);
    // A half-made folder of an earlier attempt steps aside first and goes once the new one is in.
    const std::string aside = replace ? JoinHost(parent, "." + base + TempSuffix(".old")) : std::string();
    if (code == 0 && replace && DosSysRename(r.host.c_str(), aside.c_str()) != 0) code = CodeFromErrno(errno);
    if (code == 0 && DosSysRename(temp.c_str(), r.host.c_str()) != 0) {
        code = CodeFromErrno(errno);
        if (replace) ::rename(aside.c_str(), r.host.c_str());
    }
    if (code != 0) {
        RemoveHostTree(temp);
        NoteFolderChange(parent, {}, {});
        return code;
    }
    SyncDirectory(parent);
    if (replace) RemoveHostTree(aside);
    NoteFolderChange(parent, base, {});
    return 0;
}

bool DosFileExists(std::string_view dosPath) {
    Resolved r;
    if (Resolve(dosPath, r) != 0 || r.dos.parts.empty() || r.dos.trailingSeparator) return false;
    struct stat st;
    return ::stat(r.host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int DosFileSize(std::string_view dosPath, std::uint64_t& size) {
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    struct stat st;
    if (::stat(r.host.c_str(), &st) != 0) return OpenErrorCode(errno, r);
    if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int DosTruncateFile(std::string_view dosPath, std::uint64_t size) {
    Resolved r;
    if (int code = Resolve(dosPath, r)) return code;
    struct stat st;
    if (::stat(r.host.c_str(), &st) != 0) return OpenErrorCode(errno, r);
    if (!S_ISREG(st.st_mode)) return kErrPathFileAccess;
    if (static_cast<std::uint64_t>(st.st_size) <= size) return 0;
    int fd = DosSysOpen(r.host.c_str(), O_WRONLY | O_NONBLOCK, 0);
    if (fd < 0) return OpenErrorCode(errno, r);
    int code = 0;
    if (DosSysFtruncate(fd, static_cast<long>(size)) != 0 || DosSysFsync(fd) != 0) code = CodeFromErrno(errno);
    if (::close(fd) != 0 && code == 0) code = CodeFromErrno(errno);
    return code;
}

bool DosDirectoryExists(std::string_view dosPath) {
    Resolved r;
    return Resolve(dosPath, r) == 0 && StatIsDir(r.host);
}

int DosFindFirst(std::string_view pattern, int attributes, DosFindState& state, DosDirEntry& entry) {
    state = DosFindState{};
    // The last component is the name pattern, the rest the folder to list.
    int drive = 2;
    std::string_view rest;
    if (int code = SplitDrive(pattern, drive, rest)) return code;
    std::size_t cut = rest.find_last_of("\\/");
    std::string_view dirPart = cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut + 1);
    std::string_view namePart = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    if (namePart.empty()) return kErrFileNotFound;
    if (namePart != "." && namePart != ".." && !CheckDosName(namePart, true, nullptr)) return kErrBadFileName;

    std::string dirPath = std::string(pattern.substr(0, pattern.size() - rest.size()));
    dirPath += dirPart;
    Resolved r;
    if (int code = Resolve(dirPath, r)) return code;
    if (!StatIsDir(r.host)) return kErrPathNotFound;
    if (int code = ListEntries(r.host, r.dos.parts.empty(), FcbForm(namePart), attributes, state.entries))
        return code;
    return DosFindNext(state, entry);
}

int DosFindNext(DosFindState& state, DosDirEntry& entry) {
    if (state.next >= state.entries.size()) return kErrFileNotFound;
    entry = state.entries[state.next++];
    return 0;
}

bool DosDriveExists(char letter) {
    std::string root;
    return DriveRoot(Upper(letter) - 'A', root) != kErrPathNotFound;
}

bool DosDriveReady(char letter) {
    std::string root;
    return DriveRoot(Upper(letter) - 'A', root) == 0;
}

std::string DosHostPath(std::string_view dosPath) {
    Resolved r;
    if (Resolve(dosPath, r) != 0) return {};
    if (r.dos.trailingSeparator && r.host.back() != '/') r.host += '/';
    return r.host;
}

void SetDosDurableWrites(bool durable) { durableWrites = durable; }

void SetDosFolderCache(bool on) {
    folderCacheOn = on;
    cachedDosFolder.clear();
    cachedHostFolder.clear();
}

void SetDosDriveRoot(char letter, std::string hostFolder) {
    int drive = Upper(letter) - 'A';
    if (drive < 0 || drive >= 26) return;
    while (hostFolder.size() > 1 && hostFolder.back() == '/') hostFolder.pop_back();
    driveRoots[drive] = std::move(hostFolder);
    cachedDosFolder.clear();
}

void ResetDosFileSystem() {
    SetDosFolderCache(false);
    for (std::string& root : driveRoots) root.clear();
    folderNames.clear();
    ClearDosFaults();
    durableWrites = true;
}

}  // namespace vermala
