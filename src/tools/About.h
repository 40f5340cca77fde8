// The About box: the program's icon, name and version, and the editing
// component it is built with.
#pragma once
#include <string>

namespace qf {

void ShowAbout();  // command 113

// The description shown in the box, naming the component version really built.
std::string AboutDescription();

}  // namespace qf
