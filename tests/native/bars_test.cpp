// The status bar's field edges and texts, and the toolbar's table and enabling rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "bars/StatusFields.h"
#include "bars/ToolbarModel.h"
#include "resources/BarsIds.h"
#include "resources/ResourceIds.h"

using namespace qf;

// Each case pins every edge for one window width. In all five cases the last two edges sit 48 and
// 18 before the width, for example 800 − 48 = 752 and 1 − 18 = −17. The first three edges are a
// third, a third and a half, and two thirds of the width: 266, 399 and 532 at 800. Widths of 1, 0
// and −5 show that no edge is clamped to zero.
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
    // Streaming the width labels a failing case, since the five cases share one assertion.
    for (const Case &c : cases) EXPECT_EQ(StatusPartEdges(c.width), c.edges) << c.width;
}

// EXPECT_STREQ compares the characters, so the test holds whether the texts come from one table or
// from separate literals.
TEST(StatusFields, OneTextPerLineEndConvention) {
    EXPECT_STREQ(EolStatusText(EolMode::Windows), "WINDOWS");
    EXPECT_STREQ(EolStatusText(EolMode::Unix), "UNIX");
    EXPECT_STREQ(EolStatusText(EolMode::Mac), "MAC");
}

// The insert and overwrite texts start with a space, and the test pins that space.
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
    // The third case has a length of 9000000000, above the 32-bit range, so the length is
    // formatted as 64-bit. Its equal selection ends give "sel: 0".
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

namespace {

// A line of valid UTF-8 text as the editor answers about it, keeping how many
// bytes its answers went through.
class LineText : public CharacterCounts {
public:
    // The text is expected to be valid UTF-8. Every count below looks only at whether each byte is
    // a continuation byte.
    std::string text;
    // The field is mutable so that the const overrides can add up how many bytes each answer
    // scanned. The tests set it to zero before each measured count.
    mutable std::int64_t bytesRead = 0;

