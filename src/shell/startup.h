#pragma once
// Start-up: error handler and help key, settings file, auto-start depot, screen, main loop.
// Returns the process exit status once the program ends (the main loop ends it normally).

namespace vermala {

int Startup();

}  // namespace vermala
