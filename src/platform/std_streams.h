#pragma once
// The program's standard output and error streams, for the command-line modes that run
// without the terminal screen.
#include <string_view>

namespace vermala {

// Writes the bytes as they are; false when the stream refused them (a closed pipe, a full disk).
bool WriteStandardOutput(std::string_view bytes);
bool WriteStandardError(std::string_view bytes);
// Pushes buffered output out; false when that failed.
bool FlushStandardOutput();

}  // namespace vermala
