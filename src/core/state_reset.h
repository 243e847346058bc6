#pragma once
// One reset of all application state, for the tests and the next run in the same process.

namespace vermala {

// Every application-wide record back to its state before start-up: the machine's (video,
// keyboard, mouse, printer, DOS files, the backend's own), AppState, the failure path, and
// each record a higher room registered. Drive roots are gone afterwards.
void ResetApplicationState();
// Rooms above core register the reset of their records here, once, at static
// initialisation; ResetApplicationState runs them in the order registered. Returns true.
bool RegisterStateReset(void (*reset)());

}  // namespace vermala
