// The dialog tables: the catalogue (title, count, size), the reader (quoted texts with commas,
// 32-character texts with their NUL), every control inside its window, and the focus
// positions and defaults that the functions owning the dialogs rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/entry_field.h"
#include "platform/cp437.h"

namespace vermala {

namespace {

// Checks the dialog tables as data, without opening a window or running a dialog. Each test reads
// tables into a ControlArray, a title and a size, by number through LoadDialog or from a
// definition through ReadDialog, and compares the result with expected values. Two constant lists
// drive the broad checks: kCatalogue holds one row per table, kNamedControls ties the index
// constants to kinds and labels. The tests load their own controls and share no changing state, so
// their order does not matter. Moving, adding or relabelling a control in a table usually means
// changing the rows here as well.
struct CatalogueEntry {
    int number;  // 0: read by its own function
    // When set, this wins over `number`: Load reads the definition directly and does not go
    // through LoadDialog.
    const DialogDefinition* definition;
    // UTF-8 like this source, so it has to go through ToCp437 before it is compared with a title
    // that was read.
    const char* title;
    // `count` leaves out the blank control at index 0, so a table with count 9 loads as an array
    // of 10.
    int count, width, height;
};

// One row per table, walked by the catalogue, window and overlap tests. A table without a row here
// escapes all three.
const CatalogueEntry kCatalogue[] = {
    {1, nullptr, "Autostart-Depot", 9, 40, 15},
    {2, nullptr, "Depotaufruf", 10, 60, 13},
    {3, nullptr, "Depot-Stammdaten", 31, 75, 21},
    {4, nullptr, "Kennummern", 7, 40, 15},
    {5, nullptr, "Depotbestand 2", 3, 49, 20},
    {6, nullptr, "", 5, 40, 15},
    {7, nullptr, "Druckerjustierung", 5, 30, 13},
    {8, nullptr, "Analyse eines Depotpostens", 6, 80, 23},
    {9, nullptr, "Welche Zahlungen ?", 3, 30, 13},
    {10, nullptr, "Umsatzerfassung", 20, 76, 20},
    {11, nullptr, "Neues Wertpapier erfassen", 25, 76, 17},
    {12, nullptr, "Renditeberechnung", 16, 76, 23},
    {13, nullptr, "Dividenden und Bezugsrechte", 25, 76, 19},
    {0, &kHelpViewerDialog, "Online Hilfe Vermala", 3, 74, 20},
    {0, &kAppearanceDialog, "Oberflächeneinrichtung", 8, 60, 20},
};

// Bundles the four outputs of the readers, so that a test can hold a loaded dialog as one constant
// value.
struct Loaded {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
};

// Picks the reader by the definition pointer: the two tables with number 0 go to ReadDialog, the
// rest to LoadDialog. Calling LoadDialog with their 0 would give an empty dialog, as the test of
// unknown numbers shows.
Loaded Load(const CatalogueEntry& e) {
    Loaded l;
    if (e.definition != nullptr) ReadDialog(*e.definition, l.controls, l.title, l.width, l.height);
    else LoadDialog(e.number, l.controls, l.title, l.width, l.height);
    return l;
}

// Columns a text takes on the screen. Every '&' is taken off, not just the first: "PL&Z & Ort" has
// 10 characters and counts as 8. One byte is one column only because the control texts are in
// CP437; a UTF-8 umlaut would count twice.
int ShownLength(const std::string& text) {
    return static_cast<int>(text.size() - std::count(text.begin(), text.end(), '&'));
}

TEST(DialogTables, EveryTableHasTheTitleCountAndSizeOfTheCatalogue) {
    // The expectations do not stop the loop, so one run reports the mismatches of several tables;
    // the trace names the table by its title.
    for (const CatalogueEntry& e : kCatalogue) {
        SCOPED_TRACE(e.title);
        const Loaded l = Load(e);
        EXPECT_EQ(l.title, ToCp437(e.title));
        // One more than the count, because real controls start at index 1 and slot 0 is a filler.
        EXPECT_EQ(static_cast<int>(l.controls.size()), e.count + 1);
        EXPECT_EQ(l.width, e.width);
        EXPECT_EQ(l.height, e.height);
        // The filler consists of 32 blanks with no NUL, unlike a text stored by SetControlText,
        // which ends in a NUL when it is shorter than 32.
        EXPECT_EQ(l.controls[0].text, std::string(32, ' '));
        // The filler is included here, so it too must have a full-width text and a valid kind.
        for (const Control& c : l.controls) {
            // The width is fixed: a text is padded or cut to 32 characters, whatever its length in
            // the table.
            EXPECT_EQ(c.text.size(), 32u);
            EXPECT_GE(c.kind, 0);
            // Kinds run from 0 to 7. The switch in the window test names these eight, so a new
            // kind needs a new upper limit here and a case there.
            EXPECT_LE(c.kind, 7);
        }
    }
}

// The numbered tables are 1 to 13, so 0 and 14 are the nearest numbers outside and -1 covers
// negative ones.
TEST(DialogTables, AnUnknownNumberGivesAnEmptyDialog) {
    for (int number : {0, 14, -1}) {
        // The outputs start with leftovers (three controls, a title, a size of 1) to show that an
        // unknown number resets them and does not merely leave them alone.
        ControlArray controls(3);
        std::string title = "x";
        int width = 1, height = 1;
        LoadDialog(number, controls, title, width, height);
        // Slot 0 survives even in an empty dialog, so loops that start at index 1 simply do
        // nothing.
        EXPECT_EQ(controls.size(), 1u);
        EXPECT_EQ(title, "");
        EXPECT_EQ(width, 0);
    }
}

// Every control lies inside the interior of the window it is shown in (the list viewer's
// table is opened 80 x 23); separators may run onto the right frame, which clips them.
TEST(DialogTables, EveryControlLiesInsideItsWindow) {
    for (const CatalogueEntry& e : kCatalogue) {
        SCOPED_TRACE(e.title);
        const Loaded l = Load(e);
        // The size in the table is not the size this dialog is shown with, so the limits must come
        // from the opened window. Checked against its own table size, a control placed for the
        // larger window could fail wrongly.
        const int width = e.number == kDialogListViewer ? 80 : l.width;
        const int height = e.number == kDialogListViewer ? 23 : l.height;
        // Starts at 1 because the filler in slot 0 has no place in the window.
        for (std::size_t i = 1; i < l.controls.size(); ++i) {
            SCOPED_TRACE(i);
            const Control& c = l.controls[i];
            // The stored text is always 32 long. FieldText ends it at the NUL, so the padding does
            // not count towards the width but blanks belonging to the text do.
            const std::string text = FieldText(c.text);
            // Number of columns the control covers from c.x; each kind below works it out in its
            // own way.
            int span = 0;
            switch (c.kind) {
                // Only a text with flag 0 is drawn from its own x. With another flag it is aligned
                // by the window width, so its length says nothing about where it ends and the span
                // is left at 0.
                case kStaticText: span = c.flag == 0 ? ShownLength(text) : 0; break;
                case kPushButton:
                // The four extra columns are the "< " and " >" around the caption: "OK" takes 6
                // columns as "< OK >".
                case kDefaultButton: span = ShownLength(text) + 4; break;
                // The width of a field already includes its two brackets, so nothing is added: one
                // of 9 columns shows 7 characters between "[" and "]".
                case kEntryField: span = c.w; break;
                case kCheckBox:
                // Here the four columns are a blank and the mark behind the text, " [ ]" or " (
                // )": "Ton  an" has 7 characters and takes 11 columns.
                case kOptionButton: span = ShownLength(text) + 4; break;
                case kListBox:
                    span = c.w;
                    // A list box is the one kind with a height to respect: its last row, frame
                    // included, must stay above the bottom frame of the window.
                    EXPECT_LE(c.y + c.h - 1, height - 2);
                    break;
                // A separator may run past the interior, so only its first column goes through the
                // common check; its width is tested on its own below.
                case kSeparator: span = 1; break;
            }
            EXPECT_GE(c.x, 1);
            // Column 0 and column width - 1 belong to the frame, so the last inner column is width
            // - 2. In a window 60 wide that is 58: "< Abbruch >" at column 30 takes 11 columns and
            // ends at 40.
            EXPECT_LE(c.x + span - 1, width - 2);
            EXPECT_GE(c.y, 1);
            EXPECT_LE(c.y, height - 2);
            if (c.kind == kSeparator) {
                EXPECT_EQ(c.x, 1);
                // Starting at column 1, a separator needs at least width - 2 columns to reach the
                // right frame without a gap. In a window 60 wide that is 58, and a width of 60
                // passes too.
                EXPECT_GE(c.w, width - 2);
            }
        }
    }
}

// Controls on one row never overlap (what a function writes there later is not counted).
TEST(DialogTables, ControlsOnOneRowDoNotOverlap) {
    for (const CatalogueEntry& e : kCatalogue) {
        SCOPED_TRACE(e.title);
        const Loaded l = Load(e);
        for (std::size_t i = 1; i < l.controls.size(); ++i) {
            // Starting at i + 1 takes each pair once and keeps a control from being compared with
            // itself.
            for (std::size_t j = i + 1; j < l.controls.size(); ++j) {
                const Control& a = l.controls[i];
                const Control& b = l.controls[j];
                // Leaves out the pairs for which row and x do not tell the whole place: list boxes
                // cover several rows, separators fill the row, and texts with a flag are aligned
                // by the window and not by x.
                if (a.y != b.y || a.kind == kListBox || b.kind == kListBox || a.kind == kSeparator ||
                    b.kind == kSeparator || (a.kind == kStaticText && a.flag != 0) || (b.kind == kStaticText && b.flag != 0))
                    continue;
                // Same widths as in the window test. List boxes, separators and aligned texts are
                // already skipped, so the default branch is left with buttons, check boxes and
                // options, which add 4 columns.
                auto span = [](const Control& c) {
                    const int n = ShownLength(FieldText(c.text));
                    switch (c.kind) {
                        case kEntryField: return static_cast<int>(c.w);
                        case kStaticText: return n;
                        default: return n + 4;
                    }
                };
                // x + span is the first free column behind a control, so touching neighbours pass.
                // "Depot-Nummer:" at column 2 takes 13 columns and frees column 15, well before
                // its field at 18. Both directions are tested because the order in the table need
                // not run from left to right.
                const bool apart = a.x + span(a) <= b.x || b.x + span(b) <= a.x;
                EXPECT_TRUE(apart) << "controls " << i << " and " << j;
            }
        }
    }
}

// The limit lies between 31 and 32 characters: up to 31 there is room for the closing NUL, from 32
// on the text fills the control and its end is known only by the fixed length.
TEST(DialogTables, TextsOfMoreThan31CharactersKeepTheirFirst32AndNoNul) {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogIncome, controls, title, width, height);
    // The '&' counts towards the 32 characters, so 31 of them are left to be seen. The conversion
    // matters for the length too: in UTF-8 the "Ö" takes two bytes and the text would have 33.
    EXPECT_EQ(controls[11].text, ToCp437("&autom. Berechnung KEST,KÖST,SOl"));
    EXPECT_EQ(controls[11].text.find('\0'), std::string::npos);
    EXPECT_EQ(controls[11].kind, kCheckBox);
    // 32 characters exactly: no NUL either, and FieldText gives them whole.
    LoadDialog(kDialogAutostartDepot, controls, title, width, height);
    // The array and the other outputs are reused from the load before; each load replaces them
    // completely.
    EXPECT_EQ(FieldText(controls[2].text), "Programmstart eingelesen werden?");
    // Shorter texts end in a NUL, so blanks at their end are part of them.
    LoadDialog(kDialogMasterData, controls, title, width, height);
    EXPECT_EQ(FieldText(controls[25].text), "Standard &Pfad      ");
    // "Standard &Pfad      " has 20 characters, six of them blanks at the end, so the NUL follows
    // at index 20. Trimming the blanks would lose part of the label.
    EXPECT_EQ(controls[25].text[20], '\0');
}

// Uses a small table of its own, so the syntax is tested apart from the contents of the real
// dialogs.
TEST(DialogTables, TheReaderTakesQuotedTextsWithCommasAndBlanksBetweenItems) {
    // The first line gives title, count, width and height; each further line gives text, kind,
    // flag, x, y, w and h. Blanks stand before and after commas and in front of a quote, and one
    // text holds a comma that must not split it.
    const DialogDefinition table{"\"Titel, mit Komma\", 2 ,30, 10\n\"a,b\",3,-2, 4,5, 9,1\n \"\" , 7,0,1,2,30,0"};
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    ReadDialog(table, controls, title, width, height);
    EXPECT_EQ(title, "Titel, mit Komma");
    // Fatal, because the lines below index up to 2; two controls and the filler make three.
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(ControlText(controls[1]), "a,b");
    EXPECT_EQ(controls[1].kind, kEntryField);
    // A negative number must keep its sign, since the flag uses negative values: -1 for a set box,
    // and below 0 for a list box that takes the focus.
    EXPECT_EQ(controls[1].flag, -2);
    EXPECT_EQ(controls[1].x, 4);
    EXPECT_EQ(controls[1].y, 5);
    EXPECT_EQ(controls[1].w, 9);
    EXPECT_EQ(controls[1].h, 1);
    EXPECT_EQ(controls[2].kind, kSeparator);
    EXPECT_EQ(controls[2].w, 30);
}

TEST(DialogTables, SetControlTextCutsTo32AndEndsShorterTextsWithANul) {
    Control c;
    SetControlText(c, "abc");
    // 3 characters, the NUL and 28 blanks make 32. Text behind the NUL is blanked, so nothing of a
    // longer earlier text stays in the control.
    EXPECT_EQ(c.text, std::string("abc") + '\0' + std::string(28, ' '));
    SetControlText(c, std::string(40, 'x'));
    // A cut text gets no NUL; the 32nd place holds a character of the text.
    EXPECT_EQ(c.text, std::string(32, 'x'));
    SetControlText(c, "");
    EXPECT_EQ(ControlText(c), "");
}

// Positions count only the controls that can take the focus, starting at 1, while `control` is the
// index in the array, where labels and separators count too.
struct FocusCase {
    int number;
    int position;
    int control;
};

// Focus positions the owning functions start on or compare with.
TEST(DialogTables, FocusPositionsNameTheControlsTheirFunctionsExpect) {
    // In the depot call, the number field at index 4 is position 1, the path button position 2,
    // the list at index 7 position 3 and "&OK" at index 9 position 4. A focusable control inserted
    // in front would shift every later position.
    const FocusCase cases[] = {
        {kDialogAutostartDepot, 1, 4}, {kDialogDepotCall, 1, 4},  {kDialogDepotCall, 3, 7},
        {kDialogDepotCall, 4, 9},      {kDialogMasterData, 1, 4}, {kDialogSecurityNumbers, 1, 1},
        {kDialogSecurityNumbers, 2, 3}, {kDialogListViewer, 1, 1}, {kDialogYear, 2, 3},
        {kDialogYear, 3, 5},           {kDialogPrinterAdjust, 4, 5}, {kDialogPositionAnalysis, 3, 4},
        {kDialogWhichPayments, 1, 1},  {kDialogWhichPayments, 2, 3}, {kDialogTransaction, 1, 2},
        {kDialogNewSecurity, 1, 2},    {kDialogYield, 4, 8},      {kDialogIncome, 1, 2},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.number << " position " << c.position);
        ControlArray controls;
        std::string title;
        int width = 0, height = 0;
        LoadDialog(c.number, controls, title, width, height);
        // Checked in both directions, because the two functions must undo each other for a dialog
        // to go from a focus to its control and back.
        EXPECT_EQ(ControlAtFocus(controls, c.position), c.control);
        EXPECT_EQ(FocusPositionOf(controls, c.control), c.position);
    }
    // The help table has no number, so it cannot go into the cases above and is read from its
    // definition.
    ControlArray help;
    std::string title;
    int width = 0, height = 0;
    ReadDialog(kHelpViewerDialog, help, title, width, height);
    EXPECT_EQ(ControlAtFocus(help, 1), 1);
    EXPECT_EQ(ControlAtFocus(help, 2), 3);
    // 0 is free to mean "no position" because positions start at 1; RunDialog uses a focus of 0 to
    // draw without waiting.
    EXPECT_EQ(FocusPositionOf(help, 2), 0);  // the separator takes no focus
}

