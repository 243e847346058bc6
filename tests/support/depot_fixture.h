#pragma once
// The depot folder tests work on: a fresh session (drive C: on a new temporary folder) with
// one empty depot C:\AAADEPOT\D1234XXX\ open, and its files written and read as bytes.
// Depot, list and report tests share it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "support/session.h"

namespace vermala {

// The test depot below drive C:'s root, and as the program names it.
inline constexpr const char* kTestDepotFolder = "AAADEPOT/D1234XXX";
inline constexpr const char* kTestDepotPath = "C:\\AAADEPOT\\D1234XXX\\";

// Makes the test depot's folder and opens it (app.depotPath); the session must be reset.
inline void MakeTestDepot() {
    std::filesystem::create_directories(DrivePath(kTestDepotFolder));
    app.depotPath = kTestDepotPath;
}
// A file of the test depot: its host path, written whole, read whole (empty if there is none).
inline std::string DepotHostPath(const std::string& name) {
    return DrivePath(std::string(kTestDepotFolder) + "/" + name).string();
}
inline void PutDepotFile(const std::string& name, const std::string& bytes) {
    WriteDriveFile(std::string(kTestDepotFolder) + "/" + name, bytes);
}
inline std::string DepotFileBytes(const std::string& name) {
    return ReadDriveFile(std::string(kTestDepotFolder) + "/" + name);
}
inline bool DepotFileThere(const std::string& name) { return std::filesystem::exists(DepotHostPath(name)); }

struct DepotTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        MakeTestDepot();
    }
};

}  // namespace vermala
