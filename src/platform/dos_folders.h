#pragma once
// Whole folders: read every file of one, exchange two in one step, remove one.
#include <string_view>
#include <vector>

#include "platform/dos_fs.h"

namespace vermala {

// Every regular file of folder `dosPath` (no final "\") with its bytes, names as the host
// spells them; hidden temporaries (".name") and subfolders are left out. 0 or the code.
int DosReadDirectoryWhole(std::string_view dosPath, std::vector<DosNewFile>& files);
// Exchanges folders `a` and `b` of the same parent in one step of the file system (each
// name then holds what the other held), and makes it durable: there is no moment at which
// either name is missing. 0 or the code (75 when the file system cannot exchange).
int DosExchangeDirectories(std::string_view a, std::string_view b);
// Removes folder `dosPath` with the files in it: its name goes in one step, so a failure
// leaves the folder whole or only hidden names behind (where it cannot be renamed, it is
// removed file by file). 0 (also when it is not there) or the code.
int DosRemoveDirectoryWhole(std::string_view dosPath);

}  // namespace vermala
