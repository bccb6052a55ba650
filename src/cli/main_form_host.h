// The real program as the headless driver sees it: a MainForm started and shut down as the
// window would.
#pragma once

#include <memory>
#include <string>

#include "cli/scenario.h"

namespace zanbex {

std::unique_ptr<ScenarioHost> MakeMainFormHost(Shell& shell, const std::string& programDir);

}  // namespace zanbex
