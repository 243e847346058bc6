#pragma once
// Removing a file of a DOS path, for taking back what a change that did not finish created.
#include <string_view>

namespace vermala {

// Removes the file and syncs its folder: 0, 53 when it is not there, 76 when its folder is
// missing, 75 for a directory, 70 when it may not be removed; a failed sync of the folder
// gives its code (57 ...) with the file gone already, so a caller that tries again meets 53.
int DosRemoveFile(std::string_view dosPath);

}  // namespace vermala