    // The count of character starts in [from, to) is taken one byte at a time, and the whole span
    // is charged to bytesRead.
    std::int64_t Between(std::int64_t from, std::int64_t to) const override {
        std::int64_t count = 0;
        for (std::int64_t at = from; at < to; ++at) count += Starts(at);
        bytesRead += to - from;
        return count;
    }
    // Each step moves past one lead byte and then its continuation bytes. With the text "a" C3 A9,
    // Advance(0, 2) returns 3. Advance(0, 3) runs out of text with a character still owed, so it
    // returns `from`, 0, yet still charges the 3 bytes it walked.
    std::int64_t Advance(std::int64_t from, std::int64_t characters) const override {
        std::int64_t at = from;
        while (characters > 0 && at < Size()) {
            do ++at;
            while (at < Size() && !Starts(at));
            --characters;
        }
        bytesRead += at - from;
        return characters > 0 ? from : at;
    }
    // The end of the text counts as a character boundary, so a caret or mark at the end is
    // accepted.
    bool StartsCharacter(std::int64_t position) const override { return position == Size() || Starts(position); }

private:
    std::int64_t Size() const { return static_cast<std::int64_t>(text.size()); }
    // Masking the top two bits leaves 0x80 only for a continuation byte (10xxxxxx).
    bool Starts(std::int64_t at) const { return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80; }
};

// This is the reference answer: a scan of the whole prefix that does not depend on any counter
// state. The signed char is widened with its high bits set, so the 0xC0 mask still sees the right
// bits.
std::int64_t PlainCount(const std::string &text, std::int64_t to) {
    return std::count_if(text.begin(), text.begin() + to, [](char c) { return (c & 0xC0) != 0x80; });
}

// A character of one to four bytes.
std::string Character(std::mt19937 &random) {
    // The four strings are UTF-8 characters of one, two, three and four bytes.
    static const char *const kinds[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    return kinds[random() % 4];
}

// A position in text that starts a character, at or before at.
std::int64_t CharacterStartAtOrBefore(const std::string &text, std::int64_t at) {
    while (at > 0 && at < static_cast<std::int64_t>(text.size()) && (text[at] & 0xC0) == 0x80) --at;
    // The loop stops at 0, or at the end of the text, which is itself a boundary. Any position in
    // between is walked back over continuation bytes.
    return at;
}

}  // namespace

// Whatever the edits between two counts, the column counted on from marks is
// the count from the line's start.
TEST(ColumnCounter, CountsAsFromTheLineStartAfterAnyEdits) {
    // A fixed seed makes every run replay the same edits and caret moves.
    std::mt19937 random(38);
    // There are 80000 characters of one to four bytes each, so the line is long enough to hold
    // many marks.
    LineText line;
    for (int i = 0; i < 80000; ++i) line.text += Character(random);
    ColumnCounter counter;
    CaretPlace place;
    for (int step = 0; step < 400; ++step) {
        // The maximum value stands for "nothing changed", which is what a step with zero edits
        // reports.
        std::int64_t changedFrom = std::numeric_limits<std::int64_t>::max();
        // Up to three edits, anywhere, often near the caret as typing is.
        for (int edit = static_cast<int>(random() % 4); edit > 0; --edit) {
            const auto size = static_cast<std::int64_t>(line.text.size());
            // The edit point is within 8 bytes after the caret, clamped to the text end.
            const std::int64_t near = std::min<std::int64_t>(place.caret + random() % 8, size);
            // Two edits in three land near the caret and the rest anywhere. Either point is
            // snapped to a character start, so an edit never splits a character.
            const std::int64_t at =
                CharacterStartAtOrBefore(line.text, random() % 3 ? near : static_cast<std::int64_t>(random() % (size + 1)));
            // A delete takes a whole character, its lead byte plus its continuation bytes. At the
            // text end, where nothing can be deleted, a character is inserted instead.
            if (random() % 2 && at < static_cast<std::int64_t>(line.text.size())) {
                std::int64_t end = at + 1;
                while (end < static_cast<std::int64_t>(line.text.size()) && (line.text[end] & 0xC0) == 0x80) ++end;
                line.text.erase(at, end - at);
            } else {
                line.text.insert(at, Character(random));
            }
            // The counter must be told the lowest changed byte over all edits in the step.
            changedFrom = std::min(changedFrom, at);
        }
        place.changedFrom = changedFrom;
        const auto length = static_cast<std::int64_t>(line.text.size());
        // The caret at the end, moved a little, or anywhere.
        const std::int64_t wanted = random() % 3 == 0   ? length
                                    : random() % 2 == 0 ? std::clamp<std::int64_t>(place.caret + random() % 64 - 32, 0, length)
                                                        : static_cast<std::int64_t>(random() % (length + 1));
        // Snapping the caret keeps it on a boundary, as a caret in the editor would be.
        place.caret = CharacterStartAtOrBefore(line.text, wanted);
        // Now and then another text (another document or code page).
        if (step % 97 == 96) ++place.text;
        // ASSERT ends the test at the first mismatch, because every later step builds on the
        // counter's state.
        ASSERT_EQ(counter.CharactersBefore(line, place), PlainCount(line.text, place.caret)) << "step " << step;
    }
}

// Once a line was counted, a key at its end, a Backspace, or the caret moved
// along it reads at most a stretch between two marks; a change before the
// caret makes the next count read on from the last mark before the change.
TEST(ColumnCounter, ALongLineCountedOnceCostsAStretchPerKey) {
    LineText line;
    // Every third character is é (two bytes), so byte positions and character counts drift apart.
    for (int i = 0; i < 1000000; ++i) line.text += i % 3 ? "a" : "\xC3\xA9";
    ColumnCounter counter;
    CaretPlace place;
    // The lambda checks the count against PlainCount and returns only the bytes read by that one
    // call.
    const auto count = [&](std::int64_t changedFrom, std::int64_t caret) {
        place.changedFrom = changedFrom;
        place.caret = caret;
        line.bytesRead = 0;
        EXPECT_EQ(counter.CharactersBefore(line, place), PlainCount(line.text, caret));
        return line.bytesRead;
    };
    const auto end = [&] { return static_cast<std::int64_t>(line.text.size()); };
    const std::int64_t bound = 5 * kColumnMarkCharacters;
    // A first count with a change at 0 reads each byte exactly once.
    EXPECT_EQ(count(0, end()), end());  // the first count reads the line once
    for (int key = 0; key < 50; ++key) {
        // Typing at the end changes the text from the old last byte, which is end() − 1 after the
        // append.
        line.text += "x";
        EXPECT_LE(count(end() - 1, end()), bound) << "key " << key;
    }
    // Popping the last byte plays a Backspace, whose change point is the new end.
    line.text.pop_back();
    EXPECT_LE(count(end(), end()), bound);
    // A change point at the maximum means the text was not edited and only the caret moved, here
    // to mid-line.
    EXPECT_LE(count(std::numeric_limits<std::int64_t>::max(), CharacterStartAtOrBefore(line.text, end() / 2)), bound);
    EXPECT_LE(count(std::numeric_limits<std::int64_t>::max(), end()), bound);
    // Typed near the start: what lies after the change is read again, once.
    line.text.insert(10, "\xE2\x82\xAC");
    // The counter falls back to a mark at or before byte 10 and reads nearly the whole line again.
    EXPECT_GE(count(10, end()), end() - bound);
    // After that one re-read, later counts are cheap again.
    EXPECT_LE(count(std::numeric_limits<std::int64_t>::max(), end()), bound);
}

TEST(ToolbarModel, EntriesInOrder) {
    // A command of 0 marks a separator. Picture 0 is also New's image, so the picture alone cannot
    // tell a separator apart.
    const int expectedCommands[kToolbarEntryCount] = {0,   IDM_NEW, IDM_OPEN, IDM_SAVE, 0,   IDM_CUT, IDM_COPY,
                                                      IDM_PASTE, IDM_DELETE, 0, IDM_UNDO, IDM_REDO, 0, IDM_FIND,
                                                      IDM_REPLACE, 0, IDM_PROGRAM_RUN, 0, IDM_ABOUT, 0};
    const int expectedPictures[kToolbarEntryCount] = {0, 0, 1, 2, 0, 4, 5, 6, 7, 0, 8, 9, 0, 10, 11, 0, 15, 0, 16, 0};
    for (int i = 0; i < kToolbarEntryCount; ++i) {
        EXPECT_EQ(kToolbarEntries[i].command, expectedCommands[i]) << i;
        EXPECT_EQ(kToolbarEntries[i].picture, expectedPictures[i]) << i;
        // The separator flag has to agree with the zero command in every entry.
        EXPECT_EQ(kToolbarEntries[i].separator, expectedCommands[i] == 0) << i;
    }
}

TEST(ToolbarModel, TooltipStrings) {
    // Strings 1905 to 1919 follow the commands in this order. Print and Execute have strings
    // although the toolbar table lacks them. A 0 answer, as for Exit, the status bar command, 0
    // and −1, means no tooltip.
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
    // By position, the inputs behave as follows. The first enables Paste. The second, when true,
    // turns off everything except Paste. The third, when true, turns off Cut and Copy. The fourth
    // enables Undo, and the fifth enables Redo.
    const Case cases[] = {
        {{false, true, true, false, false}, {}},
        {{true, true, true, false, false}, {IDM_PASTE}},
        {{false, false, true, false, false}, {IDM_FIND, IDM_REPLACE, IDM_DELETE}},
        {{false, false, false, false, false}, {IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_CUT, IDM_COPY}},
        {{false, false, true, true, false}, {IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_UNDO}},
        {{true, false, false, true, true},
         {IDM_PASTE, IDM_FIND, IDM_REPLACE, IDM_DELETE, IDM_CUT, IDM_COPY, IDM_UNDO, IDM_REDO}},
    };
    // The states come back in this fixed order. A disabled button uses its picture plus 16, so
    // Paste is picture 6 when enabled and 22 when disabled.
    const std::pair<int, int> enabledPicture[] = {{IDM_PASTE, 6}, {IDM_FIND, 10}, {IDM_REPLACE, 11}, {IDM_DELETE, 7},
                                                  {IDM_CUT, 4},   {IDM_COPY, 5},  {IDM_UNDO, 8},     {IDM_REDO, 9}};
    for (const Case &c : cases) {
        const auto states = ToolbarButtonStates(c.in);
        // Exactly eight states are expected, one for each command in enabledPicture.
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
