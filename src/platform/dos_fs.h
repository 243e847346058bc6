#pragma once
// DOS paths (drive letter, backslashes, 8.3 names without regard to case) on host folders.
// Every operation returns 0 or the run-time error code of the failure (53, 76, 75 ...);
// callers hand a non-zero code to RaiseError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class DosOpenMode { Read, Write, Append };

// An open file. A file opened for writing goes to a temporary file in the same folder and
// replaces the old one only when it is closed whole; appends are written one call at a time.
struct DosFile {
    int handle = -1;
    DosOpenMode mode = DosOpenMode::Read;
    std::string hostPath;   // the file as it is named on the host
    std::string tempPath;   // Write mode: where the new contents go until DosClose
    std::vector<char> buffer;  // Read mode: bytes read ahead
    std::size_t bufferPos = 0;
    bool atEnd = false;
    int writeError = 0;     // first failed write; DosClose then keeps the old file
};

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

int DosOpen(std::string_view dosPath, DosOpenMode mode, DosFile& file);
bool DosIsOpen(const DosFile& file);
// Reads one byte; returns false at the end of the file (or when the file is not open).
bool DosReadByte(DosFile& file, char& byte);
// True when no byte is left to read.
bool DosAtEnd(DosFile& file);
// Writes the bytes with one write call (Append) or into the temporary file (Write).
int DosWrite(DosFile& file, std::string_view bytes);
// Closes; a file opened for writing is flushed to disk and renamed over the old one.
// A failure (61 disk full ...) leaves the old file whole.
int DosClose(DosFile& file);

int DosMakeDirectory(std::string_view dosPath);
bool DosFileExists(std::string_view dosPath);
bool DosDirectoryExists(std::string_view dosPath);
// Find first/next by a pattern such as "C:\AAADEPOT\*.*" and the attributes to include
// (directories, hidden ...; ordinary files are always included unless `attributes`
// asks for directories only via kDosAttrDirectory and the caller filters).
int DosFindFirst(std::string_view pattern, int attributes, DosFindState& state, DosDirEntry& entry);
int DosFindNext(DosFindState& state, DosDirEntry& entry);
// Drives: A: and B: always exist (not ready); C: is the working directory.
bool DosDriveExists(char letter);
bool DosDriveReady(char letter);

// The host path a DOS path resolves to (existing names matched without regard to case,
// new names as built); empty when the drive does not exist. For tests and diagnostics.
std::string DosHostPath(std::string_view dosPath);
// Maps a drive letter onto a host folder (C: is the working directory unless set here).
void SetDosDriveRoot(char letter, std::string hostFolder);
void ResetDosFileSystem();
