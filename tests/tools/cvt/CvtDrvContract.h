#pragma once

#include <string>
#include <vector>

namespace cvtdrv
{
/** Runs a command over the assistant's contract with the model; -1 when
    the command is none of them, 2 for a wrong number of arguments. */
int runContractCommand (const std::vector<std::string>& all);
} // namespace cvtdrv
