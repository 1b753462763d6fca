#pragma once

#include <string>
#include <vector>

namespace cvtdrv
{
/** Runs a command of the chat's script tool; -1 when the command is none of
    them, 2 for missing arguments. */
int runScriptToolCommand (const std::vector<std::string>& all);
} // namespace cvtdrv
