#include "core/state_reset.h"

#include <vector>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "platform/backend.h"
#include "platform/dos_fs.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer.h"
#include "platform/video.h"

namespace vermala {

namespace {

// A function-local list: registrations run during static initialisation of other files.
std::vector<void (*)()>& RegisteredResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

bool RegisterStateReset(void (*reset)()) {
    RegisteredResets().push_back(reset);
    return true;
}

void ResetApplicationState() {
    // The printer closes its stream before the file layer forgets its open files.
    ResetPrinter();
    ResetDosFileSystem();
    ResetVideo();
    ResetKeyboard();
    ResetMouseDriver();
    BackendReset();
    ResetAppState();
    ResetRaisedErrors();
    InstallErrorHandler(nullptr);
    for (void (*reset)() : RegisteredResets()) reset();
}

}  // namespace vermala
