#include "tools/omv/rounding/PageDriver.h"

#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace omv::rounding
{
namespace
{
using pdf::PdfDocument;
using pdf::PdfObject;
using pdf::PdfValue;

// Serializes and compresses rewritten streams on threads of its own and
// stores them in the writer in the order they came. The writer lays its
// objects out by number, so the update is the same bytes as when each was
// stored at once; only a number stored twice would depend on the order,
// and the run stores what is pending before it stores such a number again.
// At most a few streams per thread wait, so memory stays bounded whatever
// the page count.
class StreamCompressor
{
public:
    StreamCompressor (pdf::PdfIncrementalWriter& w, int threads) : writer (w)
    {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back ([this] { work(); });
    }

    ~StreamCompressor()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& worker : workers)
            worker.join();
    }

    void add (pdf::PdfRef ref, PdfValue dict, std::vector<ContentOp> ops)
    {
        if (workers.empty())
        {
            writer.setStream (ref, std::move (dict), pdf::deflateData (serializeContent (ops)));
            return;
        }
        // The operations stay with the calling thread, which made them and
        // frees them once the stream is stored: a thread freeing another's
        // blocks would wait on that thread's heap.
        pending.push_back ({ ref, std::move (dict), std::move (ops), {} });
        std::packaged_task<std::string()> task ([held = &pending.back().ops] { return pdf::deflateData (serializeContent (*held)); });
        pending.back().data = task.get_future();
        {
            const std::lock_guard<std::mutex> lock (mutex);
            tasks.push_back (std::move (task));
        }
        wake.notify_one();
        while (pending.size() > workers.size() * 2)
            storeFirst();
    }

    bool holds (std::int32_t num) const
    {
        return std::any_of (pending.begin(), pending.end(), [num] (const Pending& p) { return p.ref.num == num; });
    }

    /** Stores every stream handed over; a failure of one is thrown here. */
    void finish()
    {
        while (! pending.empty())
            storeFirst();
    }

private:
    struct Pending
    {
        pdf::PdfRef ref;
        PdfValue dict;
        std::vector<ContentOp> ops; // read by the task; a deque keeps it in place
        std::future<std::string> data;
    };

    void storeFirst()
    {
        auto& first = pending.front();
        const auto data = first.data.get(); // the task is done with the operations only then
        writer.setStream (first.ref, std::move (first.dict), data);
        pending.pop_front();
    }

    void work()
    {
        for (;;)
        {
            std::packaged_task<std::string()> task;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return stopping || ! tasks.empty(); });
                if (stopping)
                    return;
                task = std::move (tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    pdf::PdfIncrementalWriter& writer;
    std::deque<Pending> pending; // the calling thread's alone
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::packaged_task<std::string()>> tasks;
    bool stopping = false;
    std::vector<std::thread> workers;
};

int compressionThreadsFor (int asked, int pages)
{
    if (pages < 2)
        return 0;
    if (asked < 0)
        asked = std::min (defaultCompressionThreads, static_cast<int> (std::thread::hardware_concurrency()) - 1);
    return std::clamp (asked, 0, maxCompressionThreads);
}

class Run
{
public:
    Run (const PdfDocument& d, const RoundOptions& o, int threads) : doc (d), options (o), writer (d), threadsAsked (threads) {}

    using Round = lang::Outcome<RoundResult>;

    Round go (int pageIndex, const std::function<void (int, int)>& progress, const std::function<bool()>& cancel,
                    const std::function<void (std::string_view)>& sink)
    {
        const int n = static_cast<int> (doc.getPages().size());
        const int first = std::max (pageIndex, 0);
        const int last = pageIndex < 0 ? n : pageIndex + 1;
        const int total = last - first;
        if (first < n)
        {
            countStreamUses (first, last);
            compressor.emplace (writer, compressionThreadsFor (threadsAsked, total));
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
                if (! refusal.empty())
                    return Round::failure (std::move (refusal));
                ++done;
                if (progress)
                    progress (done, total);
            }
            if (cancel && cancel())
            {
                result.cancelled = true;
                return std::move (result);
            }
            compressor->finish();
        }
        if (sink)
            writer.writeTo (sink);
        else
            result.pdf = writer.write();
        return std::move (result);
    }

private:
    // The page's content streams in order, a null for an element that is no
    // stream; empty when the page has no content.
    std::vector<const PdfObject*> contentStreams (const pdf::PdfPage& page) const
    {
        std::vector<const PdfObject*> streams;
        const auto* contents = page.dict->get ("Contents");
        if (contents == nullptr)
            return streams;
        const auto& resolved = doc.resolve (*contents);
        if (resolved.kind == PdfValue::Array)
            for (const auto& item : resolved.items)
                streams.push_back (doc.resolveStream (item));
        else
            streams.push_back (doc.resolveStream (*contents));
        return streams;
    }

    void countStreamUses (int first, int last)
    {
        std::unordered_set<const PdfValue*> counted;
        for (int k = first; k < last; ++k)
            if (const auto& page = doc.getPages()[static_cast<size_t> (k)]; counted.insert (page.dict).second)
                for (const auto* stream : contentStreams (page))
                    if (stream != nullptr)
                        ++uses[stream->ref.num];
    }

    static std::string pageBudgetExceeded()
    {
        return "content of more than " + std::to_string (maxPageContentBytes) + " bytes, limit maxPageContentBytes";
    }

    // Appends one content stream's text to the page's, or gives the reason it
    // cannot be: a stream that later pages draw too is decoded once, within
    // the whole page budget, and kept (its text within maxSharedDecodedBytes,
    // a failure always); any other is inflated no further than what is left
    // of this page's budget.
    bool appendContent (const PdfObject& stream, bool separate, std::string& joined, std::string& reason)
    {
        const size_t room = maxPageContentBytes - 1 - joined.size();
        const int num = stream.ref.num;
        const bool sharedLater = uses[num] > 0;
        auto kept = shared.find (num);
        Decoded fresh;
        if (kept == shared.end())
        {
            auto read = doc.decodeStream (stream, sharedLater ? maxPageContentBytes - 1 : room);
            if (read.ok())
                fresh.text = std::move (read.get());
            else
            {
                const auto& message = read.getDiagnostics().front().message;
                fresh.failure = message == PdfDocument::decodedPastBound ? pageBudgetExceeded() : message.toStdString();
            }
            if (sharedLater && sharedBytes + fresh.text.size() <= maxSharedDecodedBytes)
            {
                sharedBytes += fresh.text.size();
                kept = shared.emplace (num, std::move (fresh)).first;
            }
        }
        const auto& decoded = kept != shared.end() ? kept->second : fresh;
        if (! decoded.failure.empty())
            reason = decoded.failure;
        else if (decoded.text.size() > room)
            reason = pageBudgetExceeded();
        if (! reason.empty())
            return false;
        if (separate)
            joined += '\n';
        if (joined.empty() && kept == shared.end())
            joined = std::move (fresh.text);
        else
            joined += decoded.text;
        return true;
    }

    // The streams that no page to come draws are let go.
    void releaseContent (const std::vector<const PdfObject*>& streams)
    {
        for (const auto* stream : streams)
            if (stream != nullptr && uses[stream->ref.num] == 0)
                if (const auto kept = shared.find (stream->ref.num); kept != shared.end())
                {
                    sharedBytes -= kept->second.text.size();
                    shared.erase (kept);
                }
    }

    void roundPage (int k)
    {
        const auto& page = doc.getPages()[static_cast<size_t> (k)];
        // A page the tree lists again is the same page: rounded where it was
        // first listed, its copy already in the update.
        if (! roundedPages.insert (page.dict).second)
            return;
        const auto label = "Page " + std::to_string (k + 1);
        const auto streams = contentStreams (page);
        if (streams.empty())
            return;
        for (const auto* stream : streams)
            if (stream != nullptr)
                --uses[stream->ref.num];

        std::string joined, reason;
        if (! writer.canStore (page))
            reason = pdf::PdfIncrementalWriter::noHolder;
        for (size_t i = 0; reason.empty() && i < streams.size(); ++i)
        {
            if (streams[i] == nullptr)
                reason = "unsupported stream object";
            else
                appendContent (*streams[i], i > 0, joined, reason);
        }
        releaseContent (streams);
        if (! reason.empty())
        {
            result.notes.push_back (label + ": left unchanged (" + reason + ")");
            return;
        }

        auto transformedOrNot = transformStream (joined, kIdentity, "p" + std::to_string (k), page.resources);
        if (! transformedOrNot)
        {
            result.notes.push_back (label + ": left unchanged (" + tooManyTokens() + ")");
            return;
        }
        auto& transformed = *transformedOrNot;
        const auto allocated = writer.allocate();
        if (! allocated.ok())
        {
            refusal = allocated.getDiagnostics();
            return;
        }
        const auto streamRef = allocated.get();
        // The page is in the update: its text and operations go before its
        // forms are read, so the run holds one page at a time.
        compressor->add (streamRef, flateDict (PdfValue::makeDict()), std::move (transformed.ops));
        std::string().swap (joined);
        if (compressor->holds (page.ref.num))
            compressor->finish();
        auto pageCopy = *page.dict;
        pageCopy.set ("Contents", PdfValue::makeRef (streamRef));
        if (const auto stored = writer.setPage (page, std::move (pageCopy)); ! stored.ok())
        {
            refusal = stored.getDiagnostics();
            return;
        }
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
            auto fonts = collectNoteheadFonts (doc, resources, fontCache);
            streamOptions.noteheadGlyphs = std::move (fonts.glyphs);
            streamOptions.fontMetrics = std::move (fonts.metrics);
        }
        auto transformed = transformOps (std::move (ops), streamOptions);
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
            const auto* subtype = form->value().get ("Subtype");
            if (subtype == nullptr || ! doc.resolve (*subtype).isName ("Form"))
                continue;

            auto read = doc.decodeStream (*form);
            if (! read.ok())
            {
                result.notes.push_back (label + ", form " + call.name + ": skipped (" + read.getDiagnostics().front().message.toStdString() + ")");
                continue;
            }
            auto& decoded = read.get();
            const auto* own = doc.resolveDict (form->value().get ("Resources"));
            const auto* formResources = own != nullptr ? own : resources;

            Matrix matrix = kIdentity;
            if (const auto* m = form->value().get ("Matrix"))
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
            compressor->add (form->ref, flateDict (form->value()), std::move (transformed.ops));
            ++result.stats[RoundStats::formsRewritten];
            roundForms (transformed.formCalls, formResources, label);
        }
    }

    const PdfDocument& doc;
    const RoundOptions& options;
    pdf::PdfIncrementalWriter writer;
    const int threadsAsked;
    std::unordered_set<int> visited;
    std::unordered_set<const PdfValue*> roundedPages;
    NoteheadFontCache fontCache;

    // A content stream's decoding, kept while pages to come draw it.
    struct Decoded
    {
        std::string text;
        std::string failure;
    };
    std::unordered_map<int, int> uses; // content streams by object number: how many pages to come draw each
    std::unordered_map<int, Decoded> shared;
    size_t sharedBytes = 0;
    RoundResult result;
    std::vector<lang::Diagnostic> refusal; // why the writer could not go on; the run stops
    std::optional<StreamCompressor> compressor; // last, so that its threads stop before what they store into goes
};
} // namespace

lang::Outcome<RoundResult> roundPdf (const pdf::PdfDocument& doc, const RoundOptions& options, int pageIndex,
                                     std::function<void (int, int)> progress, std::function<bool()> cancel,
                                     const std::function<void (std::string_view)>& sink, int compressionThreads)
{
    // The run's own refusals come back as its outcome; what its parts throw
    // (a page's values read too late to refuse, memory exhausted by a huge
    // file, a sink that fails) is caught here, so none leaves the library.
    try
    {
        return Run (doc, options, compressionThreads).go (pageIndex, progress, cancel, sink);
    }
    catch (const std::exception& e)
    {
        return lang::Outcome<RoundResult>::failure (lang::Diagnostic::of (e.what()));
    }
}
} // namespace omv::rounding
