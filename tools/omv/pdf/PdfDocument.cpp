#include "tools/omv/pdf/PdfDocument.h"

#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfLimits.h"
#include "tools/omv/pdf/PdfParser.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_set>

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
    : ref (other.ref), offset (other.offset), streamStart (other.streamStart), streamLength (other.streamLength), hasStream (other.hasStream),
      role (other.role), valueBytes (other.valueBytes), held (other.held.exchange (0))
{
}

namespace
{
    constexpr std::uintptr_t sourceMark = 1;

    void release (std::uintptr_t held)
    {
        if (held != 0 && (held & sourceMark) == 0)
            delete reinterpret_cast<PdfValue*> (held);
    }
} // namespace

PdfObject& PdfObject::operator= (PdfObject&& other) noexcept
{
    if (this != &other)
    {
        ref = other.ref;
        offset = other.offset;
        streamStart = other.streamStart;
        streamLength = other.streamLength;
        hasStream = other.hasStream;
        role = other.role;
        valueBytes = other.valueBytes;
        release (held.exchange (other.held.exchange (0)));
    }
    return *this;
}

PdfObject::~PdfObject() { release (held.load()); }

const PdfValue& PdfObject::value() const
{
    auto now = held.load (std::memory_order_acquire);
    if (now != 0 && (now & sourceMark) == 0)
        return *reinterpret_cast<const PdfValue*> (now);
    if (now == 0)
        return PdfDocument::nullValue();

    // Read as the load checked it, so it cannot fail now; two threads that
    // ask at once may both read, and the first to store its value wins.
    const auto& source = *reinterpret_cast<const std::string*> (now & ~sourceMark);
    auto fresh = std::make_unique<PdfValue>();
    try
    {
        const auto from = static_cast<size_t> (offset);
        const auto end = valueBytes == toTheEnd ? source.size() : std::min (source.size(), from + valueBytes);
        PdfParser parser { source.data(), end, from };
        long long number = 0, generation = 0;
        if (parser.readUnsigned (number) && parser.readUnsigned (generation) && parser.acceptKeyword ("obj"))
            *fresh = parser.readValue();
    }
    catch (const PdfError&)
    {
        // kept as null, as for anything that cannot be found
    }
    if (held.compare_exchange_strong (now, reinterpret_cast<std::uintptr_t> (fresh.get()), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *reinterpret_cast<const PdfValue*> (now);
}

const PdfValue& PdfDocument::nullValue()
{
    static const PdfValue null;
    return null;
}

lang::Outcome<std::shared_ptr<PdfDocument>> PdfDocument::load (std::string bytes, int checkThreads)
{
    using Read = lang::Outcome<std::shared_ptr<PdfDocument>>;
    std::shared_ptr<PdfDocument> doc (new PdfDocument());
    doc->data = std::move (bytes);
    doc->checkThreads = checkThreads;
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

void PdfDocument::refuseAt (const char* message, std::initializer_list<const PdfValue*> candidates) const
{
    for (const auto* place : candidates)
        if (place != nullptr && place->kind == PdfValue::Ref)
            if (const auto* object = getObject (place->ref.num))
                throw PlacedRefusal (message, static_cast<long long> (object->offset), objectName (object->ref.num, object->ref.gen));
    throw PlacedRefusal (message, -1, "trailer");
}

void PdfDocument::parse()
{
    readAgainLeft = data.size() / 2 + (std::uint64_t (64) << 10);

    readHeader();

    // 2. The last startxref, then 3. the chain of sections it begins.
    bool encrypted = false;
    std::vector<XrefRow> rows;
    const bool anySection = readXrefChain (rows, encrypted);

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

    placeListedObjects (rows);

    // 7. A rebuilt table is judged by every trailer and cross-reference
    // stream in the file: in a linearized file the last trailer, which a
    // rebuild takes, need not be the one that names the encryption.
    if (! hasXref || objects.empty())
    {
        scanObjects();
        if (anySection && scanTrailers().encrypted) // else scanned at step 4
            refuseEncrypted();
        for (const auto& object : objects)
            if (object.role == PdfObject::Role::xrefEncrypted)
                refuseEncrypted();
    }

    if (! hasHeader && objects.empty())
        throw PdfError ("This file is not a PDF: it has no \"%PDF-\" header and no objects.");

    findMissingRoot();

    // 9.
    for (const auto& object : objects)
    {
        if (object.hasStream && object.role == PdfObject::Role::objectStream)
            throw PlacedRefusal ("This PDF stores objects in compressed object streams (PDF 1.5 or later), which are not supported.",
                                 static_cast<long long> (object.offset),
                                 objectName (object.ref.num, object.ref.gen));
    }

    // 10. The headers' places serve the page walk's refusal of a page that
    // cannot be read; after it the objects keep their own offsets.
    buildPages();
    std::vector<Place>().swap (places);
    std::vector<std::uint32_t>().swap (objectStarts);
    std::unordered_map<std::int32_t, long long>().swap (reading.lengths);
    if (pages.empty())
        refuseAt ("No pages found in this PDF.", { resolveDict (trailer.get ("Root"))->get ("Pages"), trailer.get ("Root") });
}

// 1. The header begins within the first kilobyte; the file's offsets count
// from it, so bytes that a mail or web wrapper put before it do not shift
// them. A file without one is read from its objects, as other readers read
// it, its offsets counted from its first byte; it is refused only when no
// object reads either (after step 7).
void PdfDocument::readHeader()
{
    const std::string_view bytes (data);
    const auto window = bytes.substr (0, std::min (bytes.size(), limits::headerWindowBytes.value));
    const auto header = window.find ("%PDF-");
    hasHeader = header != std::string_view::npos;
    headerOffset = hasHeader ? header : 0;
    if (data.size() > limits::maxDocumentBytes)
        throw PdfError (limits::maxDocumentBytes.errorText ("This PDF is larger than " + std::to_string (limits::maxDocumentBytes) + " bytes").toStdString() + ".");
}

// 2. The last startxref, then 3. the chain of sections it begins, newest
// first: their rows, the newest trailer, and whether any of them names an
// Encrypt dictionary. False when no section was read.
bool PdfDocument::readXrefChain (std::vector<XrefRow>& rows, bool& encrypted)
{
    const std::string_view bytes (data);
    bool anySection = false;
    const auto keyword = bytes.size() >= 9 ? bytes.rfind ("startxref") : std::string_view::npos;
    long long offset = -1;
    if (keyword != std::string_view::npos)
    {
        CountedParser read (data, data.size(), keyword + 9, reading.bytes);
        if (read.parser.readUnsigned (offset))
            startxref = offset;
        else
            offset = -1;
    }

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
            if (! readXrefSection (static_cast<size_t> (at), rows, sectionTrailer))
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
    return anySection;
}

// 6. The objects the tables list; one that is not where they say means
// the tables do not match the file. The newest section's row of a
// number wins: the rows were read newest first, and the sort keeps
// their order. Row 0 heads the free list whatever it says.
void PdfDocument::placeListedObjects (std::vector<XrefRow>& rows)
{
    std::stable_sort (rows.begin(), rows.end(), [] (const XrefRow& a, const XrefRow& b) { return a.num < b.num; });
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (i > 0 && rows[i - 1].num == row.num)
            continue;
        if (row.entry.inUse && row.entry.offset != 0 && row.num > 0 && row.entry.offset + headerOffset < data.size())
            places.push_back ({ row.num, static_cast<std::uint32_t> (row.entry.offset + headerOffset) });
        else if (row.entry.inUse && row.entry.offset != 0 && row.num > 0)
            hasXref = false; // a row past the end of the file
    }
    std::vector<XrefRow>().swap (rows);

    // An object listed ends where the next object listed begins: in a file
    // that matches its tables no object's bytes run into another's.
    objectStarts.reserve (places.size());
    for (const auto& place : places)
        objectStarts.push_back (place.at);
    std::sort (objectStarts.begin(), objectStarts.end());
    objectStarts.erase (std::unique (objectStarts.begin(), objectStarts.end()), objectStarts.end());
    if (! readListedObjects())
        hasXref = false;
    indexObjects();
}

// 8. A missing or broken Root is looked for among the objects.
void PdfDocument::findMissingRoot()
{
    if (resolveDict (trailer.get ("Root")) == nullptr)
    {
        for (const auto& object : objects)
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
}

namespace
{
    // An object at a section's offset is a cross-reference stream only when
    // it says so, which is refused; any other object (a page, say), or none,
    // means the startxref is stale.
    void refuseCrossReferenceStream (PdfParser& parser, size_t offset)
    {
        long long number = 0, generation = 0;
        if (! parser.readUnsigned (number) || ! parser.readUnsigned (generation) || ! parser.acceptKeyword ("obj"))
            return;
        PdfParser::Watched watched;
        watched.keys[0] = "Type";
        PdfParser::Skipped value;
        const bool isXrefStream = parser.skipValue (value, &watched) == PdfParser::Fault::none && watched.found[0]
                                  && watched.values[0].kind == PdfValue::Name && nameIs (watched.values[0].text, "XRef");
        if (isXrefStream)
            throw PlacedRefusal ("This PDF uses a compressed cross-reference stream (PDF 1.5 or later), which is not supported.",
                                 static_cast<long long> (offset),
                                 objectName (number, generation));
    }

    // A row as writers write it, 20 bytes of which the first 18 are
    // "oooooooooo ggggg n", read in place; false for any other, which is
    // then read token by token.
    bool readPlainXrefRow (std::string_view bytes, PdfParser& parser, long long& rowOffset, long long& generation, char& letter)
    {
        const auto digits = [&bytes] (size_t at, size_t count)
        {
            long long value = 0;
            for (size_t i = at; i < at + count; ++i)
            {
                if (! isDigit (static_cast<unsigned char> (bytes[i])))
                    return -1LL;
                value = value * 10 + (bytes[i] - '0');
            }
            return value;
        };
        if (! parser.skipWhiteSpaceAndComments() || parser.pos + 18 > bytes.size())
            return false;
        const auto at = parser.pos;
        const char kind = bytes[at + 17];
        if (bytes[at + 10] != ' ' || bytes[at + 16] != ' ' || (kind != 'n' && kind != 'f'))
            return false;
        if (at + 18 < bytes.size() && ! isWhiteSpace (static_cast<unsigned char> (bytes[at + 18]))
            && ! isDelimiter (static_cast<unsigned char> (bytes[at + 18])))
            return false;
        rowOffset = digits (at, 10);
        generation = digits (at + 11, 5);
        if (rowOffset < 0 || generation < 0)
            return false;
        letter = kind;
        parser.pos = at + 18;
        return true;
    }
} // namespace

bool PdfDocument::readXrefSection (size_t offset, std::vector<XrefRow>& rows, PdfValue& sectionTrailer)
{
    // A header counts only where it starts at the offset: a stale startxref
    // that lands on blanks, or inside a line, before some object's header
    // names no section, and the table is rebuilt as for any damaged file.
    const std::string_view bytes (data);
    if (offset >= bytes.size() || (bytes.substr (offset, 4) != "xref" && ! isDigit (static_cast<unsigned char> (bytes[offset]))))
        return false;

    CountedParser read (data, data.size(), offset, reading.bytes);
    auto& parser = read.parser;
    if (! parser.acceptKeyword ("xref"))
    {
        refuseCrossReferenceStream (parser, offset);
        return false;
    }
    if (! readXrefRows (bytes, parser, rows) || ! parser.acceptKeyword ("trailer"))
        return false;
    return readSectionTrailer (parser.pos, sectionTrailer);
}

// Each subsection's first number and count, then its rows: a row written as
// writers write it is read in place, any other token by token; both read
// the same rows.
bool PdfDocument::readXrefRows (std::string_view bytes, PdfParser& parser, std::vector<XrefRow>& rows)
{
    long long first = 0;
    while (parser.readUnsigned (first))
    {
        long long count = 0;
        if (! parser.readUnsigned (count))
            return false;
        for (long long row = 0; row < count; ++row)
        {
            long long rowOffset = 0, generation = 0;
            char letter = 0;
            if (! readPlainXrefRow (bytes, parser, rowOffset, generation, letter))
            {
                if (! parser.readUnsigned (rowOffset) || ! parser.readUnsigned (generation))
                    return false;
                const auto token = parser.readToken();
                if (token != "n" && token != "f")
                    return false;
                letter = token.front();
            }
            const long long number = first + row;
            if (number > std::numeric_limits<std::int32_t>::max())
                continue; // object numbers are 32-bit; such a row names nothing readable
            rows.push_back ({ static_cast<std::int32_t> (number),
                              { static_cast<std::uint64_t> (rowOffset), truncateToInt32 (static_cast<double> (generation)), letter == 'n' } });
        }
    }
    return true;
}

bool PdfDocument::readSectionTrailer (size_t at, PdfValue& sectionTrailer)
{
    try
    {
        // As a scan reads each trailer (scanTrailers), no further than the
        // next one: a chain of sections whose trailers each open a string
        // closed at the end of the file would read the file once a section.
        const auto& keywords = trailerKeywords();
        const auto next = std::upper_bound (keywords.begin(), keywords.end(), at - 7);
        CountedParser trailerRead (data, next == keywords.end() ? data.size() : *next, at, reading.bytes);
        sectionTrailer = trailerRead.parser.readValue();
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
            CountedParser read (data, end, keywords[i] + 7, reading.bytes);
            auto value = read.parser.readValue();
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
    return next == objectStarts.end() ? data.size() : static_cast<size_t> (*next);
}

bool PdfDocument::readObject (size_t offset, int expectedNum, PdfObject& out, size_t& extent, bool chargeAll) const
{
    // An object is read first no further than the next object's header: a
    // string, hexadecimal string or comment it leaves open ends there,
    // rather than taking in every object after it (a file of such objects
    // read once per object, the whole rest of the file). A read that runs
    // into that header is read again past it, since the header may stand in
    // one of the object's own strings or comments; when that read finds the
    // object's end, the object is what it found, and any header inside it
    // is no object's. A read that finds no end is spent from a budget of
    // half the file's size, and the object is what the first read found.
    const auto end = objectEnd (offset);
    bool cut = false;
    const bool parsed = readObjectWithin (reading, offset, end, expectedNum, out, cut, extent);
    if (! cut || end >= data.size() || readAgainLeft == 0)
        return parsed;

    const auto far = static_cast<size_t> (std::min<std::uint64_t> (data.size(), offset + readAgainLeft));
    const auto before = reading.bytes;
    PdfObject whole;
    bool wholeCut = false;
    size_t wholeExtent = 0;
    const bool closed = readObjectWithin (reading, offset, far, expectedNum, whole, wholeCut, wholeExtent) && ! wholeCut;
    if (! closed || chargeAll)
        readAgainLeft -= std::min (readAgainLeft, reading.bytes - before);
    if (! closed)
        return parsed;
    out = std::move (whole);
    extent = wholeExtent;
    return true;
}

bool PdfDocument::readObjectWithin (Reading& with, size_t offset, size_t end, int expectedNum, PdfObject& out, bool& cut, size_t& extent) const
{
    CountedParser read (data, end, offset, with.bytes);
    auto& parser = read.parser;
    long long number = 0, generation = 0;
    if (! parser.readUnsigned (number) || ! parser.readUnsigned (generation) || ! parser.acceptKeyword ("obj"))
        return false;
    if (expectedNum >= 0 && number != expectedNum)
        return false;

    // The value is checked whole, so that a broken object fails here, but
    // only its place and what the load asks of it are kept (PdfObject::value).
    enum
    {
        type,
        length,
        encrypt
    };
    PdfParser::Watched watched;
    watched.keys = { "Type", "Length", "Encrypt", {} };
    PdfParser::Skipped value;
    const auto fault = parser.skipValue (value, &watched);
    cut = parser.pos >= end;
    if (fault != PdfParser::Fault::none)
        return false;

    out.ref = { truncateToInt32 (static_cast<double> (number)), truncateToInt32 (static_cast<double> (generation)) };
    out.offset = offset;
    release (out.held.exchange (reinterpret_cast<std::uintptr_t> (&data) | sourceMark));
    out.valueBytes = end >= data.size() ? PdfObject::toTheEnd : static_cast<std::uint32_t> (end - offset);
    out.hasStream = false;
    out.streamStart = 0;
    out.streamLength = 0;
    out.role = PdfObject::Role::other;
    if (watched.found[type] && watched.values[type].kind == PdfValue::Name)
    {
        const auto name = watched.values[type].text;
        if (nameIs (name, "Catalog"))
            out.role = PdfObject::Role::catalog;
        else if (nameIs (name, "XRef") && watched.found[encrypt])
            out.role = PdfObject::Role::xrefEncrypted;
        else if (nameIs (name, "ObjStm"))
            out.role = PdfObject::Role::objectStream;
    }
    extent = parser.pos;

    if (value.kind == PdfValue::Dict && parser.acceptKeyword ("stream"))
        return placeStream (with, parser.pos, watched.found[length] ? &watched.values[length] : nullptr, out, extent);
    return true;
}

// The stream after the keyword, by the Length given when "endstream"
// follows that many bytes, else up to the first "endstream" found.
bool PdfDocument::placeStream (Reading& with, size_t afterKeyword, const PdfParser::Skipped* length, PdfObject& out, size_t& extent) const
{
    size_t start = afterKeyword;
    if (start < data.size() && data[start] == '\r')
        ++start;
    if (start < data.size() && data[start] == '\n')
        ++start;
    out.streamStart = static_cast<std::uint32_t> (start);
    out.hasStream = true;

    const long long streamLength = length != nullptr ? resolveLength (with, *length) : -1;
    if (streamLength >= 0 && static_cast<unsigned long long> (streamLength) <= data.size() - start)
    {
        size_t after = start + static_cast<size_t> (streamLength);
        while (after < data.size() && isWhiteSpace (static_cast<unsigned char> (data[after])))
            ++after;
        if (std::string_view (data).substr (after, 9) == "endstream")
        {
            out.streamLength = static_cast<std::uint32_t> (streamLength);
            extent = after + 9;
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
    out.streamLength = static_cast<std::uint32_t> (streamEnd - start);
    extent = endKeyword + 9;
    return true;
}

size_t PdfDocument::findEndstream (size_t from) const
{
    // Searching the rest of the file for every stream whose Length is off is
    // quadratic in a file of such streams (with no "endstream" at all, each
    // search reads to the end). One scan finds every keyword; each search
    // after it is a binary search.
    std::call_once (endstreamsScanned, [this]
    {
        const std::string_view bytes (data);
        for (auto at = bytes.find ("endstream"); at != std::string_view::npos; at = bytes.find ("endstream", at + 9))
            endstreams.push_back (at);
    });
    const auto next = std::lower_bound (endstreams.begin(), endstreams.end(), from);
    return next == endstreams.end() ? std::string_view::npos : *next;
}

const PdfDocument::Place* PdfDocument::placeOf (std::int32_t num) const
{
    const auto found = std::lower_bound (places.begin(), places.end(), num, [] (const Place& p, std::int32_t n) { return p.num < n; });
    return found != places.end() && found->num == num ? &*found : nullptr;
}

long long PdfDocument::resolveLength (Reading& with, const PdfParser::Skipped& v) const
{
    if (v.kind == PdfValue::Number)
        return truncateToInt64 (v.number);
    if (v.kind != PdfValue::Ref)
        return -1;

    // Many streams may name one Length object that has not been, or cannot
    // be, read: it is read once. A Length may come after its stream, so it
    // is read where the table, or the scan, found its header.
    const auto [known, added] = with.lengths.try_emplace (v.ref.num, -1);
    if (! added)
        return known->second;
    const auto* place = placeOf (v.ref.num);
    if (place == nullptr)
        return -1;
    // The header and value only: a Length never has a stream, and following
    // one here could recurse through another Length.
    const auto from = static_cast<size_t> (place->at);
    CountedParser read (data, objectEnd (from), from, with.bytes);
    auto& parser = read.parser;
    long long number = 0, generation = 0;
    PdfParser::Skipped value;
    if (parser.readUnsigned (number) && parser.readUnsigned (generation) && parser.acceptKeyword ("obj")
        && parser.skipValue (value) == PdfParser::Fault::none && value.kind == PdfValue::Number)
        known->second = truncateToInt64 (value.number);
    return known->second;
}

// A run of the listed objects, checked on one thread.
struct PdfDocument::ListedRun
{
    size_t from = 0, to = 0;
    Reading reading;
    std::vector<PdfObject> read;
    std::vector<size_t> again; // the places cut at the next listed start
    bool failed = false;
    std::exception_ptr error;
};

bool PdfDocument::readListedObjects()
{
    // Each listed object ends where the next listed one begins, so each is
    // read within its own bytes, on whichever thread: a few threads each
    // take a run of them when there are many (a long score's table lists a
    // hundred thousand). One that runs up to the next listed object's start,
    // which a table that matches its file never has, is read again on this
    // thread afterwards, in number order, since what reads again spend is
    // charged to one budget: so the objects are the same on any thread count.
    // A thread takes a run of a few thousand objects, some milliseconds of
    // checking, against the tenth of a millisecond a thread costs to start:
    // a score of a hundred pages lists some 27,000.
    constexpr size_t objectsPerThread = 4096;
    constexpr lang::Limit<size_t> maxThreads { "maxIndexThreads", 8 };
    const auto allowed = checkThreads > 0 ? static_cast<size_t> (checkThreads) : static_cast<size_t> (std::thread::hardware_concurrency());
    const size_t threads = std::max<size_t> (1, std::min<size_t> ({ places.size() / objectsPerThread, maxThreads, allowed }));
    const size_t share = std::max<size_t> (1, (places.size() + threads - 1) / threads);

    std::vector<ListedRun> runs;
    for (size_t from = 0; from < places.size(); from += share)
        runs.push_back ({ from, std::min (places.size(), from + share) });

    std::vector<std::thread> helpers;
    try
    {
        for (size_t r = 1; r < runs.size(); ++r)
            helpers.emplace_back (&PdfDocument::checkListedRun, this, std::ref (runs[r]));
    }
    catch (const std::system_error&)
    {
        // a process at its limit of threads checks the rest on this one
    }
    if (! runs.empty())
        checkListedRun (runs.front());
    for (size_t r = helpers.size() + 1; r < runs.size(); ++r)
        checkListedRun (runs[r]);
    for (auto& helper : helpers)
        helper.join();

    return keepListedRuns (runs);
}

void PdfDocument::checkListedRun (ListedRun& run) const
{
    try
    {
        run.read.reserve (run.to - run.from);
        for (size_t k = run.from; k < run.to; ++k)
        {
            const auto at = static_cast<size_t> (places[k].at);
            const auto end = objectEnd (at);
            PdfObject object;
            bool cut = false;
            size_t extent = 0;
            const bool parsed = readObjectWithin (run.reading, at, end, places[k].num, object, cut, extent);
            if (cut && end < data.size())
                run.again.push_back (k);
            else if (parsed)
                run.read.push_back (std::move (object));
            else
                run.failed = true;
        }
    }
    catch (...)
    {
        run.error = std::current_exception();
    }
}

bool PdfDocument::keepListedRuns (std::vector<ListedRun>& runs)
{
    bool all = true;
    std::vector<PdfObject> readAgain;
    for (auto& run : runs)
    {
        if (run.error)
            std::rethrow_exception (run.error);
        bytesParsedBeside += run.reading.bytes;
        all = all && ! run.failed;
    }
    for (auto& run : runs)
        for (const auto k : run.again)
        {
            PdfObject object;
            size_t extent = 0;
            if (readObject (static_cast<size_t> (places[k].at), places[k].num, object, extent, true))
                readAgain.push_back (std::move (object));
            else
                all = false;
        }

    // In number order, as the places are.
    size_t again = 0;
    for (auto& run : runs)
        for (auto& object : run.read)
        {
            while (again < readAgain.size() && readAgain[again].ref.num < object.ref.num)
                objects.push_back (std::move (readAgain[again++]));
            objects.push_back (std::move (object));
        }
    while (again < readAgain.size())
        objects.push_back (std::move (readAgain[again++]));
    return all;
}

void PdfDocument::scanObjects()
{
    hasXref = false;
    objectStarts.clear();
    reading.lengths.clear();
    std::vector<std::int32_t> numbers; // of each header in objectStarts
    findObjectHeaders (numbers);
    placeLastHeaders (numbers);
    auto found = readScannedObjects (numbers);
    std::vector<std::int32_t>().swap (numbers);
    keepListedObjects (found);
    indexObjects();
}

// Every header the bytes hold, in file order: a number, a generation
// and "obj", as the format writes it.
void PdfDocument::findObjectHeaders (std::vector<std::int32_t>& numbers)
{
    const std::string_view bytes (data);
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
        objectStarts.push_back (static_cast<std::uint32_t> (i));
        numbers.push_back (number);
    }
}

// The last header of each number, for the Lengths that name objects
// read later; numbered in file order, so a stable sort keeps the last
// copy of a number last.
void PdfDocument::placeLastHeaders (const std::vector<std::int32_t>& numbers)
{
    places.clear();
    places.reserve (numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k)
        places.push_back ({ numbers[k], objectStarts[k] });
    const auto byNumber = [] (const Place& a, const Place& b) { return a.num < b.num; };
    if (! std::is_sorted (places.begin(), places.end(), byNumber))
        std::stable_sort (places.begin(), places.end(), byNumber);
    size_t unique = 0;
    for (size_t k = 0; k < places.size(); ++k)
    {
        if (unique > 0 && places[unique - 1].num == places[k].num)
            places[unique - 1] = places[k];
        else
            places[unique++] = places[k];
    }
    places.resize (unique);
    if (unique < numbers.size() / 2)
        places.shrink_to_fit();
}

// The objects, read in file order as the format's readers rebuild a
// table: an object's strings, comments and stream data are passed over
// by their syntax, so a header written inside them (a page quoting
// another's, a file embedded in a stream) is no object, and a later
// copy of a number replaces an earlier one. Object 0 is never an
// object: the table keeps it as the head of its free list.
std::deque<PdfObject> PdfDocument::readScannedObjects (const std::vector<std::int32_t>& numbers)
{
    std::deque<PdfObject> found;
    std::vector<std::int32_t> slot (places.size(), -1); // by place: the index in `found`
    size_t reach = 0;
    for (size_t k = 0; k < objectStarts.size(); ++k)
    {
        const size_t at = objectStarts[k];
        if (at < reach || numbers[k] == 0)
            continue;
        PdfObject object;
        size_t extent = 0;
        if (! readObject (at, numbers[k], object, extent, false))
            continue;
        // What follows the object up to the next one, "endobj" and any
        // comment after it, holds no header either.
        PdfParser after { data.data(), data.size(), extent };
        while (after.skipWhiteSpaceAndComments() && after.acceptKeyword ("endobj"))
        {
        }
        reach = after.pos;
        const auto rank = static_cast<size_t> (placeOf (numbers[k]) - places.data());
        if (slot[rank] >= 0)
        {
            found[static_cast<size_t> (slot[rank])] = std::move (object);
        }
        else
        {
            slot[rank] = static_cast<std::int32_t> (found.size());
            found.push_back (std::move (object));
        }
    }
    return found;
}

// An object the tables listed and the scan did not find stays.
void PdfDocument::keepListedObjects (std::deque<PdfObject>& found)
{
    const auto byObjectNumber = [] (const PdfObject& a, const PdfObject& b) { return a.ref.num < b.ref.num; };
    if (! std::is_sorted (found.begin(), found.end(), byObjectNumber))
        std::sort (found.begin(), found.end(), byObjectNumber);
    if (! objects.empty())
    {
        std::deque<PdfObject> merged;
        size_t a = 0, b = 0;
        while (a < found.size() || b < objects.size())
        {
            if (b == objects.size() || (a < found.size() && found[a].ref.num <= objects[b].ref.num))
            {
                if (b < objects.size() && found[a].ref.num == objects[b].ref.num)
                    ++b;
                merged.push_back (std::move (found[a++]));
            }
            else
            {
                merged.push_back (std::move (objects[b++]));
            }
        }
        found = std::move (merged);
    }
    objects = std::move (found);
}

void PdfDocument::indexObjects()
{
    // The table's objects come in number order already; the scan's are sorted.
    if (! std::is_sorted (objects.begin(), objects.end(), [] (const PdfObject& a, const PdfObject& b) { return a.ref.num < b.ref.num; }))
        std::sort (objects.begin(), objects.end(), [] (const PdfObject& a, const PdfObject& b) { return a.ref.num < b.ref.num; });
    denseIndex.clear();
    if (objects.empty())
        return;
    // Numbers are nearly always given from 1 up: then an array finds an
    // object at once, for four bytes a number; sparse numbers are searched.
    const auto highest = static_cast<std::uint64_t> (objects.back().ref.num);
    if (objects.front().ref.num < 0 || highest + 1 > 2 * objects.size() + 1024)
        return;
    denseIndex.assign (static_cast<size_t> (highest) + 1, -1);
    for (size_t i = 0; i < objects.size(); ++i)
        denseIndex[static_cast<size_t> (objects[i].ref.num)] = static_cast<std::int32_t> (i);
}

struct PdfDocument::PageWalk
{
    std::unordered_set<const PdfValue*> visited; // the tree nodes walked, by where their dictionaries live
    int entries = 0;                             // Kids entries visited, against limits::maxPageTreeNodes
};

juce::String PdfDocument::missingHeader()
{
    return "This PDF has no \"%PDF-\" header; it was read from its objects.";
}

juce::String PdfDocument::unreadablePage (int page)
{
    return "Page " + juce::String (page) + " of this PDF could not be read; it is left as it stands in the file.";
}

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

PdfDocument::NodeFacts PdfDocument::factsOf (PdfRef ref) const
{
    // As resolve follows references, at most limits::maxReferenceChain, but
    // reading each object's value only as far as the walk needs.
    NodeFacts facts;
    for (int step = 0; step < limits::maxReferenceChain; ++step)
    {
        const auto* object = getObject (ref.num);
        if (object == nullptr)
            return {};
        if (const auto held = object->held.load (std::memory_order_acquire); held != 0 && (held & sourceMark) == 0)
        {
            const auto& value = object->value();
            if (value.kind == PdfValue::Ref)
            {
                ref = value.ref;
                continue;
            }
            facts.object = object;
            facts.dictionary = value.kind == PdfValue::Dict;
            const auto* type = value.get ("Type");
            facts.inner = facts.dictionary && value.get ("Kids") != nullptr && ! (type != nullptr && type->isName ("Page"));
            return facts;
        }
        const auto from = static_cast<size_t> (object->offset);
        const auto end = object->valueBytes == PdfObject::toTheEnd ? data.size() : std::min (data.size(), from + object->valueBytes);
        PdfParser parser { data.data(), end, from };
        long long number = 0, generation = 0;
        PdfParser::Watched watched;
        watched.keys = { "Type", "Kids", {}, {} };
        PdfParser::Skipped value;
        if (! parser.readUnsigned (number) || ! parser.readUnsigned (generation) || ! parser.acceptKeyword ("obj")
            || parser.skipValue (value, &watched) != PdfParser::Fault::none)
            return {};
        if (value.kind == PdfValue::Ref)
        {
            ref = value.ref;
            continue;
        }
        facts.object = object;
        facts.dictionary = value.kind == PdfValue::Dict;
        const bool page = watched.found[0] && watched.values[0].kind == PdfValue::Name && nameIs (watched.values[0].text, "Page");
        facts.inner = facts.dictionary && watched.found[1] && ! page;
        return facts;
    }
    return {};
}

// A page given by reference is listed without its value being built;
// an inner node is read whole, for its Kids and its Resources.
const PdfValue* PdfDocument::nodeDictionary (const PdfValue& node, const PdfValue* inheritedResources)
{
    if (node.kind == PdfValue::Ref)
    {
        const auto facts = factsOf (node.ref);
        if (! facts.dictionary)
        {
            // A reference to nothing is null, a page no reader shows, and so
            // is one to an object that is no dictionary. But a header of
            // that number that the file holds and the table did not take
            // (one that does not read, or that a string of another object
            // holds) may be the page the tree means.
            // One page of thousands that does not read leaves the others to
            // be rounded. One of no object read keeps its place in the list
            // as a page of nothing, which a rewrite leaves as it stands in
            // the file; one whose number the table gives to an object that
            // is no dictionary (a string that holds the page's text) is no
            // page, as the format's readers read it. Either is noted.
            const auto* object = getObject (node.ref.num);
            if (const auto* place = placeOf (node.ref.num); place != nullptr && (object == nullptr || object->offset != place->at))
            {
                const bool unlisted = object == nullptr;
                if (unlisted)
                {
                    PdfPage page;
                    page.ref = node.ref;
                    page.resources.doc = this;
                    page.resources.page = page.dict;
                    page.resources.inherited = inheritedResources;
                    pages.push_back (page);
                }
                unreadablePages.push_back ({ static_cast<int> (pages.size()) + (unlisted ? 0 : 1), node.ref, place->at, unlisted });
            }
            return nullptr;
        }
        if (! facts.inner)
        {
            // A page is listed as often as the tree lists it, as other
            // readers count it.
            PdfPage page;
            page.ref = node.ref;
            page.dict.object = facts.object;
            page.resources.doc = this;
            page.resources.page = page.dict;
            page.resources.inherited = inheritedResources;
            pages.push_back (page);
            return nullptr;
        }
        return &facts.object->value();
    }
    return node.kind == PdfValue::Dict ? &node : nullptr;
}

// `depth` counts the levels below the root, each node of which is walked.
void PdfDocument::walkPageTree (const PdfValue& node, const PdfValue* inheritedResources, PageWalk& walk, int depth, PdfRef holder)
{
    const auto* dict = nodeDictionary (node, inheritedResources);
    if (dict == nullptr)
        return;

    const auto* kids = dict->get ("Kids");
    const auto* type = dict->get ("Type");
    const bool isPage = type != nullptr && type->isName ("Page");
    if (kids == nullptr || isPage)
    {
        // A page dictionary placed in Kids itself is a page too.
        PdfPage page;
        page.dict.placed = dict;
        page.resources.doc = this;
        page.resources.page = page.dict;
        page.resources.inherited = inheritedResources;
        page.direct = true;
        page.holder = holder;
        pages.push_back (page);
        return;
    }

    if (const auto* resources = resolveDict (dict->get ("Resources")))
        inheritedResources = resources;

    // A node is walked once, whether it is met again through a reference or
    // as a direct dictionary in a shared Kids array: that ends cycles, and
    // keeps a tree of shared arrays from growing exponentially.
    if (! walk.visited.insert (dict).second)
        return;
    const auto& list = resolve (*kids);
    if (list.kind != PdfValue::Array)
        return;
    const auto kidsHolder = holderOf (*kids, holderOf (node, holder));
    // Kids one level past the bound are left out, each still counted as an
    // entry visited; the walk goes on with the branches beside them.
    const auto tooDeep = lang::DepthGuard::refusal (depth, limits::maxPageTreeDepth, "page tree nested");
    for (const auto& kid : list.items)
    {
        if (++walk.entries > limits::maxPageTreeNodes)
        {
            if (walk.entries == limits::maxPageTreeNodes + 1) // said once, not again by each node the walk returns through
                leavePageTreeOut (limits::maxPageTreeNodes.errorText ("more than " + juce::String (limits::maxPageTreeNodes.value) + " entries of Kids arrays"));
            return;
        }
        if (tooDeep)
            leavePageTreeOut (*tooDeep);
        else
            walkPageTree (kid, inheritedResources, walk, depth + 1, kidsHolder);
    }
}

void PdfDocument::leavePageTreeOut (const juce::String& why)
{
    if (! pageTreeLeftOut.contains (why))
        pageTreeLeftOut.add (why);
}

const PdfValue* PageDictionary::get() const
{
    if (object != nullptr)
        return &object->value();
    return placed != nullptr ? placed : &PdfDocument::nullValue();
}

const PdfValue* PageResources::get() const
{
    if (doc == nullptr)
        return inherited;
    const auto* own = doc->resolveDict (page->get ("Resources"));
    return own != nullptr ? own : inherited;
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
        const auto* object = getObject (current->ref.num);
        if (object == nullptr)
            return nullValue();
        current = &object->value();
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
    if (! denseIndex.empty())
    {
        if (num < 0 || static_cast<size_t> (num) >= denseIndex.size() || denseIndex[static_cast<size_t> (num)] < 0)
            return nullptr;
        return &objects[static_cast<size_t> (denseIndex[static_cast<size_t> (num)])];
    }
    const auto found = std::lower_bound (objects.begin(), objects.end(), num, [] (const PdfObject& o, int n) { return o.ref.num < n; });
    return found != objects.end() && found->ref.num == num ? &*found : nullptr;
}

int PdfDocument::getObjectCount() const
{
    int count = 0;
    if (const auto* size = trailer.get ("Size"); size != nullptr && size->kind == PdfValue::Number)
        count = truncateToInt32 (size->number);
    if (! objects.empty() && objects.back().ref.num < std::numeric_limits<std::int32_t>::max())
        count = std::max (count, objects.back().ref.num + 1);
    return count;
}

std::string PdfDocument::decodedPastLimit()
{
    return limits::maxDecodedStreamBytes.errorText ("decoded data of more than " + std::to_string (limits::maxDecodedStreamBytes) + " bytes").toStdString();
}

lang::Outcome<std::string> PdfDocument::decodeStream (const PdfObject& obj, std::size_t maxBytes) const
{
    maxBytes = std::min (maxBytes, limits::maxDecodedStreamBytes.value);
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
        raw = std::string_view (data).substr (static_cast<size_t> (obj.streamStart), std::min (available, static_cast<size_t> (obj.streamLength)));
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
