#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/ContentParser.h"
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
constexpr lang::Limit<size_t> maxPageContentBytes { "maxPageContentBytes", size_t (64) << 20 };

/** Bytes of decoded content streams that a run keeps for the pages still to
    come that draw them too. Pages sharing a stream share its decoding (a
    stream past maxPageContentBytes, or one that does not decode, is decoded
    once and its reason kept); past this budget a shared stream is decoded
    again for each page. */
constexpr lang::Limit<size_t> maxSharedDecodedBytes { "maxSharedDecodedBytes", size_t (256) << 20 };

/** Threads at most that a run rounds pages on beside the calling thread.
    A run starts no more than the processors it may use leave free (its
    affinity mask), its pages need, or its budget lets round at once
    (maxRoundingTokens); what the pages hold is one budget however many
    threads there are, and each thread hands back to the system what a page
    left free, so none keeps the peak of the pages it rounded. */
constexpr lang::Limit<int> maxRoundingThreads { "maxRoundingThreads", 16 };

/** Tokens that the pages and forms a run is rounding hold at once, on all
    of its threads together: the memory of a run beside its document and
    its update. A token costs far more memory than its byte (a page holds
    some thirty bytes for each byte of its content while it is rounded), so
    without one budget each thread could hold a page of maxContentTokens.
    A page takes its share before it is parsed, as many tokens as its content
    has bytes (none holds fewer), and holds it until its stream is written
    out and compressed, waiting until the share is free; a page larger than
    the budget takes all of it and is rounded alone. Engraved pages hold
    20 to 250 KB of content: a few are rounded at once, in some 10 MB. */
constexpr lang::Limit<size_t> maxRoundingTokens { "maxRoundingTokens", size_t (256) << 10 };

/** pageIndex below 0 selects every page, from 0 one page. Both callbacks
    may be empty and run on the calling thread; cancel is polled before each
    page is begun and before the update is written, and the pages begun
    before it answers true are finished first. With a sink, the updated file
    is handed to it piece by piece, the document's bytes first and each
    page's new stream as it is stored, and `pdf` stays empty: neither the
    file nor its new content is ever whole in memory; a run cancelled or
    failed has then handed on a part of a file, which the caller drops. A
    run that cannot finish (the writer out of object numbers, memory
    exhausted, a sink that throws) is a failure with the reason; nothing is
    thrown to the caller.
    Pages are decoded, rewritten, written out and compressed on `threads`
    threads of the run's own beside the calling thread (0: on the calling
    thread alone; below 0: one fewer than the processors the process may
    use), no more than the pages and the budget need and at most
    maxRoundingThreads, a few pages ahead of the one the calling thread
    stores; the calling thread stores each page, and rounds the forms it
    draws, in page order, so the update's bytes, notes and counters are the
    same however many threads there are. */
lang::Outcome<RoundResult> roundPdf (const pdf::PdfDocument& doc, const RoundOptions& options, int pageIndex,
                                     std::function<void (int done, int total)> progress, std::function<bool()> cancel,
                                     const std::function<void (std::string_view)>& sink = {}, int threads = -1);
} // namespace omv::rounding
