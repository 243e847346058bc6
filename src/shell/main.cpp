// Vermala takes no arguments and works in its current working directory.
#include "shell/startup.h"

int main() { return vermala::Startup(); }
