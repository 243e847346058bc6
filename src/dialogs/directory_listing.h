#pragma once
// The files of a DOS directory that match a name pattern, and its subdirectories followed
// by the drive entries, for the depot selection's list boxes.
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

// Fills files[1..fileCount] with the sorted names matching `pattern` (such as "D*.*") and
// directories[1..directoryCount] with ".." (below a root), the subdirectories as DOS lists
// them and one entry "<-X->" per drive from A up to the highest drive among C..I. `path`
// gets a trailing "\" unless it is empty or ends with ":" or "\". Index 0 of both arrays is
// left blank; the arrays grow to hold every entry.
void ListDirectory(std::string& path, std::string_view pattern, std::vector<std::string>& files,
                   int& fileCount, std::vector<std::string>& directories, int& directoryCount);

}  // namespace vermala
