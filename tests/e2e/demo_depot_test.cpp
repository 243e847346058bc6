// The delivered demo depot is exactly what its generator writes through the booking code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "support/tmux_pane.h"

namespace vermala {
namespace {

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoDepot, DeliveredFilesAreTheGeneratorsOutput) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("vermala-demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    ASSERT_EQ(std::system((std::string(VERMALA_DEMO_DEPOT_BINARY) + " " + out.string()).c_str()), 0);
    const std::filesystem::path made = out / "AAADEPOT" / "D1XXXXXX";
    const std::filesystem::path delivered = std::filesystem::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(made)) {
        const auto name = entry.path().filename();
        EXPECT_EQ(Bytes(entry.path()), Bytes(delivered / name)) << name << " differs from the generator's";
        ++files;
    }
    int deliveredFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(delivered)) ++deliveredFiles;
    EXPECT_EQ(files, deliveredFiles) << "the delivered folder holds files the generator does not write";
    std::filesystem::remove_all(out);
}

// A new working folder as the run command seeds it: the delivered settings open the demo depot.
TEST(DemoDepot, DeliveredSettingsOpenItAtTheFirstStart) {
#ifndef VERMALA_BINARY
    GTEST_SKIP() << "SKIPPED LOUDLY: the program was not built";
#else
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed";
    TmuxPane pane("vermala-demo");
    const std::filesystem::path scratch = pane.dir;
    const std::filesystem::path data = std::filesystem::path(VERMALA_SOURCE_DIR) / "data";
    std::filesystem::create_directories(scratch / "AAADEPOT");
    std::filesystem::copy_file(data / "startfil.dat", scratch / "startfil.dat");
    std::filesystem::copy(data / "demo" / "D1XXXXXX", scratch / "AAADEPOT" / "D1XXXXXX");
    ASSERT_TRUE(pane.Start("cd " + ShellQuote(scratch.string()) + " && " + ShellQuote(VERMALA_BINARY)));
    ASSERT_TRUE(pane.WaitFor("Vermala - InfoFenster")) << pane.Pane();
    EXPECT_TRUE(pane.WaitFor("bekannte Wertpapiere : 8")) << pane.Pane();
    EXPECT_TRUE(pane.WaitFor("Name :Max Muster")) << pane.Pane();
#endif
}

}  // namespace
}  // namespace vermala
