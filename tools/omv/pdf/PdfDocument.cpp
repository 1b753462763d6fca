#include "tools/omv/pdf/PdfDocument.h"

#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfLimits.h"
#include "tools/omv/pdf/PdfParser.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace omv::pdf
{
namespace
{
    bool isDigit (unsigned char c) { return c >= '0' && c <= '9'; }

    std::string objectName (std::int64_t number, std::int64_t generation)
    {
        return "object " + std::to_string (number) + " " + std::to_string (generation);
    }

    // A refusal that knows where in the file it was met: the byte (-1 when
    // none) and the object ("object 12 0", "trailer"; empty when none).
    struct PlacedRefusal : PdfError
    {
        PlacedRefusal (const char* message, long long at, std::string where)
            : PdfError (message), offset (at), object (std::move (where))
        {
        }

        long long offset;
        std::string object;
    };

    PdfObject::Role roleOf (const PdfValue& value)
    {
        const auto* type = value.get ("Type");
        if (type == nullptr)
            return PdfObject::Role::other;
        if (type->isName ("Catalog"))
            return PdfObject::Role::catalog;
        if (type->isName ("XRef"))
            return value.get ("Encrypt") != nullptr ? PdfObject::Role::xrefEncrypted : PdfObject::Role::other;
        if (type->isName ("ObjStm"))
            return PdfObject::Role::objectStream;
        return PdfObject::Role::other;
    }

    lang::Diagnostic refusal (const PdfError& e, long long offset, const std::string& object)
    {
        auto diagnostic = lang::Diagnostic::of (juce::String (std::string (e.what())));
        diagnostic.offset = offset;
        diagnostic.object = juce::String (object);
        return diagnostic;
    }

    // A parser whose bytes passed over are added to the load's count when
    // the read ends, by its result or by a PdfError.
    class CountedParser
    {
    public:
        CountedParser (const std::string& data, size_t end, size_t from, std::uint64_t& total)
            : parser { data.data(), end, from }, start (from), count (total)
        {
        }
        ~CountedParser() { count += parser.pos > start ? parser.pos - start : 0; }
        CountedParser (const CountedParser&) = delete;
        CountedParser& operator= (const CountedParser&) = delete;

        PdfParser parser;

    private:
        size_t start;
        std::uint64_t& count;
    };
} // namespace

PdfObject::PdfObject (PdfObject&& other) noexcept
    : ref (other.ref), offset (other.offset), hasStream (other.hasStream), streamStart (other.streamStart), streamLength (other.streamLength),
      source (other.source), valueStart (other.valueStart), valueEnd (other.valueEnd), role (other.role), held (other.held.exchange (nullptr))
{
}

PdfObject& PdfObject::operator= (PdfObject&& other) noexcept
{
    if (this != &other)
    {
        ref = other.ref;
        offset = other.offset;
        hasStream = other.hasStream;
        streamStart = other.streamStart;
        streamLength = other.streamLength;
        source = other.source;
        valueStart = other.valueStart;
        valueEnd = other.valueEnd;
        role = other.role;
        delete held.exchange (other.held.exchange (nullptr));
    }
    return *this;
}

PdfObject::~PdfObject() { delete held.load(); }

const PdfValue& PdfObject::value() const
{
    if (const auto* read = held.load (std::memory_order_acquire))
        return *read;
    if (source == nullptr)
        return PdfDocument::nullValue();

    // Read as the load read it, so it cannot fail now; two threads that ask
    // at once may both read, and the first to store its value wins.
    auto fresh = std::make_unique<PdfValue>();
    try
    {
        PdfParser parser { source->data(), static_cast<size_t> (valueEnd), static_cast<size_t> (valueStart) };
        *fresh = parser.readValue (0);
    }
    catch (const PdfError&)
    {
        // kept as null, as for anything that cannot be found
    }
    PdfValue* expected = nullptr;
    if (held.compare_exchange_strong (expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *expected;
}

const PdfValue& PdfDocument::nullValue()
{
    static const PdfValue null;
    return null;
}

lang::Outcome<std::shared_ptr<PdfDocument>> PdfDocument::load (std::string bytes)
{
    using Read = lang::Outcome<std::shared_ptr<PdfDocument>>;
    std::shared_ptr<PdfDocument> doc (new PdfDocument());
    doc->data = std::move (bytes);
    try
    {
        doc->parse();
    }
    catch (const PlacedRefusal& e)
    {
        return Read::failure (refusal (e, e.offset, e.object));
    }
    catch (const PdfError& e)
    {
        return Read::failure (refusal (e, -1, {}));
    }
    return Read (std::move (doc));
}

void PdfDocument::refuseAt (const char* message, std::initializer_list<const PdfValue*> places) const
{
    for (const auto* place : places)
        if (place != nullptr && place->kind == PdfValue::Ref)
            if (const auto* object = getObject (place->ref.num))
                throw PlacedRefusal (message, static_cast<long long> (object->offset), objectName (object->ref.num, object->ref.gen));
    throw PlacedRefusal (message, -1, "trailer");
}

void PdfDocument::parse()
{
    const std::string_view bytes (data);

    // 1. The header must begin within the first kilobyte; the file's offsets
    // count from it, so bytes that a mail or web wrapper put before it do not
    // shift them.
    const auto window = bytes.substr (0, std::min (bytes.size(), limits::headerWindowBytes));
    const auto header = window.find ("%PDF-");
    if (bytes.size() < 5 || header == std::string_view::npos)
        throw PdfError ("This file is not a PDF.");
    headerOffset = header;

    // 2. The last startxref, then 3. the chain of sections it begins.
    bool anySection = false, encrypted = false;
    const auto keyword = bytes.size() >= 9 ? bytes.rfind ("startxref") : std::string_view::npos;
    long long offset = -1;
    if (keyword != std::string_view::npos)
    {
        CountedParser read (data, data.size(), keyword + 9, bytesParsed);
        if (read.parser.readUnsigned (offset))
            startxref = offset;
        else
            offset = -1;
    }

    std::map<int, XrefEntry> table;
    if (offset < 0)
    {
        hasXref = false;
    }
    else
    {
        // A set, so that a chain of many updates is followed in linear time.
        std::unordered_set<long long> visited;
        for (;;)
        {
            const auto at = static_cast<unsigned long long> (offset) + headerOffset;
            if (at >= bytes.size() || ! visited.insert (offset).second)
            {
                hasXref = false;
                break;
            }

            PdfValue sectionTrailer;
            if (! readXrefSection (static_cast<size_t> (at), table, sectionTrailer))
            {
                hasXref = false;
                break;
            }
            if (! anySection)
                trailer = sectionTrailer;
            anySection = true;

            if (sectionTrailer.get ("XRefStm") != nullptr)
                throw PlacedRefusal ("This PDF uses a hybrid cross-reference stream (PDF 1.5 or later), which is not supported.",
                                     static_cast<long long> (at), "trailer");
            // An older section's Encrypt counts as much as the newest's.
            encrypted = encrypted || sectionTrailer.get ("Encrypt") != nullptr;

            // A Prev that is no number (an array, a reference) names no
            // section: the older sections are lost to the chain, and the
            // table is rebuilt by scanning.
            const auto* prev = sectionTrailer.get ("Prev");
            if (prev == nullptr)
                break;
            if (prev->kind != PdfValue::Number)
            {
                hasXref = false;
                break;
            }
            offset = truncateToInt64 (prev->number);
            if (offset < 0)
                break;
        }
    }

    // 4. Without any section, the trailer is the last one in the file.
    if (! anySection)
    {
        auto trailers = scanTrailers();
        hasXref = false;
        encrypted = trailers.encrypted;
        trailer = trailers.found ? std::move (trailers.last) : PdfValue::makeDict();
    }

    // 5. Refused when any trailer read names an Encrypt dictionary, not only
    // the one in use.
    const auto refuseEncrypted = [] { throw PlacedRefusal ("Encrypted PDFs are not supported.", -1, "trailer"); };
    if (encrypted)
        refuseEncrypted();

    // 6. The objects the tables list; one that is not where they say means
    // the tables do not match the file.
    for (const auto& [num, entry] : table)
        if (entry.inUse && entry.offset != 0)
            offsets[num] = entry.offset + headerOffset;
    // An object listed ends where the next object listed begins: in a file
    // that matches its tables no object's bytes run into another's.
    for (const auto& [num, at] : offsets)
        if (at < data.size())
            objectStarts.push_back (static_cast<size_t> (at));
    std::sort (objectStarts.begin(), objectStarts.end());
    objectStarts.erase (std::unique (objectStarts.begin(), objectStarts.end()), objectStarts.end());
    for (const auto& [num, at] : offsets)
    {
        PdfObject object;
        if (at < data.size() && parseObjectAt (static_cast<size_t> (at), num, object))
            objects[num] = std::move (object);
        else
            hasXref = false;
    }

    // 7. A rebuilt table is judged by every trailer and cross-reference
    // stream in the file: in a linearized file the last trailer, which a
    // rebuild takes, need not be the one that names the encryption.
    if (! hasXref || objects.empty())
    {
        scanObjects();
        if (anySection && scanTrailers().encrypted) // else scanned at step 4
            refuseEncrypted();
        for (const auto& [num, object] : objects)
            if (object.role == PdfObject::Role::xrefEncrypted)
                refuseEncrypted();
    }

    // 8. A missing or broken Root is looked for among the objects.
    if (resolveDict (trailer.get ("Root")) == nullptr)
    {
        for (const auto& [num, object] : objects)
        {
            if (! object.hasStream && object.role == PdfObject::Role::catalog)
            {
                if (trailer.kind != PdfValue::Dict)
                    trailer = PdfValue::makeDict();
                trailer.set ("Root", PdfValue::makeRef (object.ref));
                hasXref = false;
                break;
            }
        }
    }

    // 9.
    for (const auto& [num, object] : objects)
    {
        if (object.hasStream && object.role == PdfObject::Role::objectStream)
            throw PlacedRefusal ("This PDF stores objects in compressed object streams (PDF 1.5 or later), which are not supported.",
                                 static_cast<long long> (object.offset),
                                 objectName (object.ref.num, object.ref.gen));
    }

    // Where each object's header stands served the reading of Lengths; the
    // objects keep their own offsets, so a long file's map goes now.
    std::unordered_map<std::int32_t, std::uint64_t>().swap (offsets);

    // 10.
    buildPages();
    if (pages.empty())
        refuseAt ("No pages found in this PDF.", { resolveDict (trailer.get ("Root"))->get ("Pages"), trailer.get ("Root") });
}

bool PdfDocument::readXrefSection (size_t offset, std::map<int, XrefEntry>& table, PdfValue& sectionTrailer)
{
    // A header counts only where it starts at the offset: a stale startxref
    // that lands on blanks, or inside a line, before some object's header
    // names no section, and the table is rebuilt as for any damaged file.
    const std::string_view bytes (data);
    if (offset >= bytes.size() || (bytes.substr (offset, 4) != "xref" && ! isDigit (static_cast<unsigned char> (bytes[offset]))))
        return false;

    CountedParser read (data, data.size(), offset, bytesParsed);
    auto& parser = read.parser;
    if (! parser.acceptKeyword ("xref"))
    {
        // An object there is a cross-reference stream only when it says so;
        // any other object (a page, say) means the startxref is stale.
        long long number = 0, generation = 0;
        if (! parser.readUnsigned (number) || ! parser.readUnsigned (generation) || ! parser.acceptKeyword ("obj"))
            return false;
        bool isXrefStream = false;
        try
        {
            const auto value = parser.readValue (0);
            const auto* type = value.get ("Type");
            isXrefStream = type != nullptr && type->isName ("XRef");
        }
        catch (const PdfError&)
        {
            // an object that does not read is no cross-reference stream
        }
        if (isXrefStream)
            throw PlacedRefusal ("This PDF uses a compressed cross-reference stream (PDF 1.5 or later), which is not supported.",
                                 static_cast<long long> (offset),
                                 objectName (number, generation));
        return false;
    }

    long long first = 0;
    while (parser.readUnsigned (first))
    {
        long long count = 0;
        if (! parser.readUnsigned (count))
            return false;
        for (long long row = 0; row < count; ++row)
        {
            long long rowOffset = 0, generation = 0;
            if (! parser.readUnsigned (rowOffset) || ! parser.readUnsigned (generation))
                return false;
            const auto letter = parser.readToken();
            if (letter != "n" && letter != "f")
                return false;
            const long long number = first + row;
            if (number > std::numeric_limits<std::int32_t>::max())
                continue; // object numbers are 32-bit; such a row names nothing readable
            const int key = static_cast<int> (number);
            if (table.count (key) == 0)
                table[key] = { static_cast<std::uint64_t> (rowOffset), truncateToInt32 (static_cast<double> (generation)), letter == "n" };
        }
    }

    if (! parser.acceptKeyword ("trailer"))
        return false;
    try
    {
        // As a scan reads each trailer (scanTrailers), no further than the
        // next one: a chain of sections whose trailers each open a string
        // closed at the end of the file would read the file once a section.
        const auto& keywords = trailerKeywords();
        const auto next = std::upper_bound (keywords.begin(), keywords.end(), parser.pos - 7);
        CountedParser trailerRead (data, next == keywords.end() ? data.size() : *next, parser.pos, bytesParsed);
        sectionTrailer = trailerRead.parser.readValue (0);
    }
    catch (const PdfError&)
    {
        return false;
    }
    return sectionTrailer.kind == PdfValue::Dict;
}

PdfDocument::TrailerScan PdfDocument::scanTrailers() const
{
    // Each "trailer" is read no further than the next one: a dictionary that
    // does not end there is broken, and reading on would make a file of
    // many unfinished trailers quadratic. So the whole scan is one pass.
    const auto& keywords = trailerKeywords();
    TrailerScan scan;
    for (size_t i = keywords.size(); i-- > 0;)
    {
        const size_t end = i + 1 < keywords.size() ? keywords[i + 1] : data.size();
        try
        {
            CountedParser read (data, end, keywords[i] + 7, bytesParsed);
            auto value = read.parser.readValue (0);
            if (value.kind != PdfValue::Dict)
                continue;
            scan.encrypted = scan.encrypted || value.get ("Encrypt") != nullptr;
            if (! scan.found)
            {
                scan.last = std::move (value);
                scan.found = true;
            }
        }
        catch (const PdfError&)
        {
            // a broken trailer is no trailer: the scan goes on to the one before it
        }
    }
    return scan;
}

const std::vector<size_t>& PdfDocument::trailerKeywords() const
{
    if (! trailersScanned)
    {
        trailersScanned = true;
        const std::string_view bytes (data);
        for (auto at = bytes.find ("trailer"); at != std::string_view::npos; at = bytes.find ("trailer", at + 7))
            trailerOffsets.push_back (at);
    }
    return trailerOffsets;
}

size_t PdfDocument::objectEnd (size_t offset) const
{
    const auto next = std::upper_bound (objectStarts.begin(), objectStarts.end(), offset);
    return next == objectStarts.end() ? data.size() : *next;
}

bool PdfDocument::parseObjectAt (size_t offset, int expectedNum, PdfObject& out) const
{
    // An object is read no further than the next object's header: a string,
    // hexadecimal string or comment it leaves open ends there, rather than
    // taking in every object after it (a file of such objects read once per
    // object, the whole rest of the file). A header the scan found may stand
    // inside one of the object's own strings, though, so a read that runs up
    // to its end is read again as far as the header after, and so on, while
    // what is read again stays within a quarter of the file's size (64 KiB
    // for a small file) over the whole load: a file of open objects spends
    // that at once and is read in proportion to its size all the same.
    auto end = objectEnd (offset);
    for (;;)
    {
        bool cut = false;
        const bool parsed = parseObjectWithin (offset, end, expectedNum, out, cut);
        if (! cut || end >= data.size())
            return parsed;
        const auto further = objectEnd (end);
        const auto again = static_cast<std::uint64_t> (further - offset);
        if (bytesReadAgain + again > std::max<std::uint64_t> (data.size() / 4, std::uint64_t (64) << 10))
            return parsed;
        bytesReadAgain += again;
        end = further;
    }
}

bool PdfDocument::parseObjectWithin (size_t offset, size_t end, int expectedNum, PdfObject& out, bool& cut) const
{
    CountedParser read (data, end, offset, bytesParsed);
    auto& parser = read.parser;
    try
    {
        long long number = 0, generation = 0;
        if (! parser.readUnsigned (number) || ! parser.readUnsigned (generation) || ! parser.acceptKeyword ("obj"))
            return false;
        if (expectedNum >= 0 && number != expectedNum)
            return false;

        out.ref = { truncateToInt32 (static_cast<double> (number)), truncateToInt32 (static_cast<double> (generation)) };
        out.offset = offset;
        // The value is read whole, so that a broken object fails here as
        // it always did, but only its place and what the load asks of it
        // are kept (PdfObject::value).
        out.source = &data;
        out.valueStart = parser.pos;
        out.valueEnd = end;
        const auto value = parser.readValue (0);
        cut = parser.pos >= end;
        out.role = roleOf (value);
        out.hasStream = false;

        if (value.kind == PdfValue::Dict && parser.acceptKeyword ("stream"))
        {
            size_t start = parser.pos;
            if (start < data.size() && data[start] == '\r')
                ++start;
            if (start < data.size() && data[start] == '\n')
                ++start;
            out.streamStart = start;
            out.hasStream = true;

            const auto* lengthValue = value.get ("Length");
            const long long length = lengthValue != nullptr ? resolveLength (*lengthValue) : -1;
            if (length >= 0 && static_cast<unsigned long long> (length) <= data.size() - start)
            {
                size_t after = start + static_cast<size_t> (length);
                while (after < data.size() && isWhiteSpace (static_cast<unsigned char> (data[after])))
                    ++after;
                if (std::string_view (data).substr (after, 9) == "endstream")
                {
                    out.streamLength = length;
                    return true;
                }
            }

            const auto endKeyword = findEndstream (start);
            if (endKeyword == std::string_view::npos)
                return false;
            size_t streamEnd = endKeyword;
            if (streamEnd > start && data[streamEnd - 1] == '\n')
                --streamEnd;
            if (streamEnd > start && data[streamEnd - 1] == '\r')
                --streamEnd;
            out.streamLength = static_cast<std::int64_t> (streamEnd - start);
        }
        return true;
    }
    catch (const PdfError&)
    {
        // A value that fails where its bytes end may only have been cut.
        cut = parser.pos >= end;
        return false;
    }
}

size_t PdfDocument::findEndstream (size_t from) const
{
    // Searching the rest of the file for every stream whose Length is off is
    // quadratic in a file of such streams (with no "endstream" at all, each
    // search reads to the end). One scan finds every keyword; each search
    // after it is a binary search.
    if (! endstreamsScanned)
    {
        endstreamsScanned = true;
        const std::string_view bytes (data);
        for (auto at = bytes.find ("endstream"); at != std::string_view::npos; at = bytes.find ("endstream", at + 9))
            endstreams.push_back (at);
    }
    const auto next = std::lower_bound (endstreams.begin(), endstreams.end(), from);
    return next == endstreams.end() ? std::string_view::npos : *next;
}

long long PdfDocument::resolveLength (const PdfValue& v) const
{
    if (v.kind == PdfValue::Number)
        return truncateToInt64 (v.number);
    if (v.kind != PdfValue::Ref)
        return -1;

    if (const auto found = objects.find (v.ref.num); found != objects.end())
        return found->second.value().kind == PdfValue::Number ? truncateToInt64 (found->second.value().number) : -1;

    const auto at = offsets.find (v.ref.num);
    if (at == offsets.end() || at->second >= data.size())
        return -1;
    // Many streams may name one Length object that has not been, or cannot
    // be, parsed: it is read once.
    const auto [known, added] = lengthsRead.try_emplace (v.ref.num, -1);
    if (! added)
        return known->second;
    try
    {
        // Read the header and value only: a Length never has a stream, and
        // following one here could recurse through another Length.
        const auto from = static_cast<size_t> (at->second);
        CountedParser read (data, objectEnd (from), from, bytesParsed);
        auto& parser = read.parser;
        long long number = 0, generation = 0;
        if (! parser.readUnsigned (number) || ! parser.readUnsigned (generation) || ! parser.acceptKeyword ("obj"))
            return -1;
        const auto value = parser.readValue (0);
        known->second = value.kind == PdfValue::Number ? truncateToInt64 (value.number) : -1;
        return known->second;
    }
    catch (const PdfError&)
    {
        return -1;
    }
}

void PdfDocument::scanObjects()
{
    hasXref = false;
    const std::string_view bytes (data);
    std::map<int, size_t> found;
    objectStarts.clear();
    lengthsRead.clear();

    for (auto at = bytes.find ("obj"); at != std::string_view::npos; at = bytes.find ("obj", at + 3))
    {
        const size_t after = at + 3;
        if (after < bytes.size() && ! isWhiteSpace (static_cast<unsigned char> (bytes[after]))
            && ! isDelimiter (static_cast<unsigned char> (bytes[after])))
            continue;

        // Walk back: white space, generation digits, white space, number.
        size_t i = at;
        auto backOver = [&] (auto predicate)
        {
            size_t count = 0;
            while (i > 0 && predicate (static_cast<unsigned char> (bytes[i - 1])))
            {
                --i;
                ++count;
            }
            return count;
        };
        if (backOver (isWhiteSpace) == 0 || backOver (isDigit) == 0 || backOver (isWhiteSpace) == 0)
            continue;
        const size_t numberEnd = i;
        const size_t digits = backOver (isDigit);
        if (digits == 0 || digits > 9 || i < headerOffset)
            continue; // before the header lies no object of the file
        if (i > 0 && ! isWhiteSpace (static_cast<unsigned char> (bytes[i - 1]))
            && ! isDelimiter (static_cast<unsigned char> (bytes[i - 1])))
            continue;

        int number = 0;
        for (size_t d = i; d < numberEnd; ++d)
            number = number * 10 + (bytes[d] - '0');
        found[number] = i;
        // Every header bounds the object before it, a copy later replaced
        // included: found searching forward, they come in file order.
        objectStarts.push_back (i);
    }

    for (const auto& [number, at] : found)
        offsets[number] = at;
    for (const auto& [number, at] : found)
    {
        PdfObject object;
        if (parseObjectAt (at, number, object))
            objects[number] = std::move (object);
    }
}

struct PdfDocument::PageWalk
{
    std::unordered_set<const PdfValue*> visited; // the tree nodes walked, by where their dictionaries live
    int entries = 0;                             // Kids entries visited, against limits::maxPageTreeNodes
};

void PdfDocument::buildPages()
{
    const auto* catalog = resolveDict (trailer.get ("Root"));
    if (catalog == nullptr)
        refuseAt ("The PDF has no document catalog.", {});
    const auto* root = catalog->get ("Pages");
    if (root == nullptr)
        refuseAt ("The PDF has no page tree.", { trailer.get ("Root") });
    PageWalk walk;
    walkPageTree (*root, nullptr, walk, 0, holderOf (*trailer.get ("Root"), {}));
}

void PdfDocument::walkPageTree (const PdfValue& node, const PdfValue* inheritedResources, PageWalk& walk, int depth, PdfRef holder)
{
    if (depth > limits::maxPageTreeDepth)
        return;

    const auto& dict = resolve (node);
    if (dict.kind != PdfValue::Dict)
        return;

    if (const auto* resources = resolveDict (dict.get ("Resources")))
        inheritedResources = resources;

    const auto* kids = dict.get ("Kids");
    const auto* type = dict.get ("Type");
    const bool isPage = type != nullptr && type->isName ("Page");
    if (kids != nullptr && ! isPage)
    {
        // A node is walked once, whether it is met again through a reference
        // or as a direct dictionary in a shared Kids array: that ends cycles,
        // and keeps a tree of shared arrays from growing exponentially.
        if (! walk.visited.insert (&dict).second)
            return;
        const auto& list = resolve (*kids);
        if (list.kind != PdfValue::Array)
            return;
        const auto kidsHolder = holderOf (*kids, holderOf (node, holder));
        for (const auto& kid : list.items)
        {
            if (++walk.entries > limits::maxPageTreeNodes)
                return;
            walkPageTree (kid, inheritedResources, walk, depth + 1, kidsHolder);
        }
        return;
    }

    // A page is listed as often as the tree lists it, as other readers count
    // it; a page dictionary placed in Kids itself is a page too.
    if (node.kind == PdfValue::Ref)
        pages.push_back ({ node.ref, &dict, inheritedResources });
    else
        pages.push_back ({ {}, &dict, inheritedResources, true, holder });
}

PdfRef PdfDocument::holderOf (const PdfValue& v, PdfRef holder) const
{
    const PdfValue* current = &v;
    for (int step = 0; step < limits::maxReferenceChain && current->kind == PdfValue::Ref; ++step)
    {
        const auto* object = getObject (current->ref.num);
        if (object == nullptr)
            break;
        holder = object->ref;
        current = &object->value();
    }
    return holder;
}

const PdfValue& PdfDocument::resolve (const PdfValue& v) const
{
    const PdfValue* current = &v;
    for (int step = 0; step < limits::maxReferenceChain && current->kind == PdfValue::Ref; ++step)
    {
        const auto found = objects.find (current->ref.num);
        if (found == objects.end())
            return nullValue();
        current = &found->second.value();
    }
    return current->kind == PdfValue::Ref ? nullValue() : *current;
}

const PdfValue* PdfDocument::resolveDict (const PdfValue* v) const
{
    if (v == nullptr)
        return nullptr;
    const auto& value = resolve (*v);
    return value.kind == PdfValue::Dict ? &value : nullptr;
}

const PdfObject* PdfDocument::resolveStream (const PdfValue& v) const
{
    if (v.kind != PdfValue::Ref)
        return nullptr;
    const auto* object = getObject (v.ref.num);
    return object != nullptr && object->hasStream ? object : nullptr;
}

const PdfObject* PdfDocument::getObject (int num) const
{
    const auto found = objects.find (num);
    return found == objects.end() ? nullptr : &found->second;
}

int PdfDocument::getObjectCount() const
{
    int count = 0;
    if (const auto* size = trailer.get ("Size"); size != nullptr && size->kind == PdfValue::Number)
        count = truncateToInt32 (size->number);
    for (const auto& [num, object] : objects)
        if (num < std::numeric_limits<std::int32_t>::max())
            count = std::max (count, num + 1);
    return count;
}

std::string PdfDocument::decodedPastLimit()
{
    return "decoded data of more than " + std::to_string (limits::maxDecodedStreamBytes) + " bytes, limit maxDecodedStreamBytes";
}

lang::Outcome<std::string> PdfDocument::decodeStream (const PdfObject& obj, std::size_t maxBytes) const
{
    maxBytes = std::min (maxBytes, limits::maxDecodedStreamBytes);
    const auto refuse = [&obj] (const std::string& message, std::uint64_t at)
    {
        auto diagnostic = lang::Diagnostic::of (juce::String (message));
        diagnostic.offset = static_cast<juce::int64> (at);
        diagnostic.object = juce::String (objectName (obj.ref.num, obj.ref.gen));
        return lang::Outcome<std::string>::failure (std::move (diagnostic));
    };
    if (! obj.hasStream)
        return refuse ("not a stream", obj.offset);

    std::string_view raw;
    if (obj.streamStart < data.size())
    {
        const auto available = data.size() - static_cast<size_t> (obj.streamStart);
        const auto length = obj.streamLength < 0 ? size_t (0) : std::min (available, static_cast<size_t> (obj.streamLength));
        raw = std::string_view (data).substr (static_cast<size_t> (obj.streamStart), length);
    }

    std::vector<std::string> filters;
    const auto& filter = resolve (obj.value().get ("Filter") != nullptr ? *obj.value().get ("Filter") : nullValue());
    if (filter.kind == PdfValue::Name)
        filters.push_back (filter.nameText());
    else if (filter.kind == PdfValue::Array)
        for (const auto& item : filter.items)
            filters.push_back (resolve (item).nameText());

    if (filters.empty())
    {
        if (raw.size() > maxBytes && maxBytes < limits::maxDecodedStreamBytes)
            return refuse (decodedPastBound, obj.streamStart);
        return std::string (raw);
    }

    if (filters.size() == 1 && (filters[0] == "FlateDecode" || filters[0] == "Fl"))
    {
        const PdfValue* parameters = nullptr;
        if (const auto* given = obj.value().get ("DecodeParms"))
        {
            const auto& resolved = resolve (*given);
            if (resolved.kind == PdfValue::Dict)
                parameters = &resolved;
            else if (resolved.kind == PdfValue::Array && ! resolved.items.empty())
                parameters = resolveDict (&resolved.items.front());
        }
        if (parameters != nullptr)
            if (const auto* predictor = parameters->get ("Predictor");
                predictor != nullptr && predictor->kind == PdfValue::Number && truncateToInt64 (predictor->number) >= 2)
                return refuse ("Flate predictors are not supported", obj.offset);

        std::string out;
        bool pastBound = false;
        if (! inflateData (raw, out, maxBytes, &pastBound))
        {
            if (! pastBound)
                return refuse ("corrupt Flate data", obj.streamStart);
            if (maxBytes < limits::maxDecodedStreamBytes)
                return refuse (decodedPastBound, obj.streamStart);
            return refuse (decodedPastLimit(), obj.streamStart);
        }
        return out;
    }

    return refuse ("unsupported filter /" + filters.front(), obj.offset);
}
} // namespace omv::pdf
