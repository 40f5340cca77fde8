// Where the build keeps the sources, the fixtures and the programs the tests
// use. The Windows tests get them in the form the programs under Wine see
// (drive Z: is the Linux root).
#pragma once

#include <string>

namespace qftest {

std::string SourceDirPath();
std::string FixturePath(const std::string &relative);
#ifdef _WIN32
std::string ProgramExePath();
std::string ToolHelperPath();
#endif

}  // namespace qftest