// Every named control index points at the control it means: its kind, and the label it
// shows (a field: the label in front of it). Named focus positions land on their control.
struct NamedControl {
    const DialogDefinition* definition;  // nullptr: the numbered table
    // `number` counts only when there is no definition; the rows with a definition carry 0 there.
    int number, index;
    ControlKind kind;
    const char* label;  // UTF-8
};

// The kinds are those read from the table, before a dialog is drawn. That is why the four printer
// buttons are all kDefaultButton here: the first drawing by RunDialog turns all but the last into
// push buttons. Blanks at the end of a label belong to it and must match as well.
const NamedControl kNamedControls[] = {
    {nullptr, kDialogAutostartDepot, kAutoNumber, kEntryField, "&Depot-Nummer:"},
    {nullptr, kDialogAutostartDepot, kAutoPath, kStaticText, ""},
    {nullptr, kDialogAutostartDepot, kAutoLastField, kListBox, "zu finden in Pfad:"},
    {nullptr, kDialogAutostartDepot, kAutoNoDepot, kPushButton, "&Kein Depot"},
    {nullptr, kDialogDepotCall, kCallText1, kStaticText, "Welches Depot soll jetzt"},
    {nullptr, kDialogDepotCall, kCallText2, kStaticText, "   bearbeitet werden ?"},
    {nullptr, kDialogDepotCall, kCallNumber, kEntryField, "&Depot-Nummer:"},
    {nullptr, kDialogDepotCall, kCallPath, kPushButton, "&Pfad"},
    {nullptr, kDialogDepotCall, kCallList, kListBox, "&Liste"},
    {nullptr, kDialogDepotCall, kCallSeparator, kSeparator, "═"},
    {nullptr, kDialogDepotCall, kCallCancel, kPushButton, "&Abbruch"},
    {nullptr, kDialogMasterData, kMasterDepotNumber, kStaticText, ""},
    {nullptr, kDialogMasterData, kMasterOwnerName, kEntryField, "&Name"},
    {nullptr, kDialogMasterData, kMasterOwnerFirstName, kEntryField, "&Vorname"},
    {nullptr, kDialogMasterData, kMasterStreet, kEntryField, "&Strasse"},
    {nullptr, kDialogMasterData, kMasterPostcodeTown, kEntryField, "PL&Z & Ort"},
    {nullptr, kDialogMasterData, kMasterBank, kEntryField, "&Bank"},
    {nullptr, kDialogMasterData, kMasterAccountNumber, kEntryField, "&Kontonummer"},
    {nullptr, kDialogMasterData, kMasterInterestRate, kEntryField, "&Zinssatz in %"},
    {nullptr, kDialogMasterData, kMasterFeeRateShares, kEntryField, "Gebühren &Aktien in% (1)"},
    {nullptr, kDialogMasterData, kMasterFeeRateBonds, kEntryField, "Gebühren &Renten in% (2)"},
    {nullptr, kDialogMasterData, kMasterFeeRateDtb, kEntryField, "Gebühren &DTB    in% (3)"},
    {nullptr, kDialogMasterData, kMasterStandardFeeKind, kEntryField, "Standard &Gebühr 1-4"},
    {nullptr, kDialogMasterData, kMasterDepotPath, kEntryField, "Standard &Pfad      "},
    {nullptr, kDialogMasterData, kMasterStandardDrive, kEntryField, "Standard &Laufwerk  "},
    {nullptr, kDialogMasterData, kMasterAccept, kPushButton, "Änd&erungen übernehmen"},
    {nullptr, kDialogMasterData, kMasterCancel, kPushButton, "Abbruch ins &Hauptmenu"},
    {nullptr, kDialogSecurityNumbers, kSecurityList, kListBox, "A&uswahl"},
    {nullptr, kDialogSecurityNumbers, kSecurityWpkField, kEntryField, "&WP-Nummer: "},
    {nullptr, kDialogSecurityNumbers, kSecurityAll, kPushButton, "A&lle"},
    {nullptr, kDialogSecurityNumbers, kSecurityOk, kPushButton, "&OK"},
    {nullptr, kDialogSecurityNumbers, kSecurityCancel, kPushButton, "&Abbruch"},
    {nullptr, kDialogYear, kYearField, kEntryField, "Welches &Jahr ? :"},
    {nullptr, kDialogYear, kYearAllYears, kCheckBox, "oder &alle Jahre "},
    {nullptr, kDialogYear, kYearOk, kPushButton, "&OK"},
    {nullptr, kDialogPrinterAdjust, kPrinterFormFeed, kDefaultButton, "&Seitenvorschub"},
    {nullptr, kDialogPrinterAdjust, kPrinterLineFeed, kDefaultButton, "&Zeilenvorschub"},
    {nullptr, kDialogPrinterAdjust, kPrinterTopOfPage, kDefaultButton, "&Einstellen 1.Zeile"},
    {nullptr, kDialogPrinterAdjust, kPrinterMainMenu, kDefaultButton, "&Hauptmenue"},
    {nullptr, kDialogPositionAnalysis, kAnalysisPrice, kEntryField, ""},
    {nullptr, kDialogPositionAnalysis, kAnalysisFxRate, kEntryField, ""},
    {nullptr, kDialogPositionAnalysis, kAnalysisMainMenu, kPushButton, "&Hauptmenue"},
    {nullptr, kDialogPositionAnalysis, kAnalysisRecalculate, kPushButton, "&Neue Daten übernehmen, berechne"},
    {nullptr, kDialogPositionAnalysis, kAnalysisPrint, kPushButton, "&Drucken"},
    {nullptr, kDialogWhichPayments, kPaymentsList, kListBox, "&Bitte wählen:"},
    {nullptr, kDialogWhichPayments, kPaymentsOk, kPushButton, "&OK"},
    {nullptr, kDialogTransaction, kTradeDate, kEntryField, "&Datum"},
    {nullptr, kDialogTransaction, kTradePurchase, kOptionButton, "&Kauf   "},
    {nullptr, kDialogTransaction, kTradeSale, kOptionButton, "&Verkauf"},
    {nullptr, kDialogTransaction, kTradeQuantityLabel, kStaticText, "Stückzahl/Betrag (DM)"},
    {nullptr, kDialogTransaction, kTradeQuantity, kEntryField, "Stückzahl/Betrag (DM)"},
    {nullptr, kDialogTransaction, kTradePriceLabel, kStaticText, "Kurs in Währung      "},
    {nullptr, kDialogTransaction, kTradePrice, kEntryField, "Kurs in Währung      "},
    {nullptr, kDialogTransaction, kTradeFxRate, kEntryField, "&Währungskurs /DM     "},
    {nullptr, kDialogTransaction, kTradeFeeLabel, kStaticText, "Gebühr :"},
    {nullptr, kDialogTransaction, kTradeFee, kEntryField, "Gebühr :"},
    {nullptr, kDialogTransaction, kTradeAmount, kEntryField, "&Endbetrag: (DM) "},
    {nullptr, kDialogTransaction, kTradeMessage, kStaticText, "Fehler/Hinweistexte"},
    {nullptr, kDialogTransaction, kTradeOk, kPushButton, "&OK"},
    {nullptr, kDialogTransaction, kTradeCancel, kPushButton, "&ABBRUCH"},
    {nullptr, kDialogTransaction, kTradeCompute, kPushButton, "&RECHNEN"},
    {nullptr, kDialogNewSecurity, kNewName, kEntryField, "&Name"},
    {nullptr, kDialogNewSecurity, kNewShares, kOptionButton, "&Aktien"},
    {nullptr, kDialogNewSecurity, kNewBonds, kOptionButton, "&Renten"},
    {nullptr, kDialogNewSecurity, kNewDtb, kOptionButton, "&DTB   "},
    {nullptr, kDialogNewSecurity, kNewCurrency, kEntryField, "&Währung"},
    {nullptr, kDialogNewSecurity, kNewCouponRate, kEntryField, "&Zinssatz   "},
    {nullptr, kDialogNewSecurity, kNewCouponDate, kEntryField, "Zins&termin "},
    {nullptr, kDialogNewSecurity, kNewMessage, kStaticText, "Fehler und Hinweistexte"},
    {nullptr, kDialogNewSecurity, kNewOk, kPushButton, "&OK"},
    {nullptr, kDialogNewSecurity, kNewCancel, kPushButton, "A&bbruch"},
    {nullptr, kDialogNewSecurity, kNewWpk, kStaticText, "WPKKennummer"},
    {nullptr, kDialogNewSecurity, kNewIsin, kEntryField, "&ISIN"},
    {nullptr, kDialogNewSecurity, kNewFund, kCheckBox, "&Fonds"},
    {nullptr, kDialogNewSecurity, kNewFundClasses, kOptionButton, "A&ktienfonds"},
    {nullptr, kDialogNewSecurity, kNewFundClasses + 4, kOptionButton, "&sonstiger Fonds"},
    {nullptr, kDialogYield, kYieldPurchaseDate, kEntryField, "&Kaufdatum    :"},
    {nullptr, kDialogYield, kYieldPurchasePrice, kEntryField, "&Einstandskurs:"},
    {nullptr, kDialogYield, kYieldPurchaseFx, kEntryField, "&Währungskurs :"},
    {nullptr, kDialogYield, kYieldSaleDate, kEntryField, "&Verkaufdatum :"},
    {nullptr, kDialogYield, kYieldSalePrice, kEntryField, "Verkau&fskurs :"},
    {nullptr, kDialogYield, kYieldSaleFx, kEntryField, "Wä&hrungskurs :"},
    {nullptr, kDialogYield, kYieldMainMenu, kPushButton, "Haupt&menue"},
    {nullptr, kDialogYield, kYieldCalculate, kPushButton, "&Rechnen"},
    {nullptr, kDialogYield, kYieldPrint, kPushButton, "&Drucken"},
    {nullptr, kDialogIncome, kIncomeDate, kEntryField, "&Datum        :"},
    {nullptr, kDialogIncome, kIncomeAmountLabel, kStaticText, "&Betrag pro Stück in DM"},
    {nullptr, kDialogIncome, kIncomeAmount, kEntryField, "&Betrag pro Stück in DM"},
    {nullptr, kDialogIncome, kIncomeFxRate, kEntryField, "&Währungskurs"},
    {nullptr, kDialogIncome, kIncomeCreditLabel, kStaticText, "==>Kontogutschrift in DM"},
    {nullptr, kDialogIncome, kIncomeCreditInCurrency, kStaticText, ""},
    {nullptr, kDialogIncome, kIncomeCreditInDm, kStaticText, ""},
    {nullptr, kDialogIncome, kIncomeAutoTaxes, kCheckBox, "&autom. Berechnung KEST,KÖST,SOl"},
    {nullptr, kDialogIncome, kIncomeCorporationTax, kEntryField, "&KÖSt in DM"},
    {nullptr, kDialogIncome, kIncomeYieldsTax, kEntryField, "K&ESt in DM"},
    {nullptr, kDialogIncome, kIncomeSurcharge, kEntryField, "SOl&Z in DM"},
    {nullptr, kDialogIncome, kIncomeOther, kEntryField, "&Sonstiges in DM"},
    {nullptr, kDialogIncome, kIncomeMessage, kStaticText, "Fehler und Hinweise"},
    {nullptr, kDialogIncome, kIncomeMainMenu, kPushButton, "&Hauptmenue"},
    {nullptr, kDialogIncome, kIncomeCompute, kPushButton, "&Rechnen"},
    {nullptr, kDialogIncome, kIncomeOk, kPushButton, "&OK"},
    {nullptr, kDialogListViewer, kViewerListControl, kListBox, ""},
    {nullptr, kDialogListViewer, kViewerOkButton, kDefaultButton, "&OK"},
    {&kHelpViewerDialog, 0, kHelpListControl, kListBox, ""},
    {&kHelpViewerDialog, 0, kHelpOkButton, kDefaultButton, "&OK"},
    {&kAppearanceDialog, 0, kAppearanceSoundOn, kOptionButton, "&Ton  an"},
    {&kAppearanceDialog, 0, kAppearanceSoundOff, kOptionButton, "Ton &aus"},
    {&kAppearanceDialog, 0, kAppearanceForeground, kPushButton, "&Vordergrundfarbe"},
    {&kAppearanceDialog, 0, kAppearanceBackground, kPushButton, "&Hintergrundfarbe"},
    {&kAppearanceDialog, 0, kAppearanceColourMode, kCheckBox, "V&GA bzw. EGA Modus"},
    {&kAppearanceDialog, 0, kAppearanceInitialise, kPushButton, "&Initialisieren der Farben"},
    {&kAppearanceDialog, 0, kAppearanceWindowColours, kPushButton, "&Fenster Farben einstellen"},
    {&kAppearanceDialog, 0, kAppearanceExit, kPushButton, "&Exit ins Hauptmenue"},
};

