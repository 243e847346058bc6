#include "platform/std_streams.h"

#include <cstdio>

namespace vermala {

bool WriteStandardOutput(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool WriteStandardError(std::string_view bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stderr) == bytes.size();
    std::fflush(stderr);
    return written;
}

bool FlushStandardOutput() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

}  // namespace vermala
