#include "tools/omv/pipeline/Pipeline.h"

#include "platform/SafeFiles.h"
#include "tools/omv/rounding/PageDriver.h"

#include <new>

namespace omv::pipeline
{
std::vector<lang::Diagnostic> Pipeline::led (const juce::String& lead, const juce::String& fileName, std::vector<lang::Diagnostic> all)
{
    for (auto& d : all)
    {
        if (d.file.isEmpty())
            d.file = fileName;
        // With no file to name the lead ends in its own colon: "Could not
        // open: <message>".
        d.lead = d.file.isEmpty() ? lead.trimCharactersAtEnd (": ") + ": " : lead;
    }
    return all;
}

lang::Outcome<juce::File> Pipeline::check (const juce::File& file)
{
    if (! file.getFileExtension().equalsIgnoreCase (".pdf"))
        return lang::Outcome<juce::File>::failure ("Please choose a PDF file.");
    return file;
}

lang::Outcome<std::shared_ptr<const pdf::PdfDocument>> Pipeline::open (const juce::File& file)
{
    using Opened = lang::Outcome<std::shared_ptr<const pdf::PdfDocument>>;
    const auto name = file.getFileName();
    try
    {
        // Read straight into the bytes the document keeps: a score of
        // hundreds of megabytes is never held twice.
        const auto opened = platform::files::openRegularFile (file, { maxPdfFileBytes });
        if (opened.kind() == platform::files::ReadStatus::missing || opened.kind() == platform::files::ReadStatus::failed)
            return Opened::failure ("Could not read " + name + ".");
        if (! opened) // a FIFO, a folder, a file past the limit
            return Opened::failure ("Could not read " + opened.errorText() + ".");

        const auto& stream = opened.get();
        std::string bytes (static_cast<size_t> (stream->getTotalLength()), '\0');
        // A file cut short since it was opened gives what it still holds.
        bytes.resize (static_cast<size_t> (std::max (0, stream->read (bytes.data(), static_cast<int> (bytes.size())))));
        auto loaded = pdf::PdfDocument::load (std::move (bytes));
        if (! loaded.ok())
            return Opened::failure (led ("Could not open ", name, loaded.getDiagnostics()));
        return Opened (std::shared_ptr<const pdf::PdfDocument> (std::move (loaded.get())));
    }
    catch (const std::bad_alloc&) // memory exhausted by the copy or the load
    {
        return Opened::failure (led ("Could not open ", name, { lang::Diagnostic::of ("ran out of memory.") }));
    }
    catch (const std::exception& e)
    {
        return Opened::failure (led ("Could not open ", name, { lang::Diagnostic::of (e.what()) }));
    }
}

lang::Outcome<rounding::RoundResult> Pipeline::round (const pdf::PdfDocument& document, const rounding::RoundOptions& options, int pageIndex,
                                                      Progress progress, std::function<bool()> cancel)
{
    auto rounded = rounding::roundPdf (document, options, pageIndex, std::move (progress), std::move (cancel));
    if (! rounded.ok())
        return lang::Outcome<rounding::RoundResult>::failure (led ("Rounding failed: ", {}, rounded.getDiagnostics()));
    std::vector<lang::Diagnostic> notes;
    if (! document.getHasHeader())
        notes.push_back (lang::Diagnostic::of (pdf::PdfDocument::missingHeader()));
    // A musician wants the rest of the score rounded: a page that does not
    // read is left as it stands in the file, and said.
    for (const auto& page : document.getUnreadablePages())
        if (pageIndex < 0 || pageIndex == page.page - 1)
            notes.push_back (lang::Diagnostic::of (pdf::PdfDocument::unreadablePage (page.page)));
    for (const auto& note : rounded->notes)
        notes.push_back (lang::Diagnostic::of (juce::String (note)));
    return lang::Outcome<rounding::RoundResult> (std::move (rounded.get()), std::move (notes));
}

lang::Outcome<juce::File> Pipeline::write (const juce::File& target, const std::string& bytes, std::vector<lang::Diagnostic> notes)
{
    using Written = lang::Outcome<juce::File>;
    // The tool opens no PDF past maxPdfFileBytes: a rounded copy it could
    // not open again (an update of a file near the bound) is refused by the
    // limit's name, and nothing is written.
    if ((juce::int64) bytes.size() > maxPdfFileBytes.value)
        return Written::failure ("Could not write " + target.getFullPathName() + ": "
                                 + maxPdfFileBytes.errorText ("the rounded PDF would be " + juce::String ((juce::int64) bytes.size()) + " bytes, larger than "
                                                              + juce::String (maxPdfFileBytes.value) + " bytes")
                                 + ".");
    if (const auto written = platform::files::replaceFileAtomically (target, bytes.data(), bytes.size()); ! written.ok())
        return Written::failure ("Could not write " + target.getFullPathName() + ": " + platform::files::systemWordsOf (written.errorText()) + ".");
    return Written (target, std::move (notes));
}
} // namespace omv::pipeline
