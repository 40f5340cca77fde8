// The paths come from the build as definitions on this file alone: every other
// test source then compiles the same in any clone, and a shared compiler cache
// serves a fresh clone.
#include "BuildPaths.h"

namespace qftest {

std::string FixturePath(const std::string &relative) { return std::string(QF_FIXTURE_DIR) + "/" + relative; }

std::string SourceDirPath() { return QF_SOURCE_DIR; }

#ifdef _WIN32
std::string ProgramExePath() { return QF_EXE_PATH; }

std::string ToolHelperPath() { return QF_TOOL_HELPER_PATH; }
#endif

}  // namespace qftest
