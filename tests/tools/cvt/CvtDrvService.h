#pragma once

#include <string>
#include <vector>

namespace cvtdrv
{
/** Runs one of the service commands (http, parse-reply, machine-id,
    mailto) and answers its exit status; -1 for any other command. */
int runServiceCommand (const std::vector<std::string>& all);
} // namespace cvtdrv
