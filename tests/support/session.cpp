/*
 * Gives tests a clean program state, a scratch folder as drive C:, scripted keys and readable
 * screen contents. ResetSession() comes first in every start function, and the file helpers work
 * below the folder it has made, so files must be written after it. Keys are only queued here, in
 * code page 437, and are used up when the program under test reads input. Screen readers go the
 * other way, from character cells back to UTF-8.
 */
#include "support/session.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "core/app_state.h"
#include "shell/error_handler.h"
#include "shell/main_loop.h"
#include "core/run_time_error.h"
#include "console/title_screen.h"

namespace vermala {

namespace {

// Host folder that stands for drive C:, empty until the first ResetSession(). All path helpers
// join onto it.
std::filesystem::path driveC;

std::filesystem::path NewTempFolder() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "vermala-test-XXXXXX").string();
    // mkdtemp wants a writable buffer and gives a folder no other test run can have.
    std::string buffer = pattern;
    // mkdtemp replaces the X characters in the buffer itself and creates the folder, so the buffer
    // holds the final path afterwards.
    if (::mkdtemp(buffer.data()) == nullptr) return base / "vermala-test-fallback";
    return buffer;
}

}  // namespace

// Deletes the previous session's folder with all its files, then maps C: to a new one. Paths
// obtained from DrivePath() before the call are stale afterwards.
void ResetSession() {
    if (!driveC.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(driveC, ignored);
    }
    driveC = NewTempFolder();
    ResetApplicationState();
    SetDosDriveRoot('C', driveC.string());
}

void StartScreen(int idleLimit) {
    ResetSession();
    InitScreen();
    MouseReset();
    HeadlessSetIdleLimit(idleLimit);
}

void StartDesktop(int idleLimit) {
    ResetSession();
    HeadlessSetIdleLimit(idleLimit);
    MouseReset();
    ReadMenuTable();
    InitScreen();
    DrawBackdrop();
}

// Like StartDesktop(), but with the title and rule lines set. They are filled after the reset and
// before anything is drawn.
void StartMainWindow(int idleLimit) {
    ResetSession();
    app.titleLine = TitleText();
    app.ruleLine = std::string(80, '-');
    HeadlessSetIdleLimit(idleLimit);
    MouseReset();
    ReadMenuTable();
    InitScreen();
    DrawBackdrop();
}

std::string SessionDriveC() { return driveC.string(); }

std::filesystem::path DrivePath(const std::string& relative) { return driveC / relative; }

void WriteDriveFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = DrivePath(relative);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // The unnamed stream is closed at the end of the statement, so the bytes are on file before
    // the program opens it. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file gives an empty string, just as an empty file does; a test that must tell them
// apart has to check for existence.
std::string ReadDriveFile(const std::string& relative) {
    std::ifstream in(DrivePath(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One byte per cell, so column c is at index c - 1. In the UTF-8 text of ScreenRow() that no
// longer holds once a character takes several bytes.
std::string ScreenRowCp437(int row) {
    std::string text;
    for (int c = 1; c <= kScreenColumns; ++c) text.push_back(static_cast<char>(ReadScreenCell(row, c).ch));
    return text;
}

std::string ScreenRow(int row) { return Cp437ToUtf8(ScreenRowCp437(row)); }

std::string ScreenText(int row, int column, int length) {
    std::string text;
    // Stops at the right edge: column 75 with length 10 gives the six cells 75 to 80.
    for (int c = column; c < column + length && c <= kScreenColumns; ++c)
        text.push_back(static_cast<char>(ReadScreenCell(row, c).ch));
    return Cp437ToUtf8(text);
}

std::string ScreenDump() {
    std::string all;
    for (int r = 1; r <= VideoRows(); ++r) all += ScreenRow(r) + "\n";
    return all;
}

std::uint8_t ScreenChar(int row, int column) { return ReadScreenCell(row, column).ch; }
std::uint8_t ScreenAttr(int row, int column) { return ReadScreenCell(row, column).attr; }

void TypeText(const std::string& utf8) { HeadlessType(ToCp437(utf8)); }
void PressEnter() { HeadlessKey(kKeyEnter); }
void PressEsc() { HeadlessKey(kKeyEsc); }
void PressTab() { HeadlessKey(kKeyTab); }
void PressExtended(std::uint8_t code) { HeadlessKey(0, code); }

void PressAlt(std::string_view utf8Key) {
    const std::string wanted = ToCp437(std::string(utf8Key));
    // The size is checked after conversion, so an umlaut of two UTF-8 bytes counts as one key.
    // Anything else than one character sends nothing.
    if (wanted.size() != 1) return;
    const char c = UpperCp437(wanted[0]);
    for (const AltKeyRow& row : kAltKeyRows) {
        const std::string keys = ToCp437(std::string(row.keys));
        // Scan codes run on along a keyboard row, so the key's index is added to the row's first
        // code: the third key gets firstScan + 2. A key found in no row sends nothing.
        if (const std::size_t p = keys.find(c); p != std::string::npos)
            return HeadlessAltKey(static_cast<std::uint8_t>(row.firstScan + p));
    }
}

// A single char is a whole UTF-8 character only in ASCII; umlauts need the string form.
void PressAlt(char letterOrDigit) { PressAlt(std::string_view(&letterOrDigit, 1)); }

}  // namespace vermala
