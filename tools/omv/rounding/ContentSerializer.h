#pragma once

#include "tools/omv/rounding/ContentToken.h"

#include <string>
#include <vector>

namespace omv::rounding
{
/** The normalised text of a content stream: one operation a line, operands
    and operator separated by one space, every line ended by LF; an inline
    image's raw text as it came. An empty list gives a single LF. */
std::string serializeContent (const std::vector<ContentOp>& ops);
} // namespace omv::rounding
