// The file named on the program's command line.
#pragma once
#include <string>
#include <string_view>

namespace qf {

// Everything after the program's own path (quoted or not) and the blanks
// after it is one file name, blanks included; one pair of quotes around the
// whole of it is removed. Empty when nothing follows the program's path.
std::string CommandLineFileName(std::string_view commandLine);

}  // namespace qf
