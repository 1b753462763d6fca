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

/** The libdeflate level of the streams the tool writes. On rounded real
    pages (docs/benchmarks.md) it takes a tenth less processor time than
    zlib's fastest level and gives streams an eighth smaller; levels 2 to 4
    take the same time, each a little smaller, and from 5 on each costs half
    as much time again for 1 or 2% (level 1 is twice as fast but 5% larger,
    and the rounded file's size is the figure furthest from its peers'). */
constexpr int deflateLevel = 8;

/** One complete zlib stream of `in` at deflateLevel. */
std::string deflateData (std::string_view in);
} // namespace omv::pdf
