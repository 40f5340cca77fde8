// A lexer that can be told to wait: while its switch is set, a request to
// colour or fold leaves the text as far coloured as it was, so the editor
// asks again later; everything else goes straight to the lexer it wraps.
#pragma once

#include "ILexer.h"

namespace qf {

// Takes over `lexer`, released with the wrapper; null stays null. `paused` is
// read at every request to colour or fold and must outlive the wrapper.
Scintilla::ILexer5 *MakePausable(Scintilla::ILexer5 *lexer, const bool &paused);

}  // namespace qf