// An index constant that is off by one would often still hit a valid control, so the kind alone is
// not enough and the label is compared too.
TEST(DialogTables, EveryNamedControlIndexPointsAtTheControlItMeans) {
    for (const NamedControl& n : kNamedControls) {
        SCOPED_TRACE(testing::Message() << "dialog " << n.number << " control " << n.index << " " << n.label);
        ControlArray controls;
        std::string title;
        int width = 0, height = 0;
        if (n.definition != nullptr) ReadDialog(*n.definition, controls, title, width, height);
        else LoadDialog(n.number, controls, title, width, height);
        // Fatal, since the index is used as a subscript next; a failure ends the whole test and
        // later rows go unchecked. The cast turns a negative index into a huge number, which fails
        // here as well.
        ASSERT_LT(static_cast<std::size_t>(n.index), controls.size());
        EXPECT_EQ(controls[static_cast<std::size_t>(n.index)].kind, n.kind);
        // The analysis's two fields have no label in front: the first stands at index 1.
        const int labelled = n.kind == kEntryField && n.index > 1 ? n.index - 1 : n.index;
        // A field is recognised by the control just before it: the number field of the depot call
        // is index 4, so the text compared is "&Depot-Nummer:" at index 3. Other kinds are
        // compared by their own text.
        EXPECT_EQ(FieldText(controls[static_cast<std::size_t>(labelled)].text), ToCp437(n.label));
    }
    // Pairs each named focus position with the index it must land on. The "&OK" of the depot call
    // is given as kCallSeparator + 1, so it must stay directly behind the separator.
    const struct {
        int number, position, index;
    } focuses[] = {
        {kDialogDepotCall, kCallFocusList, kCallList},
        {kDialogDepotCall, kCallFocusOk, kCallSeparator + 1},
        {kDialogSecurityNumbers, kSecurityFocusWpkField, kSecurityWpkField},
        {kDialogYear, kYearFocusAllYears, kYearAllYears},
        {kDialogPrinterAdjust, kPrinterFocusMainMenu, kPrinterMainMenu},
        {kDialogWhichPayments, kPaymentsFocusList, kPaymentsList},
        {kDialogPositionAnalysis, kAnalysisFocusMainMenu, kAnalysisMainMenu},
        {kDialogYield, kYieldFocusPurchaseDate, kYieldPurchaseDate},
        {kDialogYield, kYieldFocusSaleDate, kYieldSaleDate},
    };
    for (const auto& f : focuses) {
        ControlArray controls;
        std::string title;
        int width = 0, height = 0;
        LoadDialog(f.number, controls, title, width, height);
        EXPECT_EQ(ControlAtFocus(controls, f.position), f.index) << "dialog " << f.number;
    }
    // The appearance settings use each control index as its focus position too.
    ControlArray appearance;
    // Declared only here, after the loops, because each pass above has its own title and size.
    std::string title;
    int width = 0, height = 0;
    ReadDialog(kAppearanceDialog, appearance, title, width, height);
    // Index and position agree only while every control up to the exit button takes the focus. A
    // static text or separator put among them would shift the positions behind it and break code
    // that uses one number for both.
    for (int index = kAppearanceSoundOn; index <= kAppearanceExit; ++index)
        EXPECT_EQ(ControlAtFocus(appearance, index), index);
}

