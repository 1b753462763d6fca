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

/** The zlib level of the streams the tool writes: the one at which deflating
    and writing out what it gives takes least time, measured on the rounded
    benchmark score (docs/benchmarks.md): each level above it costs more
    processor time than the bytes it saves would take to write, even to a
    slow disk. */
constexpr int deflateLevel = 1;

/** One complete zlib stream of `in` at deflateLevel. */
std::string deflateData (std::string_view in);
} // namespace omv::pdf
