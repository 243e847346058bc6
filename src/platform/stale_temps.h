#pragma once
// Temporary files and folders (".<name>.<pid>.<n>.tmp" or ".old", beside what they replace)
// whose owner is provably gone: no process has that id any more, it is a zombie, or the
// process that has it now started after the temporary was last written (an id used again).
// A living owner, or one that cannot be told, keeps its temporaries.
#include <string>
#include <string_view>

namespace vermala {

// The name's owner, when it is a temporary's name of another process; 0 otherwise.
long TemporaryOwner(std::string_view name);
// True when entry `name` of host folder `hostDir` is a temporary whose owner is provably gone.
bool IsStaleTemporary(const std::string& hostDir, std::string_view name);
// Whether process `pid` is provably not the one that wrote a file last at `writtenNs`
// (nanoseconds of the real-time clock).
bool ProcessProvablyGone(long pid, long long writtenNs);
// Removes every stale temporary of DOS folder `dosFolder` ("C:\AAADEPOT\D1234XXX\"); the
// number removed. A folder that does not exist has none.
int DosRemoveStaleTemporaries(std::string_view dosFolder);

}  // namespace vermala