// The owning functions start from these flags, so a changed default in a table changes what the
// user finds when the dialog opens.
TEST(DialogTables, InitialStatesComeFromTheTables) {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogYear, controls, title, width, height);
    // For check boxes and options -1 is set and 0 is not set.
    EXPECT_EQ(controls[3].flag, -1);  // "oder &alle Jahre " set at the start
    LoadDialog(kDialogTransaction, controls, title, width, height);
    EXPECT_EQ(controls[3].flag, -1);  // "&Kauf   " selected
    // The other option of the pair must be off: the engine clears the rest of a group only when
    // one is selected, so the table itself has to start with a single choice.
    EXPECT_EQ(controls[4].flag, 0);
    // In an entry field the flag is no on/off state but the kind of input it takes.
    for (int field : {6, 8, 10, 12, 14}) EXPECT_EQ(controls[static_cast<std::size_t>(field)].flag, kFieldNumber);
    LoadDialog(kDialogNewSecurity, controls, title, width, height);
    EXPECT_EQ(controls[11].flag, kFieldFreeText);  // the interest date
    EXPECT_EQ(FieldText(controls[17].text), "WPKKennummer");
    // 12 characters from column 60 end at column 71, before the last inner column 74 of this
    // window, which is 76 wide.
    EXPECT_EQ(controls[17].x, 60);
    LoadDialog(kDialogListViewer, controls, title, width, height);
    EXPECT_EQ(controls[3].kind, kDefaultButton);
    // This is what makes the list position 1 in the focus cases above. Without it the first
    // position would go to a later control.
    EXPECT_LT(controls[1].flag, 0);  // a focusable list box
}

}  // namespace

}  // namespace vermala
