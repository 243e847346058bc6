#include "shell/settings_file.h"

#include <string>

#include "core/app_state.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {

// The settings fields of AppState in file order, written down once for reading and writing.
template <typename Item>
void SettingsItems(Item&& item) {
    item(app.depotPath);
    item(app.reservedNumber2);
    item(app.autostartFlag);
    item(app.depotsDirectory);
    item(app.standardDrive);
    item(app.foregroundColour);
    item(app.backgroundColour);
    item(app.soundOn);
    item(app.colourMode);
    item(app.reservedNumber10);
    item(app.reservedText11);
}

}  // namespace

void ReadSettingsFile() {
    DepotReader reader;
    OpenReader(kSettingsFileName, reader);
    SettingsItems(ItemReader{reader});
    CloseReader(reader);
}

void WriteSettingsFile() {
    LineWriter line;
    SettingsItems(ItemWriter{line});
    EndLine(line);
    RewriteFile(kSettingsFileName, line);
}

}  // namespace vermala
