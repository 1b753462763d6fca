#pragma once

#include "lang/Limit.h"

#include <cstddef>

// The bounds that a PDF file from anywhere must keep. Each is named where it
// is met, so a refusal or a note leads back to the bound that caused it.
namespace omv::pdf::limits
{
/** Levels of arrays and dictionaries inside one value; the outermost value is
    level 0, so 64 nested arrays around a number still read. */
constexpr lang::Limit<int> maxValueNesting { "maxValueNesting", 64 };

/** Levels of the page tree walked below the root; deeper branches are left
    out, which also ends cycles that the visited set cannot see. */
constexpr lang::Limit<int> maxPageTreeDepth { "maxPageTreeDepth", 64 };

/** Entries of Kids arrays that one walk of the page tree visits. Each tree
    node is walked once, but one Kids array may be shared by many nodes, and
    pages listed again are listed each time; past this count the walk stops
    with the pages it has listed. */
constexpr lang::Limit<int> maxPageTreeNodes { "maxPageTreeNodes", 1 << 20 };

/** Bytes of a literal string in an object past which a line break ends it as
    unterminated (32 KiB, the length PDF implementations have long held
    strings to). The document reads each object no further than the next
    object's header, so an open "(" takes in no other object; this bounds
    what it keeps of a long object, or of the file's last. A longer string
    on one line still reads. */
constexpr lang::Limit<std::size_t> maxLiteralStringBytes { "maxLiteralStringBytes", std::size_t (32) << 10 };

/** References followed in one resolution before giving up on a chain or a
    cycle. */
constexpr lang::Limit<int> maxReferenceChain { "maxReferenceChain", 8 };

/** Bytes that one stream may inflate to (256 MiB). A few hundred kilobytes of
    crafted Flate data can claim gigabytes; past this bound decoding stops and
    counts as corrupt data, so one hostile page cannot take the kit down. */
constexpr lang::Limit<std::size_t> maxDecodedStreamBytes { "maxDecodedStreamBytes", std::size_t (256) << 20 };

/** Bytes read from the decompressor at a time. */
constexpr std::size_t inflateChunkBytes = 16384;

/** Bytes of a whole document the reader loads: every place in it then fits
    32 bits, which keeps each object's record small. The tool opens files of
    a fraction of this (omv::pipeline::Pipeline::maxPdfFileBytes). */
constexpr lang::Limit<std::size_t> maxDocumentBytes { "maxDocumentBytes", (std::size_t (1) << 32) - 2 };

/** Bytes at the start of a file in which the "%PDF-" header must begin. */
constexpr lang::Limit<std::size_t> headerWindowBytes { "headerWindowBytes", 1024 };
} // namespace omv::pdf::limits
