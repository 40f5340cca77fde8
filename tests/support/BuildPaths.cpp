// Windows-form paths of the build. They come from the build as definitions on
// this file alone: every other test source then compiles the same in any
// clone, and a shared compiler cache serves a fresh clone.
#include "UiFixture.h"

namespace qftest {

std::string FixturePath(const std::string &relative) { return std::string(QF_FIXTURE_DIR) + "/" + relative; }

std::string ProgramExePath() { return QF_EXE_PATH; }

std::string SourceDirPath() { return QF_SOURCE_DIR; }

std::string ToolHelperPath() { return QF_TOOL_HELPER_PATH; }

}  // namespace qftest
