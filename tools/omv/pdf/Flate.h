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

/** One complete zlib stream of `in` at compression level 6. */
std::string deflateData (std::string_view in);
} // namespace omv::pdf
