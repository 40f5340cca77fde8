// The lexer catalogue: our assembly lexer and the two stock lexers the profiles use.
#include "lexer/LexerCatalogue.h"

#include <cstring>
#include <string>
#include <string_view>

#include "ILexer.h"

#include "LexerModule.h"

#include "lexer/AsmLexer.h"

// Lexilla's modules, defined at file scope in LexCPP.cxx and LexVB.cxx.
extern Lexilla::LexerModule lmCPP;
extern Lexilla::LexerModule lmVB;

namespace qf {

Scintilla::ILexer5 *CreateLexerByName(const char *name) {
    if (name == nullptr) {
        return nullptr;
    }
    const Lexilla::LexerModule *const modules[] = {&asmLexerModule, &lmCPP, &lmVB};
    for (const Lexilla::LexerModule *module : modules) {
        if (std::strcmp(name, module->languageName) == 0) {
            return module->Create();
        }
    }
    return nullptr;
}

}  // namespace qf
