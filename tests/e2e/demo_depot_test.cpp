// The delivered demo depot is exactly what its generator writes through the booking code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "support/program_in_tmux.h"

namespace vermala {
namespace {

// Binary mode keeps the \r\n line ends as stored. A file that cannot be opened gives an empty
// string, just like an empty file.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoDepot, DeliveredFilesAreTheGeneratorsOutput) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("vermala-demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    // A failed generator ends the test here, before the directory iterator would throw on a
    // missing folder.
    ASSERT_EQ(std::system((std::string(VERMALA_DEMO_DEPOT_BINARY) + " " + out.string()).c_str()), 0);
    const std::filesystem::path made = out / "AAADEPOT" / "D1XXXXXX";
    const std::filesystem::path delivered = std::filesystem::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(made)) {
        const auto name = entry.path().filename();
        EXPECT_EQ(Bytes(entry.path()), Bytes(delivered / name)) << name << " differs from the generator's";
        ++files;
    }
    // The loop above looks up only generated names, and a missing delivered file equals an empty
    // generated one there. Comparing the counts catches that and any surplus file.
    int deliveredFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(delivered)) ++deliveredFiles;
    EXPECT_EQ(files, deliveredFiles) << "the delivered folder holds files the generator does not write";
    std::filesystem::remove_all(out);
}

// A new working folder as the run command seeds it: the delivered settings open the demo depot.
struct DemoDepotInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-demo"); }
};

TEST_F(DemoDepotInTmux, DeliveredSettingsOpenItAtTheFirstStart) {
    const std::filesystem::path data = std::filesystem::path(VERMALA_SOURCE_DIR) / "data";
    // Both copies must come before Start(), as the settings decide which depot opens at start-up.
    std::filesystem::copy_file(data / "startfil.dat", scratch / "startfil.dat",
                               std::filesystem::copy_options::overwrite_existing);
    // Creates only the last folder, so AAADEPOT must already exist in scratch; subfolders would
    // not be copied.
    std::filesystem::copy(data / "demo" / "D1XXXXXX", scratch / "AAADEPOT" / "D1XXXXXX");
    Start();
    EXPECT_TRUE(WaitFor("bekannte Wertpapiere : 8")) << Screen();
    EXPECT_TRUE(WaitFor("Name :Max Muster")) << Screen();
    Exit();
}

}  // namespace
}  // namespace vermala
