#pragma once

#include "tools/omv/pdf/PdfLimits.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace omv::pdf
{
/** Decodes a zlib stream (RFC 1950) into `out`. Empty input gives true and
    nothing; otherwise true when at least one byte decoded, so a truncated or
    late-damaged stream gives what it holds. Decoding more than `maxBytes`
    gives false with `out` cleared, and sets `*pastBound` when given: a
    crafted stream cannot claim unbounded memory. */
bool inflateData (std::string_view in, std::string& out, std::size_t maxBytes = limits::maxDecodedStreamBytes, bool* pastBound = nullptr);

/** The libdeflate level of the streams the tool writes. On the rounded
    content of 100 real pages (docs/benchmarks.md) it writes 2% less than
    level 6 and 6% less than level 4, in one and a half and twice their
    time; that is what keeps the rounded file within twice its input on
    every engraved fixture (Weber's clarinet concertino is 1.999 times its
    input at this level, 2.02 at level 6). Level 9 writes the same in more
    time, and level 10 4% less in five times the time. */
constexpr int deflateLevel = 8;

/** One complete zlib stream of `in` at deflateLevel. */
std::string deflateData (std::string_view in);
} // namespace omv::pdf
