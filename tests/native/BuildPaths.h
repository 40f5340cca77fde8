// Where the build keeps the sources and fixtures the native tests read.
#pragma once

#include <filesystem>

namespace qf::test {

std::filesystem::path SourceDir();
std::filesystem::path FixtureDir();

}  // namespace qf::test
