#pragma once
// DOS paths (drive letter, backslashes, 8.3 names without regard to case) on host folders.
// Every operation returns 0 or the run-time error code of the failure (53, 76, 75 ...);
// callers hand a non-zero code to RaiseError.
//
// Paths: "X:" in front picks the drive, otherwise C:. The program's current directory on
// every drive is its root, so "AAADEPOT\stamm.dat" is "C:\AAADEPOT\stamm.dat". "\" and "/"
// both separate (DOS itself takes both), "." stays, ".." goes up but never above the root.
// Each component must be a DOS name: 1-8 characters, optionally "." and 1-3 more, none of
// the blank, control bytes, bytes above 127 or " * + , / : ; < = > ? [ \ ] | (else 64).
// Existing host names match without regard to case (the exact spelling wins when several
// do); new files and directories get the name as the caller built it. Each folder is listed
// once and kept as a map of its names, listed again when its modification time changes
// (not looked at again while this program holds the lock in it).
//
// Rewrites and new folders are built under hidden names ".<name>.<pid>.<n>.tmp" beside their
// target; what a process that died left under such names is removed before the next rewrite
// or new folder in that folder.
//
// Drives: A: and B: exist but are never ready (71). C: is the working directory. Any other
// letter X exists when C:'s root holds an entry named LAUFWERK.X (any case; usually a link
// to a folder): it is ready when that entry is (or leads to) a folder, else not ready (71).
// SetDosDriveRoot overrides any letter. A path on a drive that does not exist fails with 76.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

enum class DosOpenMode { Read, Write, Append };

// An open file. A file opened for writing goes to a temporary file in the same folder and
// replaces the old one only when it is closed whole; appends are written one call at a time.
struct DosFile {
    int handle = -1;
    DosOpenMode mode = DosOpenMode::Read;
    std::string hostPath;   // the file as it is named on the host
    std::string tempPath;   // Write mode: where the new contents go until DosClose
    // Read mode: bytes read ahead (kDosReadBufferSize, allocated once and not cleared: a
    // list over ten thousand files would spend more time zeroing buffers than reading).
    std::unique_ptr<char[]> buffer;
    std::size_t bufferPos = 0;
    std::size_t bufferEnd = 0;  // bytes of `buffer` that hold data
    bool atEnd = false;
    int writeError = 0;     // first failed write; DosClose then keeps the old file
    int readError = 0;      // a failed read (57 ...); reading then reports the end
    std::uint64_t appendedSize = 0;  // Append mode: the size a failed append is cut back to
    std::uint64_t writtenSize = 0;   // Write mode: the bytes of the new contents so far
    unsigned fileMode = 0;           // Write and Append: the file's permission bits, when known
    bool factsKept = false;          // Append: the file is one whose facts the layer keeps
};

constexpr std::size_t kDosReadBufferSize = 64 * 1024;

// DOS file attributes (find first/next).
constexpr int kDosAttrReadOnly = 0x01, kDosAttrHidden = 0x02, kDosAttrSystem = 0x04,
              kDosAttrVolume = 0x08, kDosAttrDirectory = 0x10, kDosAttrArchive = 0x20;

struct DosDirEntry {
    std::string name;  // 8.3 name in upper case, as DOS lists it
    int attributes = 0;
    std::uint32_t size = 0;
};

struct DosFindState {
    std::vector<DosDirEntry> entries;
    std::size_t next = 0;
};

// Read: 53 missing file, 76 missing directory, 75 a directory (or a device or FIFO). Write and Append create the
// file (76 missing directory, 75 a directory, 70 no permission); Write keeps the old contents
// until DosClose. 55 when `file` is open already.
int DosOpen(std::string_view dosPath, DosOpenMode mode, DosFile& file);
bool DosIsOpen(const DosFile& file);
// Refills the read buffer; the out-of-line part of DosReadByte.
bool DosReadByteSlow(DosFile& file, char& byte);
// Reads one byte; returns false at the end of the file (or when the file is not open).
inline bool DosReadByte(DosFile& file, char& byte) {
    if (file.bufferPos < file.bufferEnd) {
        byte = file.buffer[file.bufferPos++];
        return true;
    }
    return DosReadByteSlow(file, byte);
}
// True when no byte is left to read.
bool DosAtEnd(DosFile& file);
// Writes the bytes with one write call (Append) or into the temporary file (Write).
// Append: a write that does not go through whole (61 disk full ...) is cut back off, so the
// file stays as it was. Write: after a failure every further write returns the same code.
// 54 on a file opened for reading, 52 on a closed one.
int DosWrite(DosFile& file, std::string_view bytes);
// Closes; a file opened for writing is flushed to disk and renamed over the old one.
// A failure (61 disk full ..., a failed sync of the folder after the rename) leaves the old
// file whole. Returns the first failure of the
// file, a failed DosWrite included, so a caller may report either one (not both).
// Closing a file that is not open does nothing and returns 0.
int DosClose(DosFile& file);

