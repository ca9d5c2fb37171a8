#pragma once

#include <string_view>

namespace zvit {

// The program's version as the window's caption, the about window and a backup's manifest
// show it.
inline constexpr std::string_view kProgramVersion = "2.08.000";

}  // namespace zvit
