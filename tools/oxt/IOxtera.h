#pragma once

#include "tools/oxt/io/IScoreLoaderServices.h"

namespace oxt
{
/** The interface through which Oxtera's windows, lanes, tools and actions
    reach the tool: here, what its score loader needs. */
class IOxtera : public score::io::IScoreLoaderServices
{
};
} // namespace oxt
