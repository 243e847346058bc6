#pragma once
// A fresh drive C: with one empty depot folder, and the host files inside it as bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "support/session.h"

namespace vermala {

struct DepotTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        std::filesystem::create_directories(HostPath("AAADEPOT/D1234XXX"));
        app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
    }

    static std::string HostPath(const std::string& relative) { return SessionDriveC() + "/" + relative; }
    static std::string DepotHostPath(const std::string& name) { return HostPath("AAADEPOT/D1234XXX/" + name); }

    static void PutFile(const std::string& hostPath, const std::string& bytes) {
        std::ofstream out(hostPath, std::ios::binary);
        out << bytes;
    }
    static void PutDepotFile(const std::string& name, const std::string& bytes) { PutFile(DepotHostPath(name), bytes); }
    static std::string FileBytes(const std::string& hostPath) {
        std::ifstream in(hostPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string DepotFileBytes(const std::string& name) { return FileBytes(DepotHostPath(name)); }
    static bool DepotFileThere(const std::string& name) { return std::filesystem::exists(DepotHostPath(name)); }
};

}  // namespace vermala
