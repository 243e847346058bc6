#include "core/app_state.h"

namespace vermala {

AppState app;

void ResetAppState() { app = AppState{}; }

}  // namespace vermala
