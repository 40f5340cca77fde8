// The lexers the language profiles can select, created by name.
#pragma once

namespace Scintilla {
class ILexer5;
}

namespace qf {

// A new lexer instance for "asm" (our own assembly lexer), "cpp" or "vb"
// (Lexilla's); nullptr for any other name. The caller hands it to the editor
// (SCI_SETILEXER), which owns it from then on and releases it.
Scintilla::ILexer5 *CreateLexerByName(const char *name);

}  // namespace qf
