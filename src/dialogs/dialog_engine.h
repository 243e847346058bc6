#pragma once
// Dialogs as tables of controls: reading a table into Control records, drawing each kind
// of control inside a window, and RunDialog, the engine that moves the focus, edits the
// entry fields, toggles the boxes and returns when the user ends the dialog.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// kDialogWindow, for the callers that reach it through here.
#include "console/window_stack.h"

namespace vermala {

// A dialog in the program's constant data: a header line "title",count,width,height and
// one line per control "text",kind,flag,x,y,w,h (UTF-8 source text, read into CP437).
struct DialogDefinition {
    std::string_view table;
};

enum ControlKind : std::int16_t {
    kStaticText = 0,     // flag: 0 at x, 1 centred in the window, 2 right-aligned
    kPushButton = 1,     // flag toggles 0 / -1 on each press; w: clickable width
    kDefaultButton = 2,  // as kPushButton, drawn with highlighted brackets
    kEntryField = 3,     // flag: field type 0 text, 1 free text, 2 number; w includes "[" "]"
    kCheckBox = 4,       // flag -1 set, 0 clear
    kOptionButton = 5,   // flag -1 selected, 0 not; adjacent ones form one group
    kListBox = 6,        // framed area w x h, style |flag| - 1; focusable list box when flag < 0
    kSeparator = 7,      // w copies of the text's first character, clipped at the right frame
};

constexpr int kControlTextLength = 32;

struct Control {
    // The label or the entry field's value, followed by a NUL and padded with blanks to 32
    // characters (no NUL when the text fills all 32); read back with FieldText.
    std::string text = std::string(kControlTextLength, ' ');
    std::int16_t kind = 0;
    std::int16_t flag = 0;
    std::int16_t x = 0;  // column relative to the window's left frame edge
    std::int16_t y = 0;  // row relative to the window's top frame edge
    std::int16_t w = 0;
    std::int16_t h = 0;
};

// Element 0 is a blank placeholder; the controls are 1..count in table order.
using ControlArray = std::vector<Control>;

// Stores `value` (CP437) into the control's text: cut to 32 characters, NUL, blanks.
void SetControlText(Control& control, std::string_view value);
// The control's text as FieldText reads it.
std::string ControlText(const Control& control);

// Reads a table into a new Control array and hands back its title (CP437), width, height.
void ReadDialog(const DialogDefinition& definition, ControlArray& controls, std::string& title,
                int& width, int& height);
// ReadDialog of the numbered table 1..13; an unknown number gives an empty dialog.
void LoadDialog(int number, ControlArray& controls, std::string& title, int& width, int& height);

// What a dialog window takes other than its table's own: an empty title and sizes of 0 keep
// the table's, a left or top of 0 centres the window.
struct DialogWindowOptions {
    std::string_view title = {};
    int left = 0, top = 0, width = 0, height = 0;
    int style = 0;
};

// Reads the numbered table (or a table of the caller's own) into `controls`, opens it as
// window kDialogWindow and shows it (frame, title, blank interior; RunDialog draws the
// controls). Returns kDialogWindow, or 0 when that window is still in use (OpenWindow has
// reported it; nothing is shown).
int OpenDialogWindow(int number, ControlArray& controls, const DialogWindowOptions& options = {});
int OpenDialogWindow(const DialogDefinition& definition, ControlArray& controls,
                     const DialogWindowOptions& options = {});
// The same for controls already read (LoadDialog) and perhaps changed, with the table's title
// and size: what every dialog window opens through.
int OpenLoadedDialogWindow(std::string_view title, int width, int height, const DialogWindowOptions& options = {});

// Draws one control inside window `window` (coordinates relative to its frame).
void DrawControl(int window, const Control& control);

// Focus position (1..F, in table order of the focusable controls) of control `index`;
// 0 when that control cannot take the focus.
int FocusPositionOf(const ControlArray& controls, int index);
// Control index at focus position `focus`; 0 when there is none.
int ControlAtFocus(const ControlArray& controls, int focus);

// Runs the dialog in window `window` until the user ends it. Returns the index of the
// control that had the focus at the end, or 0 (focus 0: draw only; a window-frame command).
// `focus` is the focus position, read and handed back.
int RunDialog(int window, ControlArray& controls, int& focus);

}  // namespace vermala
