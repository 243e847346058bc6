// DOS paths: a drive letter, then names below the drive's root, "." and ".." resolved.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"

namespace vermala::dos_host {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int SplitDrive(std::string_view path, int& drive, std::string_view& rest) {
    drive = 2;
    rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = Upper(path[0]);
        if (letter < 'A' || letter > 'Z') return kErrBadFileName;
        drive = letter - 'A';
        rest = path.substr(2);
    }
    return 0;
}

// 0 or 64.
int ParseDosPath(std::string_view path, DosPath& out) {
    out = DosPath{};
    std::string_view rest;
    if (int code = SplitDrive(path, out.drive, rest)) return code;
    std::size_t start = 0;
    if (!rest.empty() && IsSeparator(rest[0])) start = 1;  // from the root, like everything
    while (start < rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        std::string_view part = rest.substr(start, end - start);
        if (part.empty()) return kErrBadFileName;  // "\\" inside a path
        if (part == ".") {
        } else if (part == "..") {
            if (!out.parts.empty()) out.parts.pop_back();
        } else {
            std::string normal;
            if (!CheckDosName(part, false, &normal)) return kErrBadFileName;
            out.parts.push_back(normal);
        }
        start = end + 1;
    }
    out.trailingSeparator = !rest.empty() && IsSeparator(rest.back());
    return 0;
}

bool StatIsDir(const std::string& host) {
    struct stat st;
    return DosSysStat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
    struct stat st;
    return DosSysLstat(host.c_str(), &st) == 0;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string DirName(const std::string& host) {
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

std::string BaseName(const std::string& host) {
    std::size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}


}  // namespace vermala::dos_host
