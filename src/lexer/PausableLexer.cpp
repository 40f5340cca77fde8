// The wrapper that passes every lexer call through, except colouring and
// folding while its switch says to wait.
#include "lexer/PausableLexer.h"

namespace qf {
namespace {

// Wraps another lexer and holds a reference to the pause switch rather than a copy of it. Setting
// or clearing the switch therefore takes effect at the next colour or fold request, without
// creating a new wrapper.
class PausableLexer final : public Scintilla::ILexer5 {
public:
    // Does not check `lexer` for null; MakePausable only constructs a wrapper for a non-null
    // lexer, so `lexer_` is always valid here.
    PausableLexer(Scintilla::ILexer5 *lexer, const bool &paused) noexcept : lexer_(lexer), paused_(paused) {}
    PausableLexer(const PausableLexer &) = delete;
    PausableLexer &operator=(const PausableLexer &) = delete;

    // The switch is read again on every call. While it is set, nothing is passed on and the
    // document's styles are left untouched.
    void SCI_METHOD Lex(Sci_PositionU startPos, Sci_Position length, int initStyle, Scintilla::IDocument *doc) override {
        if (!paused_) lexer_->Lex(startPos, length, initStyle, doc);
    }
    // Folding obeys the same switch as colouring, so fold levels are not recomputed over text that
    // has not been styled yet.
    void SCI_METHOD Fold(Sci_PositionU startPos, Sci_Position length, int initStyle, Scintilla::IDocument *doc) override {
        if (!paused_) lexer_->Fold(startPos, length, initStyle, doc);
    }
    // Frees the wrapped lexer first and then the wrapper. After `delete this` no member may be
    // touched, so nothing can follow these two lines.
    void SCI_METHOD Release() override {
        lexer_->Release();
        delete this;
    }

    // All remaining calls pass straight through unchanged. The editor therefore sees the wrapped
    // lexer's name, properties, keyword sets and styles as if it held that lexer directly.
    int SCI_METHOD Version() const override { return lexer_->Version(); }
    const char *SCI_METHOD PropertyNames() override { return lexer_->PropertyNames(); }
    int SCI_METHOD PropertyType(const char *name) override { return lexer_->PropertyType(name); }
    const char *SCI_METHOD DescribeProperty(const char *name) override { return lexer_->DescribeProperty(name); }
    Sci_Position SCI_METHOD PropertySet(const char *key, const char *val) override { return lexer_->PropertySet(key, val); }
    const char *SCI_METHOD DescribeWordListSets() override { return lexer_->DescribeWordListSets(); }
    Sci_Position SCI_METHOD WordListSet(int n, const char *wl) override { return lexer_->WordListSet(n, wl); }
    void *SCI_METHOD PrivateCall(int operation, void *pointer) override { return lexer_->PrivateCall(operation, pointer); }
    int SCI_METHOD LineEndTypesSupported() override { return lexer_->LineEndTypesSupported(); }
    int SCI_METHOD AllocateSubStyles(int styleBase, int numberStyles) override {
        return lexer_->AllocateSubStyles(styleBase, numberStyles);
    }
    int SCI_METHOD SubStylesStart(int styleBase) override { return lexer_->SubStylesStart(styleBase); }
    int SCI_METHOD SubStylesLength(int styleBase) override { return lexer_->SubStylesLength(styleBase); }
    int SCI_METHOD StyleFromSubStyle(int subStyle) override { return lexer_->StyleFromSubStyle(subStyle); }
    int SCI_METHOD PrimaryStyleFromStyle(int style) override { return lexer_->PrimaryStyleFromStyle(style); }
    void SCI_METHOD FreeSubStyles() override { lexer_->FreeSubStyles(); }
    void SCI_METHOD SetIdentifiers(int style, const char *identifiers) override { lexer_->SetIdentifiers(style, identifiers); }
    int SCI_METHOD DistanceToSecondaryStyles() override { return lexer_->DistanceToSecondaryStyles(); }
    const char *SCI_METHOD GetSubStyleBases() override { return lexer_->GetSubStyleBases(); }
    int SCI_METHOD NamedStyles() override { return lexer_->NamedStyles(); }
    const char *SCI_METHOD NameOfStyle(int style) override { return lexer_->NameOfStyle(style); }
    const char *SCI_METHOD TagsOfStyle(int style) override { return lexer_->TagsOfStyle(style); }
    const char *SCI_METHOD DescriptionOfStyle(int style) override { return lexer_->DescriptionOfStyle(style); }
    const char *SCI_METHOD GetName() override { return lexer_->GetName(); }
    int SCI_METHOD GetIdentifier() override { return lexer_->GetIdentifier(); }
    const char *SCI_METHOD PropertyGet(const char *key) override { return lexer_->PropertyGet(key); }

private:
    // The private destructor means the wrapper can only be destroyed through Release. This pairs
    // `delete this` with the `new` in MakePausable and rules out stack instances.
    ~PausableLexer() = default;

    // Owned by the wrapper and freed in Release. The pointer is const, so it is never swapped for
    // another lexer.
    Scintilla::ILexer5 *const lexer_;
    // This is a reference, so the bool it refers to must stay alive as long as the wrapper does.
    const bool &paused_;
};

}  // namespace

// A null lexer gives null with no allocation. Otherwise the caller receives a heap wrapper that it
// must end with Release, not delete.
Scintilla::ILexer5 *MakePausable(Scintilla::ILexer5 *lexer, const bool &paused) {
    return lexer ? new PausableLexer(lexer, paused) : nullptr;
}

}  // namespace qf
