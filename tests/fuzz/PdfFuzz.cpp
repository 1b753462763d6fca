#include "tests/fuzz/FuzzTargets.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/pdf/PdfLimits.h"
#include "tools/omv/rounding/PageDriver.h"

#include <algorithm>
#include <cstdlib>

namespace qvfuzz
{
// A PDF is read whole with no bound of its own; a stream decoded from it is
// bounded so.
const size_t pdfDocumentsMaxBytes = omv::pdf::limits::maxDecodedStreamBytes + 1;

void pdfDocuments (const std::uint8_t* data, size_t size)
{
    using namespace omv::pdf;
    const auto read = PdfDocument::load (std::string (reinterpret_cast<const char*> (data), size));
    if (! read.ok())
    {
        if (read.getDiagnostics().front().message.isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    const auto& doc = read.get();

    for (const auto& object : doc->getObjects())
    {
        doc->resolve (PdfValue::makeRef (object.ref));
        if (object.hasStream)
            if (const auto decoded = doc->decodeStream (object); ! decoded.ok() && decoded.getDiagnostics().front().message.isEmpty())
                std::abort();
    }
    // Every page is a dictionary, or a page of nothing (null): one the tree
    // names whose object did not read, noted among the unreadable pages,
    // which a rewrite leaves as it stands in the file.
    const PdfPage* firstRead = nullptr;
    for (const auto& page : doc->getPages())
    {
        if (page.dict->kind != PdfValue::Dict)
        {
            const auto& unreadable = doc->getUnreadablePages();
            if (page.dict->kind != PdfValue::Null
                || std::none_of (unreadable.begin(), unreadable.end(), [&page] (const auto& u)
                                 { return u.unlisted && u.ref.num == page.ref.num && u.ref.gen == page.ref.gen; }))
                std::abort();
            continue;
        }
        if (firstRead == nullptr)
            firstRead = &page;
        if (const auto* contents = page.dict->get ("Contents"))
            doc->resolve (*contents);
    }

    // An update of the first page read must keep the file as its prefix.
    if (firstRead != nullptr)
    {
        PdfIncrementalWriter writer (*doc);
        auto page = *firstRead->dict;
        page.set ("Rotate", PdfValue::makeNumber (0));
        writer.setPage (*firstRead, page);
        const auto written = writer.write();
        if (written.compare (0, size, reinterpret_cast<const char*> (data), size) != 0)
            std::abort();
    }

    // Rounding every page joins and tokenizes their content: a page that
    // names one large stream many times must be left with a note, within
    // the limits, not take the memory of the machine. The state's defaults
    // with stems blended into noteheads: that reads every embedded TrueType
    // font the pages use, and where no notehead is found the walk is the
    // defaults' own. A run that cannot finish answers a failure; it throws
    // nothing.
    omv::rounding::RoundOptions options;
    options.smoothStemOnHead = true;
    const auto rounded = omv::rounding::roundPdf (*doc, options, -1, nullptr, nullptr);
    if (rounded.ok() && rounded->pdf.compare (0, size, reinterpret_cast<const char*> (data), size) != 0)
        std::abort();
}
} // namespace qvfuzz
