#include "tools/omv/rounding/PageDriver.h"

#include "tools/omv/rounding/PaintedPath.h"

#include "platform/Processors.h"
#include "platform/WorkPool.h"
#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/PaintedPath.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace omv::rounding
{
namespace
{
using pdf::PdfDocument;
using pdf::PdfObject;
using pdf::PdfValue;

// The run's tokens, shared by its threads: each page or form takes its
// share before it is parsed and gives it back once its operations are
// written out. Shares are given in the order asked for, so a large one is
// not passed over for ever; no one waits while holding a share, so the
// holders always finish.
class TokenBudget
{
public:
    explicit TokenBudget (size_t tokens) : total (tokens), free (tokens) {}

    class Hold
    {
    public:
        Hold() = default;
        Hold (TokenBudget& b, size_t tokens) : budget (&b), held (tokens) {}
        Hold (Hold&& other) noexcept : budget (std::exchange (other.budget, nullptr)), held (std::exchange (other.held, 0)) {}
        Hold& operator= (Hold&& other) noexcept
        {
            release();
            budget = std::exchange (other.budget, nullptr);
            held = std::exchange (other.held, 0);
            return *this;
        }
        Hold (const Hold&) = delete;
        Hold& operator= (const Hold&) = delete;
        ~Hold() { release(); }

        size_t size() const { return held; }

        void release()
        {
            if (budget != nullptr)
                budget->give (held);
            budget = nullptr;
            held = 0;
        }

    private:
        TokenBudget* budget = nullptr;
        size_t held = 0;
    };

    /** Waits for a share of `tokens` (at least one, at most the whole budget). */
    Hold take (size_t tokens)
    {
        tokens = std::clamp<size_t> (tokens, 1, total);
        std::unique_lock<std::mutex> lock (mutex);
        const auto ticket = next++;
        changed.wait (lock, [&] { return ticket == serving && free >= tokens; });
        ++serving;
        free -= tokens;
        changed.notify_all();
        return Hold (*this, tokens);
    }

private:
    void give (size_t tokens)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            free += tokens;
        }
        changed.notify_all();
    }

    const size_t total;
    size_t free;
    std::uint64_t next = 0, serving = 0; // tickets, under the mutex
    std::mutex mutex;
    std::condition_variable changed;
};

// What a page's streams are likely to inflate to, within the budget:
// engraved content deflates five to twelve times.
size_t likelyContent (const std::vector<const PdfObject*>& streams)
{
    size_t encoded = 0;
    for (const auto* stream : streams)
        if (stream != nullptr && stream->streamLength > 0)
            encoded += static_cast<size_t> (stream->streamLength);
    return std::clamp<size_t> (std::min<size_t> (encoded, maxRoundingTokens) * 8, 1, maxRoundingTokens);
}

// Threads beside the calling thread, which rounds pages too: no more than
// the processors the process may use leave free, than the pages need, or
// than pages of the typical size (`typicalContent` bytes decoded) the
// budget lets round at once; a thread more would only wait for its share.
int roundingThreadsFor (int asked, int pages, size_t typicalContent)
{
    if (pages < 2)
        return 0;
    if (asked < 0)
        asked = platform::usableProcessors() - 1;
    const auto heldAtOnce = maxRoundingTokens / std::clamp<size_t> (typicalContent, 1, maxRoundingTokens);
    const auto needed = static_cast<int> (std::min<size_t> (heldAtOnce, static_cast<size_t> (pages))) - 1;
    return std::clamp (std::min ({ asked, pages - 1, needed }), 0, maxRoundingThreads.value);
}

// A content stream's decoding, or why it has none.
struct Decoded
{
    std::string text;
    std::string failure;
};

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
        total = last - first;
        report = progress;
        // Each page's stream goes on to the sink as it is stored, so the
        // update's content is never held whole.
        if (sink)
            writer.beginStreaming (sink);
        if (first < n)
        {
            const auto typicalContent = countStreamUses (first, last);
            pool.emplace (roundingThreadsFor (threadsAsked, total, typicalContent));
            // Enough pages ahead that no thread waits for the calling
            // thread to store one, few enough that memory stays bounded
            // whatever the page count.
            const size_t ahead = static_cast<size_t> (pool->threads()) * 2;
            if (report)
                report (0, total);
            for (int k = first; k < last; ++k)
            {
                if (cancel && cancel())
                    return stopped();
                begin (k);
                if (! storeAllBut (ahead))
                    return Round::failure (std::move (refusal));
            }
            if (! storeAllBut (0))
                return Round::failure (std::move (refusal));
            if (cancel && cancel())
                return stopped();
            storeForms();
        }
        if (sink)
            writer.writeTo (sink);
        else
            result.pdf = writer.write();
        return std::move (result);
    }

