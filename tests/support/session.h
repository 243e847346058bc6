#pragma once
// The headless session: every application-wide record back to its start, drive C: on a
// fresh temporary folder, scripted keys and clicks, and the screen read back as text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/headless/headless.h"
#include "platform/key_codes.h"

namespace vermala {

// Resets everything; C: becomes a new empty temporary folder (removed at the next reset).
void ResetSession();
// ResetSession, then the screen initialised and the mouse reset, with nothing drawn. The
// script may run dry after `idleLimit` idle waits.
void StartScreen(int idleLimit);
// ResetSession, then the desktop as start-up leaves it: mouse reset, menu table read, screen
// initialised and the backdrop drawn. The script may run dry after `idleLimit` idle waits.
void StartDesktop(int idleLimit = 20);
// StartDesktop with the program's title line and rule in place, as the main loop finds them.
void StartMainWindow(int idleLimit = 20);
// The host folder that is drive C: in this session.
std::string SessionDriveC();
// The host path of a file or folder on drive C:, given below its root ("AAADEPOT/D1234XXX").
std::filesystem::path DrivePath(const std::string& relative);
// Such a file written whole, its folders made first, or read whole (empty if there is none).
void WriteDriveFile(const std::string& relative, const std::string& bytes);
std::string ReadDriveFile(const std::string& relative);

// Screen page 0 read back: one row (1-based) as UTF-8 text of its 80 glyphs, or raw CP437.
std::string ScreenRow(int row);
std::string ScreenRowCp437(int row);
// Columns `column`..`column + length - 1` of a row as UTF-8.
std::string ScreenText(int row, int column, int length);
// Every row of the screen joined by '\n' (for failure messages).
std::string ScreenDump();
std::uint8_t ScreenChar(int row, int column);
std::uint8_t ScreenAttr(int row, int column);

// Script helpers (UTF-8 in, CP437 keys out).
void TypeText(const std::string& utf8);
void PressEnter();
void PressEsc();
void PressTab();
void PressExtended(std::uint8_t scan);
// Alt + a key of the Alt table (a letter, digit, '#', '-', or "Ü", "Ö", "Ä" as UTF-8) with the
// scan code of its key cap (Alt+Z is scan 44, Alt+Y scan 21).
void PressAlt(char letterOrDigit);
void PressAlt(std::string_view utf8Key);

}  // namespace vermala
