// The status bar's field edges and texts.
#include "bars/StatusFields.h"

#include <cstdio>

namespace qf {

std::array<int, kStatusPartCount> StatusPartEdges(int clientWidth, int dpi) {
    const int a = clientWidth / 3;
    const int h = a / 2;
    return {a, a + h, a + 2 * h, a + 3 * h - ScaleForDpi(40, dpi), clientWidth - ScaleForDpi(48, dpi),
            clientWidth - ScaleForDpi(18, dpi)};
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
