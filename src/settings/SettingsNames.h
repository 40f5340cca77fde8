// Names of the stored settings (provisional: the full table follows).
#pragma once
namespace qf::settings {
inline constexpr char kFoldingStyle[] = "folding_style";
}
