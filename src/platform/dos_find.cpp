// Find first / next: a folder's DOS names that match a pattern, as DOS lists them.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/dos_fs_host.h"
#include "platform/error_codes.h"

namespace vermala {

namespace {

using namespace dos_host;

// The 11 characters of a name as DOS compares them: 8 of name, 3 of extension, blank-filled.
std::string FcbForm(std::string_view name) {
    std::string out(11, ' ');
    if (name == "." || name == "..") {
        out.replace(0, name.size(), name);
        return out;
    }
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto fill = [&out](std::string_view field, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < field.size() && i < width; ++i) {
            if (field[i] == '*') {
                for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = Upper(field[i]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

bool FcbMatch(const std::string& pattern, const std::string& name) {
    for (std::size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

int ListEntries(const std::string& hostDir, bool isRoot, const std::string& fcbPattern,
                int attributes, std::vector<DosDirEntry>& out) {
    std::vector<std::string> names;
    if (DosSysListFolder(hostDir.c_str(), names) != 0) return errno == ENOENT ? kErrPathNotFound : CodeFromErrno(errno);
    bool wantDirs = (attributes & kDosAttrDirectory) != 0;
    std::vector<DosDirEntry> found;
    for (const std::string& hostName : names) {
        if (!IsListableHostName(hostName)) continue;  // also every name starting with "."
        struct stat st;
        if (DosSysStat(JoinHost(hostDir, hostName).c_str(), &st) != 0) {
            if (IsMissing(errno)) continue;  // gone since the listing, or a link that leads nowhere
            return CodeFromErrno(errno);
        }
        bool isDir = S_ISDIR(st.st_mode);
        if (isDir && !wantDirs) continue;
        std::string name = UpperName(hostName);
        if (!FcbMatch(fcbPattern, FcbForm(name))) continue;
        DosDirEntry entry;
        entry.name = name;
        if (isDir) {
            entry.attributes = kDosAttrDirectory;
        } else {
            entry.attributes = kDosAttrArchive | ((st.st_mode & 0222) == 0 ? kDosAttrReadOnly : 0);
            entry.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(st.st_size);
        }
        found.push_back(entry);
    }
    std::sort(found.begin(), found.end(),
              [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
    // Host names that differ only in case are one DOS name.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name == b.name; }),
                found.end());
    out.clear();
    if (!isRoot && wantDirs) {
        for (const char* dots : {".", ".."})
            if (FcbMatch(fcbPattern, FcbForm(dots))) out.push_back({dots, kDosAttrDirectory, 0});
    }
    out.insert(out.end(), found.begin(), found.end());
    return 0;
}

}  // namespace

int DosFindFirst(std::string_view pattern, int attributes, DosFindState& state, DosDirEntry& entry) {
    state = DosFindState{};
    // The last component is the name pattern, the rest the folder to list.
    int drive = 2;
    std::string_view rest;
    if (int code = SplitDrive(pattern, drive, rest)) return code;
    std::size_t cut = rest.find_last_of("\\/");
    std::string_view dirPart = cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut + 1);
    std::string_view namePart = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    if (namePart.empty()) return kErrFileNotFound;
    if (namePart != "." && namePart != ".." && !CheckDosName(namePart, true, nullptr)) return kErrBadFileName;

    std::string dirPath = std::string(pattern.substr(0, pattern.size() - rest.size()));
    dirPath += dirPart;
    Resolved r;
    if (int code = Resolve(dirPath, r)) return code;
    if (!StatIsDir(r.host)) return kErrPathNotFound;
    if (int code = ListEntries(r.host, r.dos.parts.empty(), FcbForm(namePart), attributes, state.entries))
        return code;
    return DosFindNext(state, entry);
}

int DosFindNext(DosFindState& state, DosDirEntry& entry) {
    if (state.next >= state.entries.size()) return kErrFileNotFound;
    entry = state.entries[state.next++];
    return 0;
}

}  // namespace vermala
