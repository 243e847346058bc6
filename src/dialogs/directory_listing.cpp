/*
 * Searches one DOS directory twice, first for its subdirectories and then for the files matching a
 * pattern, and appends the drive entries. Both lists are filled through Put, which keeps them
 * 1-based. The counts restart at 0 on each call and tell what is current, since older entries
 * beyond them stay in the vectors.
 */
#include "dialogs/directory_listing.h"

#include <cstddef>
#include <utility>

#include "dialogs/list_box.h"
#include "platform/dos_fs.h"

namespace vermala {

namespace {

// Counts first and stores afterwards, so the first text lands at index 1 and index 0 is never
// written.
void Put(std::vector<std::string>& list, int& count, std::string text) {
    ++count;
    if (list.size() <= static_cast<std::size_t>(count)) list.resize(static_cast<std::size_t>(count) + 1);
    list[static_cast<std::size_t>(count)] = std::move(text);
}

// True when the path names a directory below a drive's root ("C:\A\", "A\.."-free names);
// the program's current directory is the root on every drive.
bool BelowRoot(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        // At the root ".." has no effect: "C:\..\A" ends with depth 1, "C:\A\.." with 0.
        if (part == "..") {
            if (depth > 0) --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return depth > 0;
}

// The drive entry the directory list shows for a drive letter: "<-A->".
std::string DriveEntry(char letter) { return std::string("<-") + letter + "->"; }
}  // namespace

void ListDirectory(std::string& path, std::string_view pattern, std::vector<std::string>& files,
                   int& fileCount, std::vector<std::string>& directories, int& directoryCount) {
    if (!path.empty() && path.back() != ':' && path.back() != '\\') path += '\\';
    fileCount = 0;
    directoryCount = 0;
    if (files.empty()) files.resize(1);
    if (directories.empty()) directories.resize(1);

    DosFindState find;
    DosDirEntry entry;
    int rc = DosFindFirst(path + "????????.???", kDosAttrDirectory, find, entry);
    // DOS lists "." first in every directory but a root one.
    if ((rc == 0 && !entry.name.empty() && entry.name[0] == '.') || (rc != 76 && BelowRoot(path)))
        Put(directories, directoryCount, "..");
    for (; rc == 0; rc = DosFindNext(find, entry)) {
        // The search can also deliver ordinary files, hence the attribute test; dot names are
        // dropped because ".." was added above.
        if ((entry.attributes & kDosAttrDirectory) != 0 && !entry.name.empty() && entry.name[0] != '.')
            Put(directories, directoryCount, entry.name);
    }

    for (rc = DosFindFirst(path + std::string(pattern), kDosAttrArchive, find, entry); rc == 0;
         rc = DosFindNext(find, entry)) {
        if ((entry.attributes & (kDosAttrDirectory | kDosAttrVolume)) == 0) Put(files, fileCount, entry.name);
    }
    SortStrings(files, 1, fileCount);

    char highest = 'B';
    // Only the highest drive counts: with C and E present but not D, the list still runs from A to
    // E.
    for (char drive = 'I'; drive >= 'C'; --drive) {
        if (DosDriveExists(drive)) {
            highest = drive;
            break;
        }
    }
    for (char drive = 'A'; drive <= highest; ++drive) Put(directories, directoryCount, DriveEntry(drive));
}

}  // namespace vermala
