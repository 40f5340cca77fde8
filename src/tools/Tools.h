// Running other programs: the stored command line with its captured output,
// the command line builder, the shell's Run dialog and the stored program.
#pragma once
#include <windows.h>

namespace qf {

// F8: opens the output window, which runs the stored "Command Line" and shows
// what the tool writes while it writes it. Closing the window ends the tool.
void RunStoredCommand();
// The Command Line Builder, which edits the stored "Command Line".
void EditStoredCommand();

// F5: the platform shell's own Run dialog.
void ShellRunDialog(HWND owner);
// Program > Select: chooses an executable and stores its path as "ProgramName".
void SelectProgram(HWND owner);
// F10: starts the stored program in its own folder; an error box when it cannot start.
void RunStoredProgram(HWND owner);

inline constexpr char kPipeErrorText[] = "Error, Creating pipe.";
inline constexpr char kProcessErrorText[] = "Error, Creating Process.";
inline constexpr char kErrorCaption[] = "Error";

}  // namespace qf
