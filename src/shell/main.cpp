// Vermala works in its current working directory; with arguments it runs a command-line mode.
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (argc > 1) return vermala::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return vermala::Startup();
}
