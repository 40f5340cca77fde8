// The bytes of one of the program's own resources.
#pragma once
#include <string>

namespace qf {

// The resource `id` of the custom type `type` (such as "RAW" or "KEYWORDS"),
// copied so that a zero byte always follows it; empty when it is missing.
std::string LoadResourceBytes(int id, const char *type);

}  // namespace qf
