// The status bar's field edges and texts.
#include "bars/StatusFields.h"

#include <algorithm>
#include <cstdio>

namespace qf {

std::array<int, kStatusPartCount> StatusPartEdges(int clientWidth, int dpi) {
    const int a = clientWidth / 3;
    const int h = a / 2;
    return {a, a + h, a + 2 * h, a + 3 * h - ScaleForDpi(40, dpi), clientWidth - ScaleForDpi(48, dpi),
            clientWidth - ScaleForDpi(18, dpi)};
}

const char *EolStatusText(EolMode mode) {
    switch (mode) {
    case EolMode::Unix: return "UNIX";
    case EolMode::Mac: return "MAC";
    default: return "WINDOWS";
    }
}

const char *EncodingStatusText(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8NoBom: return "UTF-8 without BOM";
    case TextEncoding::Ucs2BigEndian: return "UCS-2 Big Endian";
    case TextEncoding::Ucs2LittleEndian: return "UCS-2 Little Endian";
    default: return "ANSI";
    }
}

const char *OvertypeStatusText(bool overtype) { return overtype ? " OVR" : " INS"; }

namespace {

unsigned long long Unsigned(std::int64_t value) { return value < 0 ? 0ULL : static_cast<unsigned long long>(value); }

}  // namespace

void ColumnCounter::Forget() {
    marks_.clear();
    text_ = lineStart_ = -1;
}

std::int64_t ColumnCounter::CharactersBefore(const CharacterCounts &editor, const CaretPlace &place) {
    if (place.text != text_ || place.lineStart != lineStart_) {
        Forget();
        text_ = place.text;
        lineStart_ = place.lineStart;
    }
    // A mark past a change may count characters that are no longer there.
    while (!marks_.empty() && marks_.back().position > place.changedFrom) marks_.pop_back();
    Mark from{place.lineStart, 0};
    auto after = std::upper_bound(marks_.begin(), marks_.end(), place.caret,
                                  [](std::int64_t caret, const Mark &mark) { return caret < mark.position; });
    // A change right after a mark can join its bytes to the character before
    // it (after an invalid byte); such a mark and those after it go.
    while (after != marks_.begin()) {
        const auto mark = std::prev(after);
        if (editor.StartsCharacter(mark->position)) {
            from = *mark;
            break;
        }
        marks_.erase(mark, marks_.end());
        after = marks_.end();
    }
    // A character takes at most four bytes: the stretch ahead holds a whole
    // step of characters.
    constexpr std::int64_t kStepBytes = 4 * kColumnMarkCharacters;
    while (place.caret - from.position > kStepBytes) {
        const std::int64_t next = editor.Advance(from.position, kColumnMarkCharacters);
        if (next <= from.position || next > place.caret) break;
        from = {next, from.characters + kColumnMarkCharacters};
        if (marks_.empty() || marks_.back().position < next) marks_.push_back(from);
    }
    return from.characters + editor.Between(from.position, place.caret);
}

CaretFieldTexts FormatCaretFields(const CaretReading &reading) {
    CaretFieldTexts texts;
    std::snprintf(texts.caret.text, sizeof(texts.caret.text), "line: %llu  column: %llu", Unsigned(reading.line) + 1,
                  Unsigned(reading.charsBeforeCaret) + 1);
    std::snprintf(texts.selection.text, sizeof(texts.selection.text), "sel: %llu",
                  Unsigned(reading.selectionEnd - reading.selectionStart));
    std::snprintf(texts.length.text, sizeof(texts.length.text), "ch: %llu", Unsigned(reading.length));
    return texts;
}

}  // namespace qf
