// Drives: C: the working folder, A: and B: never ready, any other letter a LAUFWERK.<X> entry
// of C:'s root; and DOS paths resolved on them.
#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"

namespace vermala {

namespace dos_host {

namespace {

std::array<std::string, 26> driveRoots;  // set by SetDosDriveRoot; empty = default

constexpr std::string_view kWorkingDirectory = ".";
constexpr std::string_view kDriveLinkName = "LAUFWERK.";

// Folders found while the cache is on (SetDosFolderCache): the DOS folder, drive letter
// first, and the host folder it is.
bool folderCacheOn = true;
std::string cachedDosFolder, cachedHostFolder;

}  // namespace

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
        if (host.empty()) return CodeFromErrno(errno);
        root = JoinHost(cRoot, host);
        if (!Exists(root)) return kErrPathNotFound;
    }
    return StatIsDir(root) ? 0 : kErrDiskNotReady;
}

int Resolve(std::string_view dosPath, Resolved& r) {
    if (int code = ParseDosPath(dosPath, r.dos)) return code;
    const std::size_t count = r.dos.parts.size();
    std::string dosFolder;
    // Only drives whose root is fixed: a LAUFWERK entry may lead elsewhere at any time.
    if (folderCacheOn && count > 0 && (r.dos.drive == 2 || !driveRoots[r.dos.drive].empty())) {
        dosFolder = static_cast<char>('A' + r.dos.drive);
        for (std::size_t i = 0; i + 1 < count; ++i) (dosFolder += '\\') += r.dos.parts[i];
        if (dosFolder == cachedDosFolder) {
            // The one look at the folder that every path needs tells whether it is still there.
            std::string name;
            const int error = MatchInFolder(cachedHostFolder, r.dos.parts.back(), name);
            if (error == 0) {
                r.parentIsDir = true;
                r.host = JoinHost(cachedHostFolder, name);
                return 0;
            }
            if (!IsMissing(error)) return CodeFromErrno(error);
            cachedDosFolder.clear();  // gone: looked up again from the drive's root
        }
    }
    if (int code = DriveRoot(r.dos.drive, r.host)) return code;
    r.parentIsDir = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& part = r.dos.parts[i];
        if (!r.parentIsDir) {
            r.host = JoinHost(r.host, part);
            continue;
        }
        // The look that matches the name also tells whether the folder is one.
        std::string name;
        const int error = MatchInFolder(r.host, part, name);
        if (error != 0 && !IsMissing(error)) return CodeFromErrno(error);
        if (error != 0) {
            r.parentIsDir = false;
            name = part;
        } else if (i + 1 == count && !dosFolder.empty()) {
            cachedDosFolder = dosFolder;
            cachedHostFolder = r.host;
        }
        r.host = JoinHost(r.host, name);
    }
    return 0;
}

// ENOENT means the file is missing when its folder is there, else the path.
int MissingCode(const Resolved& r) { return r.parentIsDir ? kErrFileNotFound : kErrPathNotFound; }

int OpenErrorCode(int error, const Resolved& r) {
    if (error == ENOENT) return MissingCode(r);
    return CodeFromErrno(error);
}

void ForgetDriveRoots() {
    for (std::string& root : driveRoots) root.clear();
    cachedDosFolder.clear();
}

}  // namespace dos_host

using namespace dos_host;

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

}  // namespace vermala
