#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/RoundOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace omv::pipeline
{
/** Omvelle's work on a score apart from its window: check the file chosen,
    open it, round it, write the result. Each step answers a lang::Outcome
    whose diagnostics are the whole of what went wrong or was passed over,
    one fault each, with the place the reader found it at; no step throws.
    The steps hold no state and may run on any thread: a Session runs open
    and round on its job thread and hands the view what they answer. */
class Pipeline
{
public:
    /** The largest PDF the tool opens. It is read whole; a score of
        hundreds of pages with its fonts takes a few megabytes. */
    static constexpr lang::Limit<juce::int64> maxPdfFileBytes { "maxPdfFileBytes", 256 * 1024 * 1024 };

    /** A file the tool may try to open: its extension is "pdf" in any case;
        otherwise "Please choose a PDF file.". */
    static lang::Outcome<juce::File> check (const juce::File& file);

    /** Reads the file (a regular file within maxPdfFileBytes, opened
        without waiting on a FIFO) and loads it. Failures say "Could not read
        ..." or, for each fault the reader found, "Could not open <name>: "
        and the fault with its place ("byte 812: object 12 0: ..."), the
        place kept as the diagnostic's offset and object. */
    static lang::Outcome<std::shared_ptr<const pdf::PdfDocument>> open (const juce::File& file);

    /** Called with the pages done and the pages in all, on the rounding
        thread. */
    using Progress = std::function<void (int done, int total)>;

    /** Rounds one page (from 0) or, below 0, every page. A success carries
        one diagnostic for each page or form left as it was; a failure says
        "Rounding failed: " and why. `cancel` is polled before each page. */
    static lang::Outcome<rounding::RoundResult> round (const pdf::PdfDocument& document, const rounding::RoundOptions& options, int pageIndex,
                                                       Progress progress, std::function<bool()> cancel);

    /** Replaces `target` with the bytes. A success carries `notes` on, for
        a caller that shows them once the file is written; a failure says
        "Could not write <full path>: " and why, in the system's words, or
        by maxPdfFileBytes for bytes the tool could not open again, which
        are never written. A failed write leaves the old file. */
    static lang::Outcome<juce::File> write (const juce::File& target, const std::string& bytes, std::vector<lang::Diagnostic> notes = {});

    /** Each diagnostic a step was given as the user reads it: the step's
        lead, then the diagnostic with the file's name and its place, so that
        one without a place reads "Could not open score.pdf: <message>", a
        placed one "Could not open score.pdf: byte 812: object 12 0:
        <message>", and one of no file ("Rounding failed: ") "Rounding
        failed: <message>". */
    static std::vector<lang::Diagnostic> led (const juce::String& lead, const juce::String& fileName, std::vector<lang::Diagnostic> all);
};
} // namespace omv::pipeline
