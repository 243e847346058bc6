#include "platform/stale_temps.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"

namespace vermala {

namespace {

// A temporary written within this margin of the start of the process holding its id now may
// still be that process's own (the clocks compared have no finer common grain).
constexpr long long kStartMarginNs = 1'000'000'000LL;

long long Ns(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

// The state letter and the start (real-time nanoseconds) of `pid` from /proc; false when
// /proc does not tell.
bool ProcessStart(long pid, char& state, long long& startNs) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold blanks: the fields count from its end.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 3) state = field.empty() ? '?' : field[0];
        if (i == 22) startTicks = std::stoull(field);
    }
    if (!fields) return false;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return false;
    // /proc counts the start from the boot, suspended time included.
    timespec now{}, sinceBoot{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    startNs = Ns(now) - Ns(sinceBoot) + static_cast<long long>(startTicks) * (1'000'000'000LL / ticks);
    return true;
}

}  // namespace

long TemporaryOwner(std::string_view name) {
    if (name.size() < 8 || name[0] != '.') return 0;
    const std::string_view suffix = name.substr(name.size() - 4);
    if (suffix != ".tmp" && suffix != ".old") return 0;
    std::string_view rest = name.substr(0, name.size() - 4);
    auto takeNumber = [&rest](long& number) {
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string_view::npos || dot + 1 >= rest.size()) return false;
        number = 0;
        for (char c : rest.substr(dot + 1)) {
            if (c < '0' || c > '9' || number > 100'000'000) return false;
            number = number * 10 + (c - '0');
        }
        rest = rest.substr(0, dot);
        return true;
    };
    long counter = 0, pid = 0;
    if (!takeNumber(counter) || !takeNumber(pid) || rest.size() < 2 || pid <= 0) return 0;
    if (pid == static_cast<long>(::getpid())) return 0;
    return pid;
}

bool ProcessProvablyGone(long pid, long long writtenNs) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    char state = 0;
    long long startNs = 0;
    if (!ProcessStart(pid, state, startNs)) return false;
    if (state == 'Z' || state == 'X') return true;
    return startNs > writtenNs + kStartMarginNs;
}

bool IsStaleTemporary(const std::string& hostDir, std::string_view name) {
    const long pid = TemporaryOwner(name);
    if (pid == 0) return false;
    struct stat st;
    const std::string path = hostDir + "/" + std::string(name);
    if (DosSysLstat(path.c_str(), &st) != 0) return false;
    return ProcessProvablyGone(pid, Ns(st.st_mtim));
}

int DosRemoveStaleTemporaries(std::string_view dosFolder) {
    std::string host = DosHostPath(dosFolder);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (host.empty()) return 0;
    std::vector<std::string> names;
    if (DosSysListFolder(host.c_str(), names) != 0) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        if (!IsStaleTemporary(host, name)) continue;
        if (dos_host::RemoveHostTree(host + "/" + name) == 0) ++removed;
    }
    if (removed > 0) dos_host::NoteFolderChange(host, {}, {});
    return removed;
}

}  // namespace vermala
