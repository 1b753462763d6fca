#pragma once

#include "tools/omv/rounding/ContentToken.h"

#include <cstddef>
#include <string>
#include <vector>

namespace omv::rounding
{
/** What a rounded page's text takes for each operation, to reserve by:
    about 23 bytes (measured on the benchmark score with the default
    settings: 22.6 to 23.0 a page). */
constexpr size_t serializedBytesPerOp = 24;

/** The normalised text of a content stream: one operation a line, operands
    and operator separated by one space, every line ended by LF; an inline
    image's raw text as it came. An empty list gives a single LF. */
std::string serializeContent (const std::vector<ContentOp>& ops);

/** Appends one operation's line of serializeContent's text, its LF
    included: a stream's text is its operations' lines in turn, or a single
    LF when it has none. */
void appendOpLine (std::string& out, const ContentOp& op);
} // namespace omv::rounding
