// An in-memory document that drives lexers natively, with the editing component's line rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ILexer.h"

namespace qf::test {

// Lines end at LF, at CR LF and at a lone CR, as in the editing component.
// Code page 0 (single bytes) or 65001 (UTF-8). Every access outside the
// document is recorded in fault() instead of being allowed to read or write
// past the text: a lexer must never do that.
class LexerTestDocument final : public Scintilla::IDocument {
public:
    // The fold level every line starts at; GetLevel and SetLevel also return it for a line outside
    // the document.
    static constexpr int kLevelBase = 0x400;

    explicit LexerTestDocument(std::string_view text, int codePage = 0) : text_(text), codePage_(codePage) {
        styles_.assign(text_.size(), 0);
        lineStarts_.push_back(0);
        // A line starts after each LF and after each CR not followed by LF, so "a\r\nb\rc" gives
        // starts 0, 3 and 5; text ending in a line end has an empty last line, and empty text has
        // one line.
        for (size_t i = 0; i < text_.size(); i++) {
            const char ch = text_[i];
            if (ch == '\n' || (ch == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n'))) {
                lineStarts_.push_back(static_cast<Sci_Position>(i + 1));
            }
        }
        // Every line starts at the base fold level with line state 0, and every byte starts with
        // style 0.
        levels_.assign(lineStarts_.size(), kLevelBase);
        lineStates_.assign(lineStarts_.size(), 0);
    }

    LexerTestDocument(const LexerTestDocument &) = delete;
    LexerTestDocument &operator=(const LexerTestDocument &) = delete;

    const std::string &text() const noexcept { return text_; }
    const std::vector<unsigned char> &styles() const noexcept { return styles_; }
    const std::vector<int> &levels() const noexcept { return levels_; }
    Sci_Position lineCount() const noexcept { return static_cast<Sci_Position>(lineStarts_.size()); }
    // The first access outside the document, described; empty while there was none.
    const std::string &fault() const noexcept { return fault_; }

    int SCI_METHOD Version() const override { return Scintilla::dvRelease4; }
    void SCI_METHOD SetErrorStatus(int) override {}
    Sci_Position SCI_METHOD Length() const override { return static_cast<Sci_Position>(text_.size()); }

    void SCI_METHOD GetCharRange(char *buffer, Sci_Position position, Sci_Position lengthRetrieve) const override {
        // The whole range must lie inside the text; otherwise the fault is recorded and buffer is
        // left untouched.
        if (position < 0 || lengthRetrieve < 0 || position + lengthRetrieve > Length()) {
            Fault("GetCharRange", position);
            return;
        }
        text_.copy(buffer, static_cast<size_t>(lengthRetrieve), static_cast<size_t>(position));
    }

    char SCI_METHOD StyleAt(Sci_Position position) const override {
        if (position < 0 || position >= Length()) {
            Fault("StyleAt", position);
            return 0;
        }
        return static_cast<char>(styles_[static_cast<size_t>(position)]);
    }

    Sci_Position SCI_METHOD LineFromPosition(Sci_Position position) const override {
        if (position <= 0) {
            return 0;
        }
        size_t low = 0, high = lineStarts_.size();
        while (high - low > 1) {
            const size_t middle = (low + high) / 2;
            if (lineStarts_[middle] <= position) {
                low = middle;
            } else {
                high = middle;
            }
        }
        return static_cast<Sci_Position>(low);
    }

    Sci_Position SCI_METHOD LineStart(Sci_Position line) const override {
        // Lines before the first start at 0 and lines after the last start at the text's length,
        // with no fault recorded.
        if (line < 0) {
            return 0;
        }
        if (line >= lineCount()) {
            return Length();
        }
        return lineStarts_[static_cast<size_t>(line)];
    }

    Sci_Position SCI_METHOD LineEnd(Sci_Position line) const override {
        // The last line has no line end, so it ends where the text ends.
        if (line >= lineCount() - 1) {
            return LineStart(line + 1);
        }
        Sci_Position position = LineStart(line + 1) - 1;
        if (position > LineStart(line) && text_[static_cast<size_t>(position - 1)] == '\r') {
            position--;
        }
        return position;
    }

    int SCI_METHOD GetLevel(Sci_Position line) const override {
        if (line < 0 || line >= lineCount()) {
            Fault("GetLevel", line);
            return kLevelBase;
        }
        return levels_[static_cast<size_t>(line)];
    }

    int SCI_METHOD SetLevel(Sci_Position line, int level) override {
        if (line < 0 || line >= lineCount()) {
            Fault("SetLevel", line);
            return kLevelBase;
        }
        return levels_[static_cast<size_t>(line)] = level;
    }

    int SCI_METHOD GetLineState(Sci_Position line) const override {
        if (line < 0 || line >= lineCount()) {
            Fault("GetLineState", line);
            return 0;
        }
        return lineStates_[static_cast<size_t>(line)];
    }

    int SCI_METHOD SetLineState(Sci_Position line, int state) override {
        if (line < 0 || line >= lineCount()) {
            Fault("SetLineState", line);
            return 0;
        }
        return lineStates_[static_cast<size_t>(line)] = state;
    }

    // An out-of-range start is recorded and still kept, so CanStyle refuses the SetStyleFor or
    // SetStyles call that follows.
    void SCI_METHOD StartStyling(Sci_Position position) override {
        if (position < 0 || position > Length()) {
            Fault("StartStyling", position);
        }
        endStyled_ = position;
    }

    // Gives length bytes one style, starting at the styling position and moving it past them.
    bool SCI_METHOD SetStyleFor(Sci_Position length, char style) override {
        if (!CanStyle(length)) {
            return false;
        }
        for (Sci_Position i = 0; i < length; i++) {
            styles_[static_cast<size_t>(endStyled_++)] = static_cast<unsigned char>(style);
        }
        return true;
    }

    bool SCI_METHOD SetStyles(Sci_Position length, const char *styles) override {
        if (!CanStyle(length)) {
            return false;
        }
        for (Sci_Position i = 0; i < length; i++) {
            styles_[static_cast<size_t>(endStyled_++)] = static_cast<unsigned char>(styles[i]);
        }
        return true;
    }

    // Indicators and lexer-state changes are not recorded; only styles, fold levels and line
    // states can be checked.
    void SCI_METHOD DecorationSetCurrentIndicator(int) override {}
    void SCI_METHOD DecorationFillRange(Sci_Position, int, Sci_Position) override {}
    void SCI_METHOD ChangeLexerState(Sci_Position, Sci_Position) override {}
    int SCI_METHOD CodePage() const override { return codePage_; }
    // Neither code page 0 nor 65001 has double-byte lead bytes.
    bool SCI_METHOD IsDBCSLeadByte(char) const override { return false; }
    const char *SCI_METHOD BufferPointer() override { return text_.c_str(); }
    int SCI_METHOD GetLineIndentation(Sci_Position) override { return 0; }

    Sci_Position SCI_METHOD GetRelativePosition(Sci_Position positionStart, Sci_Position characterOffset) const override {
        Sci_Position position = positionStart;
        // Forward, each step advances by one character's width until the end; backward, it moves
        // one byte and then, in UTF-8, over trail bytes to the lead byte. With C3 A9 at 0, an
        // offset of 1 from 0 gives 2, and an offset of -1 from 2 gives 0.
        while (characterOffset > 0 && position < Length()) {
            Sci_Position width = 1;
            GetCharacterAndWidth(position, &width);
            position += width;
            characterOffset--;
        }
        while (characterOffset < 0 && position > 0) {
            position--;
            while (position > 0 && codePage_ == 65001 && IsTrailByte(ByteAt(position))) {
                position--;
            }
            characterOffset++;
        }
        return position;
    }

    // As the component does: a byte past the end reads as 0, invalid UTF-8 as
    // one byte reported as a lone surrogate.
    int SCI_METHOD GetCharacterAndWidth(Sci_Position position, Sci_Position *pWidth) const override {
        if (pWidth) {
            *pWidth = 1;
        }
        // Outside the text a character reads as 0 with width 1.
        if (position < 0 || position >= Length()) {
            return 0;
        }
        const unsigned char lead = ByteAt(position);
        // In code page 0, and for ASCII bytes in UTF-8, each byte is one character.
        if (codePage_ != 65001 || lead < 0x80) {
            return lead;
        }
        int width = 0;
        int minimum = 0;
        int value = 0;
        // The lead byte fixes the length and the lowest value allowed; 0xC0, 0xC1, 0xF5 and above,
        // and trail bytes used as leads, are invalid.
        if (lead >= 0xC2 && lead <= 0xDF) {
            width = 2, minimum = 0x80, value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            width = 3, minimum = 0x800, value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            width = 4, minimum = 0x10000, value = lead & 0x07;
        } else {
            return 0xDC80 + lead;
        }
        // Each trail byte adds six bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC, with width
        // 3.
        for (int b = 1; b < width; b++) {
            if (position + b >= Length() || !IsTrailByte(ByteAt(position + b))) {
                return 0xDC80 + lead;
            }
            value = (value << 6) | (ByteAt(position + b) & 0x3F);
        }
        // Overlong forms, values above 0x10FFFF and surrogates are invalid: E0 80 80 builds 0,
        // which is below 0x800, so it reads as 0xDC80 + 0xE0 with width 1.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return 0xDC80 + lead;
        }
        if (pWidth) {
            *pWidth = width;
        }
        return value;
    }

private:
    static bool IsTrailByte(unsigned char ch) noexcept { return ch >= 0x80 && ch < 0xC0; }
    // Has no bounds check; each caller tests the position against Length first.
    unsigned char ByteAt(Sci_Position position) const noexcept {
        return static_cast<unsigned char>(text_[static_cast<size_t>(position)]);
    }

    bool CanStyle(Sci_Position length) {
        // Refuses a negative length, a negative styling position or a run past the end; both
        // styling calls record their fault under the name SetStyles.
        if (length < 0 || endStyled_ < 0 || endStyled_ + length > Length()) {
            Fault("SetStyles", endStyled_ + length);
            return false;
        }
        return true;
    }

    void Fault(const char *what, Sci_Position where) const {
        // Only the first fault is kept, so it shows where a lexer first went out of range; fault_
        // is mutable so that const readers can record it.
        if (fault_.empty()) {
            fault_ = std::string(what) + " outside the document at " + std::to_string(where) + " (length " +
                     std::to_string(text_.size()) + ")";
        }
    }

    std::string text_;
    int codePage_;
    std::vector<unsigned char> styles_;
    // The start of each line, in ascending order; it is never empty, and its first entry is 0.
    std::vector<Sci_Position> lineStarts_;
    std::vector<int> levels_;
    std::vector<int> lineStates_;
    // Where the next styled byte goes; SetStyleFor and SetStyles move it forward.
    Sci_Position endStyled_ = 0;
    mutable std::string fault_;
};

}  // namespace qf::test
