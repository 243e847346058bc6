#pragma once
// The settings screens of the menu "System": the appearance dialog "Oberflächeneinrichtung"
// (beep, colours of plain texts, colour mode, saved in "startfil.dat") and the colour table
// of the four UI colours, which live for the run only.

namespace vermala {

// Menu "&Oberfläche": runs the dialog until "&Exit ins Hauptmenue", then saves settings
// fields 6-9 and leaves every other field of the file as it was.
void AppearanceSettings();
// The colour table: Enter keeps the new UI colours and redraws the screen in them; Esc,
// the right mouse button or F10 restore the colours it started with.
void EditUiColours();
// Settings fields 6-9 from AppState into "startfil.dat", fields 1-5, 10 and 11 as read.
void SaveAppearanceSettings();

}  // namespace vermala
