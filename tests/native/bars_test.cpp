// The status bar's field edges and texts, and the toolbar's table and enabling rule.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bars/StatusFields.h"
#include "bars/ToolbarModel.h"
#include "resources/BarsIds.h"
#include "resources/ResourceIds.h"

using namespace qf;

TEST(StatusFields, EdgesAtSeveralWidths) {
    struct Case {
        int width;
        std::array<int, kStatusPartCount> edges;
    };
    const Case cases[] = {
        {800, {266, 399, 532, 625, 752, 782}},
        {900, {300, 450, 600, 710, 852, 882}},
        {1, {0, 0, 0, -40, -47, -17}},
        {0, {0, 0, 0, -40, -48, -18}},
        {-5, {-1, -1, -1, -41, -53, -23}},  // signed division toward zero; the half rounds down
    };
    for (const Case &c : cases) EXPECT_EQ(StatusPartEdges(c.width), c.edges) << c.width;
}

TEST(StatusFields, OneTextPerEncodingAndOvertypeState) {
    EXPECT_STREQ(EncodingStatusText(TextEncoding::Ansi), "ANSI");
    EXPECT_STREQ(EncodingStatusText(TextEncoding::Utf8), "UTF-8");
    EXPECT_STREQ(EncodingStatusText(TextEncoding::Ucs2BigEndian), "UCS-2 Big Endian");
    EXPECT_STREQ(EncodingStatusText(TextEncoding::Ucs2LittleEndian), "UCS-2 Little Endian");
    EXPECT_STREQ(EncodingStatusText(TextEncoding::Utf8NoBom), "UTF-8 without BOM");
    EXPECT_STREQ(OvertypeStatusText(false), " INS");
    EXPECT_STREQ(OvertypeStatusText(true), " OVR");
}

TEST(StatusFields, CaretTexts) {
    struct Case {
        CaretReading reading;
        const char *caret, *selection, *length;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, "line: 1  column: 1", "sel: 0", "ch: 0"},
        {{4, 7, 20, 27, 100}, "line: 5  column: 8", "sel: 7", "ch: 100"},
        {{999999, 0, 5000000, 5000000, 9000000000LL}, "line: 1000000  column: 1", "sel: 0", "ch: 9000000000"},
        // Never a huge unsigned number out of a negative reading.
        {{-1, -1, 5, 3, -1}, "line: 1  column: 1", "sel: 0", "ch: 0"},
    };
    for (const Case &c : cases) {
        const CaretFieldTexts texts = FormatCaretFields(c.reading);
        EXPECT_STREQ(texts.caret.text, c.caret);
        EXPECT_STREQ(texts.selection.text, c.selection);
        EXPECT_STREQ(texts.length.text, c.length);
    }
}

TEST(ToolbarModel, EntriesInOrder) {
    const int expectedCommands[kToolbarEntryCount] = {0,   IDM_NEW, IDM_OPEN, IDM_SAVE, 0,   IDM_CUT, IDM_COPY,
                                                      IDM_PASTE, IDM_DELETE, 0, IDM_UNDO, IDM_REDO, 0, IDM_FIND,
                                                      IDM_REPLACE, 0, IDM_PROGRAM_RUN, 0, IDM_ABOUT, 0};
    const int expectedPictures[kToolbarEntryCount] = {0, 0, 1, 2, 0, 4, 5, 6, 7, 0, 8, 9, 0, 10, 11, 0, 15, 0, 16, 0};
    for (int i = 0; i < kToolbarEntryCount; ++i) {
        EXPECT_EQ(kToolbarEntries[i].command, expectedCommands[i]) << i;
        EXPECT_EQ(kToolbarEntries[i].picture, expectedPictures[i]) << i;
        EXPECT_EQ(kToolbarEntries[i].separator, expectedCommands[i] == 0) << i;
    }
}

TEST(ToolbarModel, TooltipStrings) {
    const std::pair<int, int> cases[] = {
        {IDM_NEW, 1905},  {IDM_OPEN, 1906},    {IDM_SAVE, 1907},    {IDM_PRINT, 1908},   {IDM_CUT, 1909},
        {IDM_COPY, 1910}, {IDM_PASTE, 1911},   {IDM_DELETE, 1912},  {IDM_UNDO, 1913},    {IDM_REDO, 1914},
        {IDM_FIND, 1915}, {IDM_REPLACE, 1916}, {IDM_EXECUTE, 1917}, {IDM_PROGRAM_RUN, 1918}, {IDM_ABOUT, 1919},
        {0, 0},           {IDM_EXIT, 0},       {IDM_STATUSBAR, 0},  {-1, 0},
    };
    for (const auto &[command, string] : cases) EXPECT_EQ(TooltipStringFor(command), string) << command;
    // Every button has one.
    for (const ToolbarEntry &entry : kToolbarEntries)
        if (!entry.separator) EXPECT_NE(TooltipStringFor(entry.command), 0) << entry.command;
}

TEST(ToolbarModel, ButtonStatesFollowClipboardTextSelectionAndHistory) {
    struct Case {
        ToolbarInputs in;
        std::set<int> enabled;
    };
    const Case cases[] = {
        {{false, true, true, false, false}, {}},
        {{true, true, true, false, false}, {IDM_PASTE}},
        {{false, false, true, false, false}, {IDM_FIND, IDM_REPLACE, IDM_DELETE}},
        {{false, false, false, false, false}, {IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_CUT, IDM_COPY}},
        {{false, false, true, true, false}, {IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_UNDO}},
        {{true, false, false, true, true},
         {IDM_PASTE, IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_CUT, IDM_COPY, IDM_UNDO, IDM_REDO}},
    };
    const std::pair<int, int> enabledPicture[] = {{IDM_PASTE, 6}, {IDM_FIND, 10}, {IDM_REPLACE, 11}, {IDM_DELETE, 7},
                                                  {IDM_CUT, 4},   {IDM_COPY, 5},  {IDM_UNDO, 8},     {IDM_REDO, 9}};
    for (const Case &c : cases) {
        const auto states = ToolbarButtonStates(c.in);
        ASSERT_EQ(states.size(), std::size(enabledPicture));
        for (size_t i = 0; i < states.size(); ++i) {
            const auto [command, picture] = enabledPicture[i];
            const bool on = c.enabled.count(command) != 0;
            EXPECT_EQ(states[i].command, command);
            EXPECT_EQ(states[i].enabled, on) << command;
            EXPECT_EQ(states[i].picture, on ? picture : picture + 16) << command;
        }
    }
}