private:
    // One page on its way: what its piece reads, then what it gives back.
    struct PageWork
    {
        int index = 0;
        const pdf::PdfPage* page = nullptr; // null: nothing to round (no content, or listed before)
        std::vector<const PdfObject*> streams; // decoded by the piece unless `joined` is set
        std::optional<std::string> joined; // the page's text, when read on the calling thread
        std::string reason; // set: the page is left unchanged

        RoundStats stats;
        std::vector<FormCall> formCalls;
        std::vector<std::string> notes; // what the walk left out
        std::vector<SharedShape> shapes; // what the stream places
        std::string data; // the new content stream, serialized and compressed
        platform::WorkPool::Handle piece;
    };

    // A form's rewritten stream on its way to the writer.
    struct FormWork
    {
        pdf::PdfRef ref;
        PdfValue dict;
        std::string text; // written out on the calling thread; the piece compresses it
        std::string data;
        platform::WorkPool::Handle piece;
    };

    Round stopped()
    {
        // The pages begun are finished before the run stops, as a page
        // begun on the calling thread alone would be.
        if (! storeAllBut (0))
            return Round::failure (std::move (refusal));
        result.cancelled = true;
        return std::move (result);
    }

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

    // Counts the pages that draw each content stream; returns what a page's
    // content typically decodes to (the median page's likely content), the
    // share it holds while it is rounded.
    size_t countStreamUses (int first, int last)
    {
        std::unordered_set<const PdfValue*> counted;
        std::vector<size_t> sizes;
        for (int k = first; k < last; ++k)
            if (const auto& page = doc.getPages()[static_cast<size_t> (k)]; counted.insert (page.dict).second)
            {
                const auto streams = contentStreams (page);
                for (const auto* stream : streams)
                    if (stream != nullptr)
                        ++uses[stream->ref.num];
                if (! streams.empty())
                    sizes.push_back (likelyContent (streams));
            }
        if (sizes.empty())
            return maxRoundingTokens;
        const auto middle = sizes.begin() + static_cast<std::ptrdiff_t> (sizes.size() / 2);
        std::nth_element (sizes.begin(), middle, sizes.end());
        return *middle;
    }

    static std::string pageBudgetExceeded()
    {
        return maxPageContentBytes.errorText ("content of more than " + std::to_string (maxPageContentBytes) + " bytes").toStdString();
    }

    static Decoded decode (const PdfDocument& doc, const PdfObject& stream, size_t bound)
    {
        Decoded decoded;
        auto read = doc.decodeStream (stream, bound);
        if (read.ok())
            decoded.text = std::move (read.get());
        else
        {
            const auto& message = read.getDiagnostics().front().message;
            decoded.failure = message == PdfDocument::decodedPastBound ? pageBudgetExceeded() : message.toStdString();
        }
        return decoded;
    }

    using Appended = lang::Outcome<bool>;

    static Appended refused (const std::string& reason) { return Appended::failure (juce::String::fromUTF8 (reason.c_str())); }

    // Why a page is left unchanged, as its note says it.
    static std::string reasonOf (const lang::Outcome<std::string>& read) { return read.getDiagnostics().front().message.toStdString(); }

    // Adds one stream's decoding to the page's text (taking it over when it
    // is the page's own), or gives the reason it cannot be.
    static Appended append (Decoded& decoded, bool own, size_t room, bool separate, std::string& joined)
    {
        if (! decoded.failure.empty())
            return refused (decoded.failure);
        if (decoded.text.size() > room)
            return refused (pageBudgetExceeded());
        if (separate)
            joined += '\n';
        if (joined.empty() && own)
            joined = std::move (decoded.text);
        else
            joined += decoded.text;
        return true;
    }

    // The page's streams decoded and joined with LF between them, or the
    // reason at the first that cannot be; `next` appends one stream to the
    // text so far.
    template <typename AppendStream>
    static lang::Outcome<std::string> join (const std::vector<const PdfObject*>& streams, AppendStream&& next)
    {
        std::string joined;
        for (size_t i = 0; i < streams.size(); ++i)
        {
            if (streams[i] == nullptr)
                return lang::Outcome<std::string>::failure ("unsupported stream object");
            if (const auto appended = next (*streams[i], i > 0, joined); ! appended)
                return appended.template failedAs<std::string>();
        }
        return joined;
    }

    // A stream that no other page draws, inflated no further than what is
    // left of the page's budget; safe on any thread.
    static Appended appendOwn (const PdfDocument& doc, const PdfObject& stream, bool separate, std::string& joined, size_t bound)
    {
        // The separators count too: a page of many streams that fill the
        // bound leaves no room, never a room that wraps round to any size.
        if (joined.size() + 1 >= bound)
            return refused (pageBudgetExceeded());
        const size_t room = bound - 1 - joined.size();
        auto decoded = decode (doc, stream, room);
        return append (decoded, true, room, separate, joined);
    }

    // A stream that later pages draw too is decoded once, within the whole
    // page budget, and kept (its text within maxSharedDecodedBytes, a
    // failure always); on the calling thread, in page order.
    Appended appendShared (const PdfObject& stream, bool separate, std::string& joined)
    {
        if (joined.size() + 1 >= maxPageContentBytes)
            return refused (pageBudgetExceeded());
        const size_t room = maxPageContentBytes - 1 - joined.size();
        const int num = stream.ref.num;
        auto kept = shared.find (num);
        if (kept == shared.end())
        {
            const bool sharedLater = uses[num] > 0;
            auto fresh = decode (doc, stream, sharedLater ? maxPageContentBytes - 1 : room);
            if (! sharedLater || sharedBytes + fresh.text.size() > maxSharedDecodedBytes)
                return append (fresh, true, room, separate, joined);
            sharedBytes += fresh.text.size();
            kept = shared.emplace (num, std::move (fresh)).first;
        }
        return append (kept->second, false, room, separate, joined);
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

    // Takes page k in hand on the calling thread: what pages share is read
    // here, in page order; the rest of the page goes to a piece.
    void begin (int k)
    {
        auto& work = pages.emplace_back();
        work.index = k;
        const auto& page = doc.getPages()[static_cast<size_t> (k)];
        // A page the tree lists again is the same page: rounded where it was
        // first listed, its copy already in the update.
        if (! roundedPages.insert (page.dict).second)
            return;
        auto streams = contentStreams (page);
        if (streams.empty())
            return;
        work.page = &page;
        for (const auto* stream : streams)
            if (stream != nullptr)
                --uses[stream->ref.num];
        const bool ownStreams = std::none_of (streams.begin(), streams.end(), [this] (const PdfObject* stream)
                                              { return stream != nullptr && (uses[stream->ref.num] > 0 || shared.contains (stream->ref.num)); });

        if (! writer.canStore (page))
            work.reason = pdf::PdfIncrementalWriter::noHolder;
        else if (ownStreams)
            work.streams = std::move (streams);
        else
        {
            auto read = join (streams, [this] (const PdfObject& stream, bool separate, std::string& joined) { return appendShared (stream, separate, joined); });
            if (read.ok())
                work.joined = std::move (read.get());
            else
                work.reason = reasonOf (read);
        }
        releaseContent (streams);
        if (work.reason.empty())
            work.piece = pool->add ([this, &work] { roundContent (work); });
    }

    // Decodes, rewrites, writes out and compresses one page's content; on
    // whichever thread takes it, reading only the document, the options and
    // the fonts (under their lock).
    void roundContent (PageWork& work)
    {
        std::string joined;
        TokenBudget::Hold share;
        if (work.joined)
        {
            joined = std::move (*work.joined);
            share = tokens.take (joined.size());
        }
        else
        {
            // Decoded first within what the whole budget holds, and the
            // share taken at the content's size: a thread waiting for its
            // share holds no more than that. Content past the budget is
            // decoded again, the whole budget held, within the page's bound.
            auto decodeWithin = [&] (size_t bound)
            {
                std::string().swap (joined);
                auto read = join (work.streams, [&] (const PdfObject& stream, bool separate, std::string& text) { return appendOwn (doc, stream, separate, text, bound); });
                work.reason = read.ok() ? std::string() : reasonOf (read);
                if (read.ok())
                    joined = std::move (read.get());
            };
            decodeWithin (maxRoundingTokens);
            if (work.reason == pageBudgetExceeded())
            {
                share = tokens.take (maxRoundingTokens);
                decodeWithin (maxPageContentBytes);
            }
            else if (work.reason.empty())
                share = tokens.take (joined.size());
        }
        if (! work.reason.empty())
            return;
        std::string text;
        auto transformed = transformStream (std::move (joined), kIdentity, "p" + std::to_string (work.index), work.page->resources, text);
        if (! transformed)
        {
            work.reason = tooManyTokens();
            return;
        }
        work.stats = transformed->stats;
        work.formCalls = std::move (transformed->formCalls);
        work.notes = std::move (transformed->notes);
        work.shapes = std::move (transformed->shapes);
        transformed.reset();
        // The text and its compression are the page's too: the share goes
        // back once they are.
        work.data = pdf::deflateData (text);
        std::string().swap (text);
        const auto held = share.size();
        share.release();
        // What this thread held for the page is free but still its own: its
        // next page reuses it, and a page of no more than its share of the
        // budget leaves no more than that share's worth. A larger one would
        // leave the peak of a large page with each thread that rounds one.
        if (held > fairShare())
            platform::releaseFreeHeap();
    }

    // The budget shared among the threads that round at once.
    size_t fairShare() const { return maxRoundingTokens / static_cast<size_t> (pool->threads() + 1); }

    // Stores the first page on its way, in page order, with the forms it
    // draws; false when the writer refused and the run stops.
    bool storeFirst()
    {
        auto& work = pages.front();
        if (work.piece != nullptr)
            pool->wait (work.piece);
        if (work.page != nullptr)
            storePage (work);
        pages.pop_front();
        if (! refusal.empty())
            return false;
        ++done;
        if (report)
            report (done, total);
        return true;
    }

    // Stores the first pages on their way until `kept` are left; false
    // when the writer refused and the run stops.
    bool storeAllBut (size_t kept)
    {
        while (pages.size() > kept)
            if (! storeFirst())
                return false;
        return true;
    }

    void storePage (PageWork& work)
    {
        const auto& page = *work.page;
        const auto label = "Page " + std::to_string (work.index + 1);
        if (! work.reason.empty())
        {
            result.notes.push_back (label + ": left unchanged (" + work.reason + ")");
            return;
        }
        result.stats.add (work.stats);
        for (const auto& note : work.notes)
            result.notes.push_back (label + ": " + note);
        const auto allocated = writer.allocate();
        if (! allocated.ok())
        {
            refusal = allocated.getDiagnostics();
            return;
        }
        const auto streamRef = allocated.get();
        writer.setStream (streamRef, flateDict (PdfValue::makeDict()), work.data);
        std::string().swap (work.data);
        if (std::any_of (forms.begin(), forms.end(), [&page] (const FormWork& f) { return f.ref.num == page.ref.num; }))
            storeForms();
        auto pageCopy = *page.dict;
        pageCopy.set ("Contents", PdfValue::makeRef (streamRef));
        if (! work.shapes.empty())
        {
            auto resources = resourcesWith (page.resources, work.shapes);
            if (! refusal.empty())
                return;
            pageCopy.set ("Resources", std::move (resources));
        }
        if (const auto stored = writer.setPage (page, std::move (pageCopy)); ! stored.ok())
        {
            refusal = stored.getDiagnostics();
            return;
        }
        ++result.stats[RoundStats::pagesRewritten];

        roundForms (work.formCalls, page.resources, label);
    }

    // A copy of the resources (none: new ones) whose XObjects hold the
    // shapes a stream places, each stored once for the run (storeShape).
    PdfValue resourcesWith (const PdfValue* resources, const std::vector<SharedShape>& shapes)
    {
        auto copy = resources != nullptr ? *resources : PdfValue::makeDict();
        const auto* own = doc.resolveDict (copy.get ("XObject"));
        auto xobjects = own != nullptr ? *own : PdfValue::makeDict();
        for (const auto& shape : shapes)
        {
            const auto ref = storeShape (shape);
            if (! ref)
                return copy;
            xobjects.set (stripSlash (shape.name), PdfValue::makeRef (*ref));
        }
        copy.set ("XObject", std::move (xobjects));
        return copy;
    }

    // A shape as a Form XObject of its own, stored the first time a stream
    // places it; a later stream placing the same shape refers to it. Its
    // data are compressed only where that makes it smaller. None when the
    // writer is out of numbers (the run stops).
    std::optional<pdf::PdfRef> storeShape (const SharedShape& shape)
    {
        // A shape alike one stored (another page's) is drawn by that one.
        if (const auto alike = storedShapes.find (shape.text, shapeRefs.size()); alike < shapeRefs.size())
            return shapeRefs[alike];
        const auto allocated = writer.allocate();
        if (! allocated.ok())
        {
            refusal = allocated.getDiagnostics();
            return std::nullopt;
        }
        // Type, which may be left out, is.
        auto dict = PdfValue::makeDict();
        dict.set ("Subtype", PdfValue::makeName ("Form"));
        PdfValue box;
        box.kind = PdfValue::Array;
        // Its points rounded as they are written lie within a hair of it.
        for (const double v : { std::floor (shape.box[0]) , std::floor (shape.box[1]), std::ceil (shape.box[2]), std::ceil (shape.box[3]) })
            box.items.push_back (PdfValue::makeNumber (v));
        dict.set ("BBox", std::move (box));
        auto data = pdf::deflateData (shape.text);
        if (data.size() + std::string_view (" /Filter /FlateDecode").size() < shape.text.size())
            dict.set ("Filter", PdfValue::makeName ("FlateDecode"));
        else
            data = shape.text;
        writer.setStream (allocated.get(), std::move (dict), data);
        shapeRefs.push_back (allocated.get());
        return allocated.get();
    }


    static PdfValue flateDict (PdfValue dict)
    {
        dict.remove ("DecodeParms");
        dict.set ("Filter", PdfValue::makeName ("FlateDecode"));
        return dict;
    }

    static std::string tooManyTokens()
    {
        return maxContentTokens.errorText ("more than " + std::to_string (maxContentTokens) + " tokens in a content stream").toStdString();
    }

    // Nothing when the stream holds more tokens than the reader allows; else
    // the rewritten stream's text is written to `out`, and its operations
    // are not kept. The counters are the caller's to add.
    std::optional<TransformResult> transformStream (std::string text, const Matrix& base, std::string key, const PdfValue* resources,
                                                    std::string& out, const FormCall* caller = nullptr)
    {
        std::vector<ContentOp> ops;
        const bool parsed = parseContentWithin (text, maxContentTokens, ops);
        std::string().swap (text); // the operations hold what they need of it
        if (! parsed)
            return std::nullopt;

        auto streamOptions = TransformOptions::fromRoundOptions (options, std::move (key), base);
        if (caller != nullptr)
        {
            streamOptions.baseStrokeColor = caller->strokeColor;
            streamOptions.baseFillColor = caller->fillColor;
        }
        // The shapes the stream draws again and again are placed, each
        // stored once for the whole run (storeShapes).
        streamOptions.shareShapes = true;
        if (const auto* xobjects = resources != nullptr ? doc.resolveDict (resources->get ("XObject")) : nullptr)
            for (const auto& entry : xobjects->entries)
                streamOptions.takenXObjectNames.push_back (pdf::decodeName (entry.first));
        // Rounded and bulged ends read the fonts too: an end that a glyph
        // covers stays square, and one that meets a glyph keeps within its
        // width.
        if (streamOptions.smoothStemOnHead || streamOptions.lineBulgePct > 0.0 || streamOptions.lineRadiusPt > 0.0 || streamOptions.roundStrokes)
        {
            const std::lock_guard<std::mutex> lock (fontLock);
            auto fonts = collectNoteheadFonts (doc, resources, fontCache, streamOptions.smoothStemOnHead ? FontReading::heads : FontReading::boxes);
            if (streamOptions.smoothStemOnHead)
                streamOptions.noteheadGlyphs = std::move (fonts.glyphs);
            streamOptions.fontMetrics = std::move (fonts.metrics);
        }
        return transformOpsToText (std::move (ops), streamOptions, out);
    }

    // Hands a form's rewritten stream to a thread to write out and compress,
    // to be stored in the order handed over (storeForms); with no threads
    // it is stored at once. The writer lays the objects it replaces out by
    // number, so only a number stored twice depends on the order, and a page
    // stored under a form's number stores the forms on their way first.
    void addForm (pdf::PdfRef ref, PdfValue dict, std::string text)
    {
        auto& form = forms.emplace_back();
        form.ref = ref;
        form.dict = std::move (dict);
        form.text = std::move (text);
        form.piece = pool->add ([&form] { form.data = pdf::deflateData (std::exchange (form.text, {})); }, true);
        while (forms.size() > static_cast<size_t> (pool->threads()) * 2)
            storeForm();
    }

    void storeForm()
    {
        auto& form = forms.front();
        pool->wait (form.piece); // the piece is done with the operations only then
        writer.setStream (form.ref, std::move (form.dict), form.data);
        forms.pop_front();
    }

    void storeForms()
    {
        while (! forms.empty())
            storeForm();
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

            // The form's share is given back once its operations are written
            // out, before it waits for anything.
            auto share = tokens.take (decoded.size());
            std::string text;
            auto transformedOrNot = transformStream (std::move (decoded), mul (matrix, call.ctm), "f" + std::to_string (form->ref.num), formResources, text, &call);
            if (! transformedOrNot)
            {
                result.notes.push_back (label + ", form " + call.name + ": skipped (" + tooManyTokens() + ")");
                continue;
            }
            auto& transformed = *transformedOrNot;
            result.stats.add (transformed.stats);
            for (const auto& note : transformed.notes)
                result.notes.push_back (label + ", form " + call.name + ": " + note);
            share.release();
            auto dict = flateDict (form->value());
            if (! transformed.shapes.empty())
            {
                auto withShapes = resourcesWith (formResources, transformed.shapes);
                if (! refusal.empty())
                    return;
                dict.set ("Resources", std::move (withShapes));
            }
            addForm (form->ref, std::move (dict), std::move (text));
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
    std::mutex fontLock; // the pieces of several threads read fonts through one cache
    NoteheadFontCache fontCache;

    AlikeShapes storedShapes; // the shapes stored, by their text
    std::vector<pdf::PdfRef> shapeRefs; // and their objects
    std::unordered_map<int, int> uses; // content streams by object number: how many pages to come draw each
    std::unordered_map<int, Decoded> shared; // a content stream's decoding, kept while pages to come draw it
    size_t sharedBytes = 0;
    RoundResult result;
    std::vector<lang::Diagnostic> refusal; // why the writer could not go on; the run stops
    std::function<void (int, int)> report;
    int total = 0;
    int done = 0;
    std::deque<PageWork> pages; // begun, in page order; a deque keeps each in place for its piece
    std::deque<FormWork> forms; // handed over, in order
    TokenBudget tokens { maxRoundingTokens };
    std::optional<platform::WorkPool> pool; // last, so that its threads stop before what they work on goes
};
} // namespace

lang::Outcome<RoundResult> roundPdf (const pdf::PdfDocument& doc, const RoundOptions& options, int pageIndex,
                                     std::function<void (int, int)> progress, std::function<bool()> cancel,
                                     const std::function<void (std::string_view)>& sink, int threads)
{
    // The run's own refusals come back as its outcome; what its parts throw
    // (a page's values read too late to refuse, memory exhausted by a huge
    // file, a sink that fails) is caught here, so none leaves the library.
    try
    {
        return Run (doc, options, threads).go (pageIndex, progress, cancel, sink);
    }
    catch (const std::exception& e)
    {
        return lang::Outcome<RoundResult>::failure (e.what());
    }
}
} // namespace omv::rounding
