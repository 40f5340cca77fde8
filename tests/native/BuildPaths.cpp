// The paths come from the build as definitions on this file alone: every other
// test source then compiles the same in any clone, and a shared compiler cache
// serves a fresh clone.
#include "BuildPaths.h"

namespace qf::test {

std::filesystem::path SourceDir() { return QF_SOURCE_DIR; }
std::filesystem::path FixtureDir() { return QF_FIXTURE_DIR; }

}  // namespace qf::test