// 75 when the name exists already, 76 when the parent directory is missing.
int DosMakeDirectory(std::string_view dosPath);
// One file of a folder made whole by DosMakeDirectoryWhole.
struct DosNewFile {
    std::string name;   // a DOS name
    std::string bytes;  // its contents (empty for an empty file)
};
// Makes folder `dosPath` holding `files`, all or nothing: they are written and synced in a
// hidden folder beside it, which is then renamed into place, so an interruption leaves no
// folder or the whole one. An existing folder holding nothing but empty files (one an
// interrupted creation left) is replaced; any other existing name gives 75, a missing parent
// 76, a failed write its code (61 ...), and nothing stays behind.
int DosMakeDirectoryWhole(std::string_view dosPath, const std::vector<DosNewFile>& files);
// The code a failed host call with `error` (errno) gives.
int DosCodeFromErrno(int error);
bool DosFileExists(std::string_view dosPath);
bool DosDirectoryExists(std::string_view dosPath);
// The size in bytes of an existing file (53 missing, 76 missing folder, 75 a directory).
int DosFileSize(std::string_view dosPath, std::uint64_t& size);
// Cuts an existing file back to `size` bytes (when it is longer) and flushes it; the undo
// of an append that a later step of the same change could not follow.
int DosTruncateFile(std::string_view dosPath, std::uint64_t size);
// Find first/next by a pattern such as "C:\AAADEPOT\*.*" and the attributes to include:
// ordinary files always, directories only when `attributes` has kDosAttrDirectory (the
// caller tells them apart by the entry's attributes).
// Wildcards as DOS has them: "*" fills the rest of the 8-character name or 3-character
// extension with "?", "?" matches any character or none at the end of a field, so "*.*"
// matches names without extension too and "*" only names without extension. Entries come "." and ".." first
// (in a subdirectory, when directories are asked for and the pattern matches them), then
// by name; names in upper case; host names that are no DOS names are left out. Files carry
// kDosAttrArchive (plus kDosAttrReadOnly when not writable), directories kDosAttrDirectory.
// DosFindFirst: 53 when nothing matches, 76 when the directory is missing, 64 bad pattern.
// DosFindNext: 53 when no entry is left (DOS would say 18, which the handler does not know).
int DosFindFirst(std::string_view pattern, int attributes, DosFindState& state, DosDirEntry& entry);
int DosFindNext(DosFindState& state, DosDirEntry& entry);
// Drives: A: and B: always exist (not ready); C: is the working directory.
bool DosDriveExists(char letter);
bool DosDriveReady(char letter);

// The host path a DOS path resolves to (existing names matched without regard to case,
// new names as built); empty when the drive does not exist or is not ready, or the path is
// no DOS path. For tests and diagnostics.
std::string DosHostPath(std::string_view dosPath);
// Maps a drive letter onto a host folder (C: is the working directory unless set here);
// an empty folder gives the letter its default back.
void SetDosDriveRoot(char letter, std::string hostFolder);
// Whether rewrites and truncations are synced to the disk before they count (the default).
// Only a generator of a depot that is thrown away when cut off turns it off, for speed.
void SetDosDurableWrites(bool durable);
// The folder the last path named (on C: or a drive set by SetDosDriveRoot) is kept, so the
// next path in it is looked up on the host with one look at that folder, not one for every
// folder from the root; a folder that has gone is looked up again. On unless turned off
// (false also empties it).
void SetDosFolderCache(bool on);
// Every drive back to its default; fault injection (dos_fs_faults.h) cleared.
void ResetDosFileSystem();

}  // namespace vermala
