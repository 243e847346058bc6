#include "shell/startup.h"

#include <string>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "core/app_state.h"
#include "entry/entry_common.h"
#include "platform/backend.h"
#include "platform/stale_temps.h"
#include "platform/video.h"
#include "portfolio/depot_records.h"
#include "shell/depots.h"
#include "shell/error_handler.h"
#include "shell/main_loop.h"
#include "shell/master_data.h"
#include "shell/settings_file.h"

namespace vermala {

namespace {

// The terminal is given back however the run ends, by return or by an exception.
struct BackendSession {
    BackendSession() = default;
    BackendSession(const BackendSession&) = delete;
    BackendSession& operator=(const BackendSession&) = delete;
    ~BackendSession() { BackendStop(); }
};

// Opens the auto-start depot in depotPath; its "stamm.dat" brings the path it was saved with.
// A path typed without its final "\" means the folder all the same.
Recovery LoadAutostartDepot() {
    app.depotPath = PathWithBackslash(app.depotPath);
    return LoadMasterData();
}

}  // namespace

int Startup() {
    if (!BackendStart()) return 1;
    const BackendSession session;

    app.colourMode = 0;
    InstallRunTimeHandlers();
    ClearScreen();
    // A missing or short settings file leaves the fields not read empty or 0; the rewrite
    // then creates a complete one.
    ReadSettingsFile();
    // What programs that were killed left half-written goes: the settings' rewrites and new
    // depot folders (a depot's own go when it is opened).
    DosRemoveStaleTemporaries("C:\\");
    DosRemoveStaleTemporaries(DepotRoot());
    WriteSettingsFile();
    app.ruleLine = std::string(80, '-');
    app.titleLine = TitleText();
    ClearScreen();
    Recovery recovery = Recovery::NothingPending;
    if (app.autostartFlag == 1) recovery = LoadAutostartDepot();
    MouseReset();
    ReadMenuTable();
    InitScreen();
    DrawBackdrop();
    if (app.colourMode == 1)
        SetColours(static_cast<int>(app.foregroundColour), static_cast<int>(app.backgroundColour));
    // A booking taken back at the opening is told once the screen stands.
    ReportRecovery(recovery);
    return MainLoop();
}

}  // namespace vermala
