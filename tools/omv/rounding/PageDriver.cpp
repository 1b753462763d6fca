#include "tools/omv/rounding/PageDriver.h"

#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace omv::rounding
{
namespace
{
using pdf::PdfDocument;
using pdf::PdfObject;
using pdf::PdfValue;

class Run
{
public:
    Run (const PdfDocument& d, const RoundOptions& o) : doc (d), options (o), writer (d) {}

    RoundResult go (int pageIndex, const std::function<void (int, int)>& progress, const std::function<bool()>& cancel)
    {
        const int n = static_cast<int> (doc.getPages().size());
        const int first = std::max (pageIndex, 0);
        const int last = pageIndex < 0 ? n : pageIndex + 1;
        const int total = last - first;
        if (first < n)
        {
            if (progress)
                progress (0, total);
            int done = 0;
            for (int k = first; k < last; ++k)
            {
                if (cancel && cancel())
                {
                    result.cancelled = true;
                    return std::move (result);
                }
                roundPage (k);
                ++done;
                if (progress)
                    progress (done, total);
            }
            if (cancel && cancel())
            {
                result.cancelled = true;
                return std::move (result);
            }
        }
        result.pdf = writer.write();
        return std::move (result);
    }

private:
    void roundPage (int k)
    {
        const auto& page = doc.getPages()[static_cast<size_t> (k)];
        const auto label = "Page " + std::to_string (k + 1);
        const auto* contents = page.dict->get ("Contents");
        if (contents == nullptr)
            return;
        const auto& resolved = doc.resolve (*contents);
        if (resolved.kind == PdfValue::Array && resolved.items.empty())
            return;

        std::vector<const PdfObject*> streams;
        if (resolved.kind == PdfValue::Array)
            for (const auto& item : resolved.items)
                streams.push_back (doc.resolveStream (item));
        else
            streams.push_back (doc.resolveStream (*contents));

        std::string joined, reason;
        for (size_t i = 0; i < streams.size(); ++i)
        {
            std::string decoded;
            if (streams[i] == nullptr)
                reason = "unsupported stream object";
            else if (auto read = doc.decodeStream (*streams[i]); read.ok())
                decoded = std::move (read.get());
            else
                reason = read.getDiagnostics().front().message.toStdString();
            if (reason.empty() && joined.size() + decoded.size() + 1 > maxPageContentBytes)
                reason = "content of more than " + std::to_string (maxPageContentBytes) + " bytes, limit maxPageContentBytes";
            if (! reason.empty())
            {
                result.notes.push_back (label + ": left unchanged (" + reason + ")");
                return;
            }
            if (i > 0)
                joined += '\n';
            joined += decoded;
        }

        auto transformedOrNot = transformStream (joined, kIdentity, "p" + std::to_string (k), page.resources);
        if (! transformedOrNot)
        {
            result.notes.push_back (label + ": left unchanged (" + tooManyTokens() + ")");
            return;
        }
        auto& transformed = *transformedOrNot;
        const auto streamRef = writer.allocate();
        writer.setStream (streamRef, flateDict (PdfValue::makeDict()), pdf::deflateData (serializeContent (transformed.ops)));
        auto pageCopy = *page.dict;
        pageCopy.set ("Contents", PdfValue::makeRef (streamRef));
        writer.setObject (page.ref, std::move (pageCopy));
        ++result.stats[RoundStats::pagesRewritten];

        roundForms (transformed.formCalls, page.resources, label);
    }

    static PdfValue flateDict (PdfValue dict)
    {
        dict.remove ("DecodeParms");
        dict.set ("Filter", PdfValue::makeName ("FlateDecode"));
        return dict;
    }

    static std::string tooManyTokens()
    {
        return "more than " + std::to_string (maxContentTokens) + " tokens in a content stream, limit maxContentTokens";
    }

    // Nothing when the stream holds more tokens than the reader allows.
    std::optional<TransformResult> transformStream (const std::string& text, const Matrix& base, std::string key, const PdfValue* resources,
                                                    const FormCall* caller = nullptr)
    {
        std::vector<ContentOp> ops;
        if (! parseContentWithin (text, maxContentTokens, ops))
            return std::nullopt;

        auto streamOptions = TransformOptions::fromRoundOptions (options, std::move (key), base);
        if (caller != nullptr)
        {
            streamOptions.baseStrokeColor = caller->strokeColor;
            streamOptions.baseFillColor = caller->fillColor;
        }
        if (streamOptions.smoothStemOnHead)
        {
            auto fonts = collectNoteheadFonts (doc, resources);
            streamOptions.noteheadGlyphs = std::move (fonts.glyphs);
            streamOptions.fontMetrics = std::move (fonts.metrics);
        }
        auto transformed = transformOps (ops, streamOptions);
        result.stats.add (transformed.stats);
        return transformed;
    }

    void roundForms (const std::vector<FormCall>& calls, const PdfValue* resources, const std::string& label)
    {
        if (resources == nullptr)
            return;
        const auto* xobjects = doc.resolveDict (resources->get ("XObject"));
        if (xobjects == nullptr)
            return;
        for (const auto& call : calls)
        {
            const auto* entry = xobjects->get (pdf::decodeName (call.name));
            if (entry == nullptr || entry->kind != PdfValue::Ref)
                continue;
            if (! visited.insert (entry->ref.num).second)
                continue;
            const auto* form = doc.getObject (entry->ref.num);
            if (form == nullptr || ! form->hasStream)
                continue;
            const auto* subtype = form->value.get ("Subtype");
            if (subtype == nullptr || ! doc.resolve (*subtype).isName ("Form"))
                continue;

            auto read = doc.decodeStream (*form);
            if (! read.ok())
            {
                result.notes.push_back (label + ", form " + call.name + ": skipped (" + read.getDiagnostics().front().message.toStdString() + ")");
                continue;
            }
            auto& decoded = read.get();
            const auto* own = doc.resolveDict (form->value.get ("Resources"));
            const auto* formResources = own != nullptr ? own : resources;

            Matrix matrix = kIdentity;
            if (const auto* m = form->value.get ("Matrix"))
            {
                const auto& array = doc.resolve (*m);
                if (array.kind == PdfValue::Array && array.items.size() == 6)
                    for (size_t i = 0; i < 6; ++i)
                    {
                        const auto& v = doc.resolve (array.items[i]);
                        if (v.kind == PdfValue::Number)
                            matrix[i] = v.number;
                    }
            }

            auto transformedOrNot = transformStream (decoded, mul (matrix, call.ctm), "f" + std::to_string (form->ref.num), formResources, &call);
            if (! transformedOrNot)
            {
                result.notes.push_back (label + ", form " + call.name + ": skipped (" + tooManyTokens() + ")");
                continue;
            }
            auto& transformed = *transformedOrNot;
            writer.setStream (form->ref, flateDict (form->value), pdf::deflateData (serializeContent (transformed.ops)));
            ++result.stats[RoundStats::formsRewritten];
            roundForms (transformed.formCalls, formResources, label);
        }
    }

    const PdfDocument& doc;
    const RoundOptions& options;
    pdf::PdfIncrementalWriter writer;
    std::unordered_set<int> visited;
    RoundResult result;
};
} // namespace

RoundResult roundPdf (const pdf::PdfDocument& doc, const RoundOptions& options, int pageIndex, std::function<void (int, int)> progress,
                      std::function<bool()> cancel)
{
    return Run (doc, options).go (pageIndex, progress, cancel);
}
} // namespace omv::rounding
