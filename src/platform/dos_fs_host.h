#pragma once
// The DOS file layer's own parts, shared by its files and by nothing else: host errors as
// run-time error codes, DOS names, paths and their resolution on the host, the folder-name
// cache, and the removal of what a failed step left.
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vermala::dos_host {

// dos_fs_errors.cpp: a host errno as the handler's code. ENOENT and EEXIST depend on what
// was asked for; the callers turn them into kErrPathNotFound and kErrPathFileAccess.
int CodeFromErrno(int error);
// ENOENT or ENOTDIR: the name is not there (any other failure of a look-up is a failure).
inline bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

// dos_names.cpp
char Upper(char c);
std::string UpperName(std::string_view s);
// A DOS name: base of 1-8, optional extension of up to 3. "NAME." is NAME, as DOS takes it.
// Returns false when `name` is none; `normal` gets the name without a trailing dot.
bool CheckDosName(std::string_view name, bool wildcards, std::string* normal);
// A host name DOS can list: a valid name in its canonical form (no trailing dot).
bool IsListableHostName(std::string_view name);

// dos_paths.cpp
struct DosPath {
    int drive = 2;                       // 0 = A:
    std::vector<std::string> parts;      // below the drive's root, "." and ".." resolved
    bool trailingSeparator = false;      // the path names a directory ("C:\AAADEPOT\")
};
// Splits off the drive; 0 or 64.
int SplitDrive(std::string_view path, int& drive, std::string_view& rest);
// 0 or 64.
int ParseDosPath(std::string_view path, DosPath& out);
bool StatIsDir(const std::string& host);
bool Exists(const std::string& host);
std::string JoinHost(const std::string& dir, std::string_view name);
std::string DirName(const std::string& host);
std::string BaseName(const std::string& host);

// dos_folder_names.cpp
// After this program changed `dir`: the cache takes the change as known.
void NoteFolderChange(const std::string& dir, std::string_view added, std::string_view removed);
// Before a rewrite or a new folder in `dir`: what dead processes left there goes.
void RemoveStaleTemps(const std::string& dir);
// The entry of host folder `dir` that DOS name `name` means; empty, errno set, when the
// folder cannot be listed.
std::string MatchHostName(const std::string& dir, const std::string& name);
// The same with one look at the folder: 0 and `match`, or the errno why there is no match
// (ENOENT or ENOTDIR: `dir` is no folder; another: it cannot be looked at or listed).
int MatchInFolder(const std::string& dir, const std::string& name, std::string& match);
void ForgetFolderNames();
// After a change that replaced the folder `dir` names (an exchange, a removal).
void ForgetFolderNamesOf(const std::string& dir);
// While this program holds the lock in the folder of this identity: its names are known
// without a look, and so are its files once looked at (dropped when the lock goes).
void HoldFolderNames(unsigned long long device, unsigned long long inode, bool held);
// What a look at a regular file (no link) of a held folder found, kept up to date by this
// program's own appends, rewrites, truncations and removals.
struct FileFacts {
    std::uint64_t size = 0;
    unsigned mode = 0;       // the permission bits
    bool writable = false;   // this program may write it (a look at the access made)
};
enum class FileKnown { Unknown, Missing, Regular };
// Regular (with `facts`) or Missing only for a file of a held folder this program knows.
FileKnown KnownFile(const std::string& host, FileFacts& facts);
// Kept only for a file of a held folder; a file it may not write keeps `writable` false.
void NoteFile(const std::string& host, const FileFacts& facts);
// After a change of the file whose outcome is not known for sure (a failure half-way).
void ForgetFile(const std::string& host);

// dos_drives.cpp
struct Resolved {
    DosPath dos;
    std::string host;          // the path on the host (no trailing slash)
    bool parentIsDir = false;  // the folder the last component lives in exists
};
// The host folder of a drive: 0, 76 (no such drive) or 71 (not ready).
int DriveRoot(int drive, std::string& root);
// Resolves a DOS path on the host; 0, 64, 71, 76 or the code of a folder that cannot be listed.
int Resolve(std::string_view dosPath, Resolved& r);
// ENOENT means the file is missing when its folder is there, else the path.
int MissingCode(const Resolved& r);
int OpenErrorCode(int error, const Resolved& r);
void ForgetDriveRoots();

// dos_fs.cpp: removes a file, or a folder with everything in it (what the temporary folders
// hold); 0 (also when it is not there) or the code of the first failure.
int RemoveHostTree(const std::string& host);
// The host folder DosMakeDirectoryWhole made under `dosPath` (empty if none), forgotten here.
std::string TakeFolderMadeWhole(std::string_view dosPath);
// ".<pid>.<n>" + `ending`: the name of a hidden temporary beside its target ends so, and a
// later run knows from it when its process is gone.
std::string TempSuffix(const char* ending);

}  // namespace vermala::dos_host
