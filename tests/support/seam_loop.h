#pragma once
// Every host call of an operation failed in turn: the operation is run once cleanly to count
// its calls of each kind, then again from a fresh start with call N of a kind failing (once,
// and from N on), for every N and every kind. After each run, and after what the next start
// settles, every file of drive C: (history and trail included) is as before the operation or
// as after it, never in between; when it is not as after, the handler's code was raised.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "support/session.h"

namespace vermala {

// Every file and folder below drive C: by its path there (folders end in "/"), with its bytes.
// Hidden temporaries (".name") are left out: no DOS listing shows them and the next start of
// a program removes what a dead one left. So is "sperre.dat", which holds no depot data, only
// who held the lock last (operations that take a lock check it themselves).
inline std::map<std::string, std::string> DriveFiles() {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    const fs::path root = DrivePath("");
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (name == "sperre.dat") continue;
        if (!name.empty() && name.front() == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const std::string relative = fs::relative(it->path(), root).string();
        if (it->is_directory()) {
            files[relative + "/"] = "";
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        files[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The paths in which two pictures of the drive differ, for a failure message.
// The first few of them and how many there are.
inline std::string DriveDifference(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
    std::string out;
    int count = 0;
    auto note = [&](const std::string& what) {
        if (++count <= 4) out += " " + what;
    };
    for (const auto& [path, bytes] : a)
        if (auto found = b.find(path); found == b.end())
            note("-" + path);
        else if (found->second != bytes)
            note(path);
    for (const auto& [path, bytes] : b)
        if (a.find(path) == a.end()) note("+" + path);
    return out + (count > 4 ? " ... (" + std::to_string(count) + " in all)" : "");
}

struct SeamOperation {
    const char* name;
    std::function<void()> prepare;  // a fresh session with the files before the operation
    std::function<bool()> run;      // the operation: true when it reports success
    std::function<void()> settle;   // what the next start of the program does (may be empty)
};
inline void PrintTo(const SeamOperation& op, std::ostream* out) { *out << op.name; }

inline const char* SeamCallName(DosSysCall call) {
    static const char* const names[kDosSysCallKinds] = {
        "open", "read", "write", "fsync", "rename", "mkdir", "truncate", "unlink", "rmdir", "sync folder",
        "stat", "access", "close", "exchange", "read folder", "realpath", "flock"};
    return names[static_cast<int>(call)];
}

// A rewrite's old file is removed from under its hidden name once the new one counts; a
// failed removal only leaves that hidden name, which the next start removes. (A failed folder
// sync is reported: the rewrite it belongs to puts the old file back first.)
inline bool SeamFailureMayPass(DosSysCall call) { return call == DosSysCall::Unlink; }

inline void ExpectEveryFailedCallLeavesBeforeOrAfter(const SeamOperation& op) {
    SCOPED_TRACE(op.name);
    // Every fsync is still counted and can still fail; it just does not wait for the disk.
    auto prepare = [&op] {
        op.prepare();
        SetDosDurableWrites(false);
    };
    prepare();
    const auto before = DriveFiles();
    ClearDosFaults();
    ResetRaisedErrors();
    ASSERT_TRUE(op.run()) << "the operation without a fault";
    int calls[kDosSysCallKinds];
    for (int k = 0; k < kDosSysCallKinds; ++k) calls[k] = DosSysCallCount(static_cast<DosSysCall>(k));
    ASSERT_EQ(RaisedErrorCount(), 0);
    if (op.settle) op.settle();
    const auto after = DriveFiles();
    ASSERT_NE(before, after) << "the operation changes nothing";

    for (int k = 0; k < kDosSysCallKinds; ++k) {
        const DosSysCall call = static_cast<DosSysCall>(k);
        for (int n = 1; n <= calls[k]; ++n) {
            for (const bool persist : {false, true}) {
                const std::string what = std::string(SeamCallName(call)) + " call " + std::to_string(n) +
                                         (persist ? " and every later one" : "") + " fails";
                prepare();
                ClearDosFaults();
                ResetRaisedErrors();
                SetDosFault({call, n, EIO, -1, persist});
                const bool ok = op.run();
                ClearDosFaults();
                const int raised = RaisedErrorCount();
                if (op.settle) op.settle();
                const auto now = DriveFiles();
                EXPECT_TRUE(now == before || now == after)
                    << what << ": between before and after, differs from before in" << DriveDifference(before, now)
                    << ", from after in" << DriveDifference(after, now);
                if (now != after) {
                    EXPECT_FALSE(ok) << what << ": reported done";
                    EXPECT_GT(raised, 0) << what << ": no code raised";
                }
                // A kind that fails from its first call on is always reported, also where
                // its first call comes after the commit and the files are as after.
                if (persist && n == 1 && !SeamFailureMayPass(call)) EXPECT_GT(raised, 0) << what << ": no code raised";
            }
        }
    }
    SetDosDurableWrites(true);
}

}  // namespace vermala
