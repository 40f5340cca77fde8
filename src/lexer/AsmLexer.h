// The assembly lexer module ("asm", lexer 34): its styles and its registration object.
#pragma once

namespace Lexilla {
class LexerModule;
}

namespace qf {

// The styles the assembly lexer gives; the numbers are the ones the ASM
// profile colours, so they never change.
namespace AsmStyle {
inline constexpr int Default = 0;
inline constexpr int Comment = 1;            // ";" to the end of the line
inline constexpr int Number = 2;
inline constexpr int String = 3;             // "..."
inline constexpr int Operator = 4;
inline constexpr int Identifier = 5;         // a word found in no keyword set
inline constexpr int CpuInstruction = 6;     // keyword set 0
inline constexpr int FpuInstruction = 7;     // keyword set 1
inline constexpr int Register = 8;           // keyword set 2
inline constexpr int Directive = 9;          // keyword set 3
inline constexpr int DirectiveOperand = 10;  // keyword set 4
inline constexpr int CommentBlock = 11;      // the block of the "comment" directive
inline constexpr int Character = 12;         // '...'
inline constexpr int StringEol = 13;         // a string still open at its line end
inline constexpr int ExtInstruction = 14;    // keyword set 5
inline constexpr int Preprocessor = 15;      // keyword set 6
}  // namespace AsmStyle

// The lexer number and name the component knows the module by.
inline constexpr int kAsmLexerId = 34;  // SCLEX_ASM
inline constexpr const char *kAsmLexerName = "asm";

// Registered with its lexer's factory and the seven keyword-set descriptions;
// LexerModule::Create() gives a new instance.
extern const Lexilla::LexerModule asmLexerModule;

}  // namespace qf
