#pragma once

#include <functional>
#include <string_view>

namespace zvit {

// Named places between the steps of an operation that changes several files, where a test
// can end the process as a kill would (std::_Exit in a child process) and then look at what
// the steps done so far left. Without a handler installed a kill point does nothing.
using KillPointHandler = std::function<void(std::string_view point)>;
void setKillPointHandler(KillPointHandler handler);
void killPoint(std::string_view point);

}  // namespace zvit
