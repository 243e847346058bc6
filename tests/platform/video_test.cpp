// Text output at the cursor and scrolling, as the BIOS gives them.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/video.h"
#include "support/session.h"

namespace vermala {

namespace {

struct VideoTest : ::testing::Test {
    void SetUp() override { ResetSession(); }
};

TEST_F(VideoTest, PrintWritesInCurrentColoursAndBlinkBit) {
    SetColours(14 + 16, 1);
    SetCursor(3, 5);
    PrintText("Hi", false);
    EXPECT_EQ(ScreenText(3, 5, 2), "Hi");
    EXPECT_EQ(ScreenAttr(3, 5), 0x80 | 0x10 | 14);
    EXPECT_EQ(CursorColumn(), 7);
}

TEST_F(VideoTest, EightyCharactersOnTheLastRowDoNotScrollUntilTheNextCharacter) {
    SetCursor(1, 1);
    PrintText("top", false);
    SetCursor(25, 1);
    PrintText(std::string(80, 'x'), false);
    EXPECT_EQ(ScreenText(1, 1, 3), "top");
    PrintText("y", false);
    EXPECT_EQ(ScreenText(24, 1, 1), "x");
    EXPECT_EQ(ScreenText(25, 1, 1), "y");
}

TEST_F(VideoTest, LeavingThe30RowModeBringsTheCursorOntoTheShownRows) {
    SetVideoRows(30);
    SetCursor(29, 4);
    SetVideoRows(25);
    EXPECT_EQ(CursorRow(), 25);
    PrintText("z", true);  // the line end scrolls the shown screen
    EXPECT_EQ(ScreenText(24, 4, 1), "z");
    EXPECT_EQ(ReadScreenCell(29, 4).ch, ' ');
}

TEST_F(VideoTest, ScrollRectangleMovesOnlyItsCellsAndBlanksNewRows) {
    for (int r = 1; r <= 5; ++r) {
        SetCursor(r, 1);
        PrintText(std::string(10, static_cast<char>('0' + r)), false);
    }
    ScrollRectangle(2, 3, 4, 5, 1, true, 0x17);
    EXPECT_EQ(ScreenText(2, 1, 10), "2233322222");
    EXPECT_EQ(ScreenText(4, 1, 10), "44   44444");
    EXPECT_EQ(ScreenAttr(4, 3), 0x17);
    ScrollRectangle(1, 1, 5, 10, 0, false, 0x07);
    EXPECT_EQ(ScreenText(3, 1, 10), "          ");
}

TEST_F(VideoTest, Cp437RoundTripsEveryGlyphOfTheUpperHalfAndUmlauts) {
    EXPECT_EQ("Ä ö ü ß ░▒▓ ╔═╗"_cp, std::string("\x8E \x94 \x81 \xE1 \xB0\xB1\xB2 \xC9\xCD\xBB"));
    std::string all;
    for (int b = 128; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp437(Cp437ToUtf8(all)), all);
    EXPECT_EQ(Cp437ToUtf8("\x04"), "\u2666");
}

// File work shows the screen it began with: the first file opened brings the terminal up to
// date, later ones within a tenth of a second do not send again.
TEST_F(VideoTest, OpeningAFileBringsTheTerminalUpToDateAtMostTenTimesASecond) {
    SetCursor(1, 1);
    PrintText("Bitte warten", false);
    const int before = HeadlessFlushCount();
    WriteDriveFile("A.DAT", "x\r\n");
    for (int i = 0; i < 5; ++i) {
        DosFile file;
        ASSERT_EQ(DosOpen("C:\\A.DAT", DosOpenMode::Read, file), 0);
        DosClose(file);
    }
    EXPECT_EQ(HeadlessFlushCount(), before + 1);
    EXPECT_EQ(HeadlessFlushedRow(1).substr(0, 12), "Bitte warten");
}

// The file work of one action right after a wait for input sends no half-drawn screen;
// work that has lasted a while shows what it has drawn at its next file.
TEST_F(VideoTest, ShortFileWorkAfterAWaitSendsNoFrameLongWorkDoes) {
    WriteDriveFile("A.DAT", "x\r\n");
    const auto open = [] {
        DosFile file;
        ASSERT_EQ(DosOpen("C:\\A.DAT", DosOpenMode::Read, file), 0);
        DosClose(file);
    };
    BackendPump(150);
    NoteScreenShown();  // as the terminal backend does when a wait for input ends
    const int before = HeadlessFlushCount();
    SetCursor(1, 1);
    PrintText("halb", false);
    open();
    EXPECT_EQ(HeadlessFlushCount(), before);
    BackendPump(150);  // the work goes on (virtual time)
    open();
    EXPECT_EQ(HeadlessFlushCount(), before + 1);
    EXPECT_EQ(HeadlessFlushedRow(1).substr(0, 4), "halb");
}

}  // namespace

}  // namespace vermala
