// Folder names without regard to case: each folder is listed once and its names kept in a
// map by their upper-case form, so a name spelt in another case costs no more than an exact
// one. A folder is listed again when its identity or modification time changes; this
// program's own creates, renames and removes update the map in place.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"
#include "platform/stale_temps.h"

namespace vermala::dos_host {

namespace {

struct FolderNames {
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime{};
    bool racy = false;  // listed within a clock tick of its last change: list again next time
    int listError = 0;  // the errno of a listing that failed: no name of it can be matched
    std::unordered_map<std::string, std::vector<std::string>> byUpper;
    std::vector<std::string> staleTemps;  // temporary files and folders of processes that died
    std::unordered_map<std::string, FileFacts> files;  // held folders only: by host name
};

std::unordered_map<std::string, FolderNames> folderNames;
// Folders whose lock this program holds, by their identity (which an exchange of folders
// takes along): no other program changes them, so their names are taken as known without a
// look at the folder, and only this program's own changes (noted as it makes them) change them.
std::map<std::pair<unsigned long long, unsigned long long>, int> heldFolders;

// A change this close to the listing may share its modification time with a later one.
constexpr long kRacyNanoseconds = 50'000'000;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

}  // namespace

namespace {

void ListFolder(const std::string& dir, const struct stat& st, FolderNames& names) {
    names = FolderNames{};
    names.device = st.st_dev;
    names.inode = st.st_ino;
    names.mtime = st.st_mtim;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    names.racy = Nanoseconds(now) - Nanoseconds(st.st_mtim) < kRacyNanoseconds;
    std::vector<std::string> listed;
    if (DosSysListFolder(dir.c_str(), listed) != 0) {
        names.listError = errno;
        names.racy = true;  // looked at again next time
        return;
    }
    for (std::string& name : listed) {
        if (name.empty() || name[0] == '.') {
            if (IsStaleTemporary(dir, name)) names.staleTemps.push_back(std::move(name));
            continue;
        }
        names.byUpper[UpperName(name)].push_back(std::move(name));
    }
}

// The names of host folder `dir`, listed anew when it changed; nullptr (errno set, ENOTDIR
// for a file) when it is no folder or cannot be looked at.
FolderNames* CurrentFolderNames(const std::string& dir) {
    if (auto known = folderNames.find(dir); known != folderNames.end() && known->second.listError == 0 &&
                                            heldFolders.contains({known->second.device, known->second.inode}))
        return &known->second;
    struct stat st;
    const bool looked = DosSysStat(dir.c_str(), &st) == 0;
    if (!looked || !S_ISDIR(st.st_mode)) {
        const int error = looked ? ENOTDIR : errno;
        folderNames.erase(dir);
        errno = error;
        return nullptr;
    }
    FolderNames& names = folderNames[dir];
    if (names.racy || names.device != st.st_dev || names.inode != st.st_ino || !SameTime(names.mtime, st.st_mtim))
        ListFolder(dir, st, names);
    return &names;
}

}  // namespace

// After this program changed `dir`: the map takes the change and the folder's new time, or is
// dropped when the folder changed in other ways as well.
void NoteFolderChange(const std::string& dir, std::string_view added, std::string_view removed) {
    auto it = folderNames.find(dir);
    if (it == folderNames.end()) return;
    FolderNames& names = it->second;
    if (names.listError != 0) {
        folderNames.erase(it);  // never listed whole: nothing to bring up to date
        return;
    }
    if (!removed.empty()) {
        names.files.erase(std::string(removed));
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
    if (heldFolders.contains({names.device, names.inode})) return;  // known without its time
    struct stat st;
    if (DosSysStat(dir.c_str(), &st) != 0 || st.st_dev != names.device || st.st_ino != names.inode) {
        folderNames.erase(it);
        return;
    }
    names.mtime = st.st_mtim;
    // The change is this program's own and the map holds it: no listing again for it, or a
    // loop of file operations would list the folder once per operation.
    names.racy = false;
}

// Before a rewrite or a new folder in `dir`: what dead processes left there goes.
void RemoveStaleTemps(const std::string& dir) {
    FolderNames* names = CurrentFolderNames(dir);
    if (names == nullptr || names->staleTemps.empty()) return;
    for (const std::string& name : names->staleTemps) RemoveHostTree(JoinHost(dir, name));
    names->staleTemps.clear();
    NoteFolderChange(dir, {}, {});
}

// The entry of host folder `dir` that DOS name `name` means: the exact spelling when it
// exists, else the first (by byte order) that differs only in case, else `name` as built;
// empty (and errno set) when the folder cannot be listed.
std::string MatchHostName(const std::string& dir, const std::string& name) {
    std::string match;
    const int error = MatchInFolder(dir, name, match);
    if (error == 0) return match;
    if (IsMissing(error)) return name;
    errno = error;
    return {};
}

int MatchInFolder(const std::string& dir, const std::string& name, std::string& match) {
    FolderNames* names = CurrentFolderNames(dir);
    if (names == nullptr) return errno;
    if (names->listError != 0) return names->listError;
    match = name;
    auto found = names->byUpper.find(UpperName(name));
    if (found == names->byUpper.end()) return 0;
    const std::vector<std::string>& spellings = found->second;
    if (std::find(spellings.begin(), spellings.end(), name) == spellings.end())
        match = *std::min_element(spellings.begin(), spellings.end());
    return 0;
}
void ForgetFolderNames() {
    folderNames.clear();
    heldFolders.clear();
}

void ForgetFolderNamesOf(const std::string& dir) { folderNames.erase(dir); }

namespace {

// The names of `dir` when it is a held folder listed whole: its files are then known.
FolderNames* HeldFolderNames(const std::string& dir) {
    auto known = folderNames.find(dir);
    if (known == folderNames.end() || known->second.listError != 0 ||
        !heldFolders.contains({known->second.device, known->second.inode}))
        return nullptr;
    return &known->second;
}

}  // namespace

FileKnown KnownFile(const std::string& host, FileFacts& facts) {
    FolderNames* names = HeldFolderNames(DirName(host));
    if (names == nullptr) return FileKnown::Unknown;
    const std::string base = BaseName(host);
    if (auto found = names->files.find(base); found != names->files.end()) {
        facts = found->second;
        return FileKnown::Regular;
    }
    const auto spellings = names->byUpper.find(UpperName(base));
    if (spellings == names->byUpper.end() ||
        std::find(spellings->second.begin(), spellings->second.end(), base) == spellings->second.end())
        return FileKnown::Missing;
    return FileKnown::Unknown;
}

void NoteFile(const std::string& host, const FileFacts& facts) {
    if (FolderNames* names = HeldFolderNames(DirName(host))) names->files[BaseName(host)] = facts;
}

void ForgetFile(const std::string& host) {
    if (auto known = folderNames.find(DirName(host)); known != folderNames.end()) known->second.files.erase(BaseName(host));
}

void HoldFolderNames(unsigned long long device, unsigned long long inode, bool held) {
    // What was known of its files counts only while the lock keeps other programs out.
    for (auto& [dir, names] : folderNames)
        if (names.device == device && names.inode == inode) names.files.clear();
    if (held) {
        ++heldFolders[{device, inode}];
    } else if (auto it = heldFolders.find({device, inode}); it != heldFolders.end() && --it->second <= 0) {
        heldFolders.erase(it);
    }
}

}  // namespace vermala::dos_host
