#pragma once

#include "engine/lang/Outcome.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/RoundOptions.h"

#include <functional>
#include <string_view>

// One rounding run over a loaded document: each selected page's content
// streams are joined, rewritten and stored as one new stream with a copy of
// the page that points to it, then the Form XObjects the page draws, each
// at most once; the result is an incremental update of the file.
namespace omv::rounding
{
/** Bytes of one page's decoded content streams, joined, that a run rounds.
    A page whose /Contents names one large stream many times would otherwise
    join (and then tokenize) gigabytes; past this bound the page is left
    unchanged with a note naming the limit. */
constexpr size_t maxPageContentBytes = size_t (64) << 20;

/** Bytes of decoded content streams that a run keeps for the pages still to
    come that draw them too. Pages sharing a stream share its decoding (a
    stream past maxPageContentBytes, or one that does not decode, is decoded
    once and its reason kept); past this budget a shared stream is decoded
    again for each page. */
constexpr size_t maxSharedDecodedBytes = size_t (256) << 20;

/** Threads at most that write out and compress a run's rewritten streams
    beside its walk over the pages. */
constexpr int maxCompressionThreads = 8;

/** The threads a run takes unless told, fewer on a machine of fewer cores:
    writing and compressing a page costs less than walking it, so two keep
    up with the walk, and each more costs memory for nothing. */
constexpr int defaultCompressionThreads = 2;

/** pageIndex below 0 selects every page, from 0 one page. Both callbacks
    may be empty and run on the calling thread; cancel is polled before each
    page and before the update is written. With a sink, the updated file is
    handed to it piece by piece, the document's bytes first, and `pdf` stays
    empty: the file is never whole in memory. A run that cannot finish (the
    writer out of object numbers, memory exhausted, a sink that throws) is a
    failure with the reason; nothing is thrown to the caller.
    The rewritten streams are serialized and compressed on
    `compressionThreads` threads of the run's own (0: on the calling thread;
    below 0: defaultCompressionThreads, or one fewer than the machine's
    cores when that is fewer), at most
    maxCompressionThreads, while the calling thread goes on with the next
    page; the update's bytes are the same however many there are. */
lang::Outcome<RoundResult> roundPdf (const pdf::PdfDocument& doc, const RoundOptions& options, int pageIndex,
                                     std::function<void (int done, int total)> progress, std::function<bool()> cancel,
                                     const std::function<void (std::string_view)>& sink = {}, int compressionThreads = -1);
} // namespace omv::rounding
