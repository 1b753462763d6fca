#pragma once

#include "lang/Limit.h"
#include "tools/omv/rounding/ContentToken.h"

#include <string_view>
#include <vector>

namespace omv::rounding
{
/** Levels of arrays and dictionaries that an operand may nest. Each level
    rebuilds the text of the levels inside it, so deep nesting would cost
    memory in proportion to depth times size (and stack in the tokens'
    destructors); content streams nest two or three levels. Opening marks
    past it are kept as Raw operands, so nothing is lost. */
constexpr lang::Limit<int> maxCompositeNesting { "maxCompositeNesting", 16 };

/** stream := { operand | operator | inline-image }
    operand := number | name | string | hexstring | keyword | array | dict
    inline-image := "BI" { token } "ID" ws data ws "EI"
    Parses a whole decoded content stream. Never fails: unbalanced strings
    and composites end at the end of the data, stray closers become Raw
    operands, an inline image without its end takes the rest of the data,
    and operands left at the end form an operation with an empty operator. */
std::vector<ContentOp> parseContent (std::string_view text);

/** Tokens (operands, operators, the parts of composites) that one content
    stream may hold before rounding leaves it unchanged. A token costs far
    more memory than its bytes, so a stream of single-byte numbers would
    otherwise take tens of times its size. */
constexpr lang::Limit<size_t> maxContentTokens { "maxContentTokens", 4'000'000 };

/** As parseContent, but false (and `result` empty) when the stream holds
    more than maxTokens tokens. */
bool parseContentWithin (std::string_view text, size_t maxTokens, std::vector<ContentOp>& result);
} // namespace omv::rounding
