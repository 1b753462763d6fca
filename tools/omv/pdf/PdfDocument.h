#pragma once

#include "lang/Outcome.h"
#include "tools/omv/pdf/PdfLimits.h"
#include "tools/omv/pdf/PdfParser.h"
#include "tools/omv/pdf/PdfValue.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace omv::pdf
{
/** One indirect object. For a stream, value() is its dictionary and the data
    lie in the document's bytes at `streamStart`. Places are 32-bit, which a
    document within limits::maxDocumentBytes keeps: a file of millions of
    small objects holds each in 40 bytes. */
struct PdfObject
{
    PdfRef ref;
    std::uint64_t offset = 0;
    /** Where the stream's data start in the document's bytes, and their
        count; 0 for an object without a stream. */
    std::uint32_t streamStart = 0;
    std::uint32_t streamLength = 0;
    bool hasStream = false;

    /** The object's value. Every object is checked when the document loads,
        without building its value; only its place in the bytes is kept, and
        the value is read from there when first asked for, once (safe on
        several threads at once), and stays at the same address while the
        document lives. A long score's many link annotations, which a
        rounding never reads, so cost their place alone. */
    const PdfValue& value() const;

    PdfObject() = default;
    PdfObject (PdfObject&&) noexcept;
    PdfObject& operator= (PdfObject&&) noexcept;
    PdfObject (const PdfObject&) = delete;
    PdfObject& operator= (const PdfObject&) = delete;
    ~PdfObject();

    /** What the load asks of every object's value, noted while it is read. */
    enum class Role : std::uint8_t
    {
        other,
        catalog, // a dictionary of /Type /Catalog
        xrefEncrypted, // /Type /XRef with an /Encrypt entry
        objectStream // /Type /ObjStm
    };

private:
    friend class PdfDocument;

    /** valueBytes of an object whose bytes run to the end of the document's. */
    static constexpr std::uint32_t toTheEnd = 0xffffffffu;

    Role role = Role::other;
    std::uint32_t valueBytes = toTheEnd; // where the object's bytes end, from `offset`: no string or comment of it reads past
    // The value once read (a PdfValue*); before that the document's bytes (a
    // const std::string*) with the lowest bit set; 0 for neither.
    mutable std::atomic<std::uintptr_t> held { 0 };
};

/** One page, in page-tree order. The pointers point into the document. */
class PdfDocument;

/** A page's dictionary, read as a `const PdfValue*` (never null). The load
    finds a page by what the tree asks of it (its Type and Kids) without
    building its value; that is read on first use, as every object's is, so
    a file of a million pages costs their places until its pages are used. */
class PageDictionary
{
public:
    const PdfValue* get() const;
    operator const PdfValue*() const { return get(); }
    const PdfValue* operator->() const { return get(); }
    const PdfValue& operator* () const { return *get(); }

private:
    friend class PdfDocument;
    const PdfObject* object = nullptr; // whose value is the dictionary; null for a direct page
    const PdfValue* placed = nullptr; // a direct page's dictionary
};

/** A page's own Resources, else its nearest ancestor's, read as a
    `const PdfValue*` (may be null), when first asked for. */
class PageResources
{
public:
    const PdfValue* get() const;
    operator const PdfValue*() const { return get(); }
    const PdfValue* operator->() const { return get(); }

private:
    friend class PdfDocument;
    const PdfDocument* doc = nullptr;
    PageDictionary page;
    const PdfValue* inherited = nullptr; // the nearest ancestor's
};

/** One page, in page-tree order. What it reads points into the document. */
struct PdfPage
{
    PdfRef ref;
    PageDictionary dict;
    PageResources resources;
    /** A page dictionary placed directly in a Kids array (not valid, but
        seen) has no reference: `ref` is (0, 0) and `holder` is the indirect
        object whose value holds the dictionary ((0, 0) when none does). */
    bool direct = false;
    PdfRef holder;
};

/** One whole PDF file in memory: classic cross-reference tables and their
    chain of updates, with a fallback that scans for object headers. Offsets
    written in the file count from its "%PDF-" header, wherever that stands
    in the first kilobyte; the offsets the reader hands out count from the
    first byte of `getData()`. Refuses what cannot be rewritten safely
    (encryption, cross-reference streams, object streams) with a fixed
    sentence. Immutable after load but for the objects' values, each read
    once on first use: every const operation may run on several threads at
    once. */
class PdfDocument
{
public:
    /** One row of a cross-reference table while it is read. */
    struct XrefEntry
    {
        std::uint64_t offset = 0;
        std::int32_t gen = 0;
        bool inUse = false;
    };

    /** Parses the bytes; a refusal is one diagnostic whose message is its
        fixed sentence, with the byte and the object ("object 12 0",
        "trailer") it was met at where the reader knows them. Errors other
        than PdfError pass to the caller. A long table's objects are checked
        on up to `checkThreads` threads in all (below 1: as many as the
        machine has, at most 8), the document the same on any count. */
    static lang::Outcome<std::shared_ptr<PdfDocument>> load (std::string bytes, int checkThreads = 0);

    /** A page the page tree names whose object stands in the file but
        cannot be read. When no object of its number was read it keeps its
        place in getPages() as a page of no dictionary, which a rounding
        leaves alone, so that the other pages of the score are rounded and
        keep their numbers; when the number is an object's that is no
        dictionary, it is no page, as the format's readers read it. */
    struct UnreadablePage
    {
        int page = 0; // from 1, as the tree lists it
        PdfRef ref;
        std::uint64_t at = 0; // where its header stands, from the first byte of getData()
        bool unlisted = false; // no object of its number was read: it is in getPages()
    };

    /** The note for such a page, counted from 1: "Page 12 of this PDF could
        not be read; it is left as it stands in the file." */
    static juce::String unreadablePage (int page);

    /** The number to give the next new object: the larger of the trailer's
        Size and one more than the highest object number read. */
    int getObjectCount() const;

    /** The object of that number, or null. Generations are not compared. */
    const PdfObject* getObject (int num) const;

    /** The value a reference stands for, through at most
        limits::maxReferenceChain references; the shared null for anything
        missing, a longer chain or a cycle. */
    const PdfValue& resolve (const PdfValue& v) const;

    /** The dictionary that `v` is or refers to, else null. */
    const PdfValue* resolveDict (const PdfValue* v) const;

    /** The stream object that the reference `v` names, else null. */
    const PdfObject* resolveStream (const PdfValue& v) const;

    /** The decoded stream bytes, or one diagnostic naming the object, at its
        offset (at the stream's data for data that do not decode), with the
        reason as its message: "not a stream", "Flate predictors are not
        supported", "corrupt Flate data", "unsupported filter /Name", or
        decodedPastLimit() for data that decode to more than `maxBytes` at
        limits::maxDecodedStreamBytes or above. Below that bound the reason
        is decodedPastBound, for the caller to name its own limit. */
    lang::Outcome<std::string> decodeStream (const PdfObject& obj, std::size_t maxBytes = limits::maxDecodedStreamBytes) const;

    /** decodeStream's reason for data that decode past the reader's own
        bound: "decoded data of more than 268435456 bytes, limit
        maxDecodedStreamBytes". */
    static std::string decodedPastLimit();

    /** decodeStream's reason for data past a bound its caller set. */
    static constexpr const char* decodedPastBound = "decoded past the caller's bound";

    const std::string& getData() const { return data; }
    /** Where "%PDF-" starts: the byte the file's own offsets count from. */
    std::size_t getHeaderOffset() const { return headerOffset; }
    /** False for a file without a "%PDF-" header in its first kilobyte, read
        from its objects as other readers read it (its offsets from its first
        byte, its table rebuilt where they do not match). */
    bool getHasHeader() const { return hasHeader; }
    /** The note for such a file. */
    static juce::String missingHeader();
    const PdfValue& getTrailer() const { return trailer; }
    long long getStartXref() const { return startxref; }
    bool getHasXref() const { return hasXref; }
    /** Every object read, in ascending number order. Object 0 is never one:
        the cross-reference table keeps it as the head of its free list. */
    const std::deque<PdfObject>& getObjects() const { return objects; }
    const std::vector<PdfPage>& getPages() const { return pages; }
    /** The pages of getPages() that could not be read, in page order. */
    const std::vector<UnreadablePage>& getUnreadablePages() const { return unreadablePages; }
    /** Why the walk of the page tree left parts of it out, each reason once,
        naming its limit: Kids nested past limits::maxPageTreeDepth ("page
        tree nested deeper than 64 levels (limit maxPageTreeDepth)"), or
        entries past limits::maxPageTreeNodes, where the walk stops; empty
        when the whole tree was walked. getPages() holds the pages found. */
    const juce::StringArray& getPageTreeLeftOut() const { return pageTreeLeftOut; }

    /** The bytes that the load's reads of objects, trailers and
        cross-reference sections passed over, a read that covers bytes
        another already read counting them again: the measure of the load's
        work. Each object is read first within its own bytes, from its
        header to the next header found; one that runs into that header is
        read again past it, as a string or stream of the object may hold the
        text of a header, while the reads again that find no end (an object
        left open) stay within half the file's size in all. So this stays
        within a small multiple of the file's size however the file is
        broken. */
    std::uint64_t getBytesParsed() const { return reading.bytes + bytesParsedBeside; }

    /** The shared null value returned for anything that cannot be found. */
    static const PdfValue& nullValue();

private:
    PdfDocument() = default;

    void parse();
    /** Throws the refusal at the first of `candidates` that refers to an
        object read, else at the trailer. */
    [[noreturn]] void refuseAt (const char* message, std::initializer_list<const PdfValue*> candidates) const;
    /** One row of the table being read, by object number. */
    struct XrefRow
    {
        std::int32_t num = 0;
        XrefEntry entry;
    };
    /** Appends the section's rows to `rows`, in the order written. */
    bool readXrefSection (size_t offset, std::vector<XrefRow>& rows, PdfValue& sectionTrailer);
    /** Appends the rows of a section's subsections, read from `parser` within `bytes`; false on a broken row. */
    static bool readXrefRows (std::string_view bytes, PdfParser& parser, std::vector<XrefRow>& rows);
    /** The trailer dictionary after a section's "trailer" keyword at `at`. */
    bool readSectionTrailer (size_t at, PdfValue& sectionTrailer);
    void readHeader();
    bool readXrefChain (std::vector<XrefRow>& rows, bool& encrypted);
    void placeListedObjects (std::vector<XrefRow>& rows);
    void findMissingRoot();

    /** Every "trailer" of the file read in one pass: the last dictionary
        among them, and whether any of them names an Encrypt dictionary. */
    struct TrailerScan
    {
        PdfValue last;
        bool found = false;
        bool encrypted = false;
    };
    TrailerScan scanTrailers() const;
    /** Every "trailer" keyword of the file, in file order; found once. */
    const std::vector<size_t>& trailerKeywords() const;
    /** Where the object whose header is at `offset` ends: the next object's
        start, else the end of the file. */
    size_t objectEnd (size_t offset) const;
    /** Reads the object whose header is at `offset` (its number checked when
        `expectedNum` is 0 or more) within its own bytes, and past the next
        header when it runs into it and the budget of reads again allows;
        `extent` is where its value, or its stream's "endstream", ends.
        `chargeAll` charges a read past the next header to the budget even
        when it finds the object's end. */
    bool readObject (size_t offset, int expectedNum, PdfObject& out, size_t& extent, bool chargeAll) const;

    /** What one thread's reads of objects keep: the bytes they passed over
        and the Lengths they read straight from the bytes. */
    struct Reading
    {
        std::uint64_t bytes = 0;
        std::unordered_map<std::int32_t, long long> lengths;
    };
    /** One read of the object within the bytes before `end`; `cut` tells
        whether it ran up to `end`, which may have cut it short. Safe on
        several threads at once, each with a Reading of its own. */
    bool readObjectWithin (Reading& reading, size_t offset, size_t end, int expectedNum, PdfObject& out, bool& cut, size_t& extent) const;
    /** Places the object's stream, whose keyword ends at `afterKeyword`; false where no "endstream" ends it. */
    bool placeStream (Reading& reading, size_t afterKeyword, const PdfParser::Skipped* length, PdfObject& out, size_t& extent) const;
    /** The objects the table lists, checked on a few threads when there
        are many; false when one of them does not read. */
    bool readListedObjects();
    struct ListedRun;
    /** Reads a run's objects into it; safe on several threads at once, each with a run of its own. */
    void checkListedRun (ListedRun& run) const;
    /** The runs' objects, with those cut short read again, into objects in number order; false when one does not read. */
    bool keepListedRuns (std::vector<ListedRun>& runs);
    void scanObjects();
    /** Where every header the bytes hold stands, into objectStarts, and its number. */
    void findObjectHeaders (std::vector<std::int32_t>& numbers);
    /** The last header of each number, into places. */
    void placeLastHeaders (const std::vector<std::int32_t>& numbers);
    /** The objects at the headers found, the last copy of each number, in file order. */
    std::deque<PdfObject> readScannedObjects (const std::vector<std::int32_t>& numbers);
    /** The objects found joined by those read before that the scan missed, into objects. */
    void keepListedObjects (std::deque<PdfObject>& found);
    long long resolveLength (Reading& reading, const PdfParser::Skipped& v) const;
    /** The offset of the first "endstream" at or after `from`, else npos. */
    size_t findEndstream (size_t from) const;
    void buildPages();
    struct PageWalk;
    void walkPageTree (const PdfValue& node, const PdfValue* inheritedResources, PageWalk& walk, int depth, PdfRef holder);
    /** Keeps why the walk left part of the tree out, once for each reason. */
    void leavePageTreeOut (const juce::String& why);
    /** The dictionary of a tree node to walk on: none for a node that is
        no dictionary, or a reference to a page, which it lists. */
    const PdfValue* nodeDictionary (const PdfValue& node, const PdfValue* inheritedResources);
    /** What the page walk asks of a node given as a reference: the object
        that its references lead to and whether that holds a dictionary, an
        inner node of the tree (Kids, and a Type other than Page) or a page. */
    struct NodeFacts
    {
        const PdfObject* object = nullptr;
        bool dictionary = false;
        bool inner = false;
    };
    NodeFacts factsOf (PdfRef ref) const;
    /** The last indirect object that `v` leads to through references, else `holder`. */
    PdfRef holderOf (const PdfValue& v, PdfRef holder) const;
    /** Sorts `objects` by number and indexes them for getObject. */
    void indexObjects();

    /** An object's number and where its header stands. */
    struct Place
    {
        std::int32_t num = 0;
        std::uint32_t at = 0; // within limits::maxDocumentBytes
    };
    /** The header of that number the table lists, or the scan found last. */
    const Place* placeOf (std::int32_t num) const;

    std::string data;
    std::size_t headerOffset = 0;
    bool hasHeader = true;
    PdfValue trailer;
    long long startxref = 0;
    bool hasXref = true;
    int checkThreads = 0; // load's: at most this many threads check a long table's objects
    // By number; a deque, so that a table of millions of small objects grows
    // without a copy of itself.
    std::deque<PdfObject> objects;
    std::vector<std::int32_t> denseIndex; // number to index in `objects` (-1: none), when the numbers are dense enough
    std::vector<PdfPage> pages;
    std::vector<UnreadablePage> unreadablePages;
    juce::StringArray pageTreeLeftOut;
    mutable std::vector<size_t> endstreams; // every "endstream" keyword, in file order
    mutable std::once_flag endstreamsScanned;
    mutable std::vector<size_t> trailerOffsets; // every "trailer" keyword, in file order
    mutable bool trailersScanned = false;
    // While loading: where the objects of the table being read start,
    // ascending (the cross-reference table's offsets, or every header a scan
    // found), and the header of each number, by number.
    std::vector<std::uint32_t> objectStarts;
    std::vector<Place> places;
    // The reads of the calling thread; a Length read straight from an
    // object's bytes is kept by its number, so that many streams naming one
    // object that does not parse read it once.
    mutable Reading reading;
    // The bytes passed over by the threads that checked listed objects.
    std::uint64_t bytesParsedBeside = 0;
    // What reads past a header may still spend on objects whose end they do
    // not find: half the file's size (and 64 KiB) over the whole load.
    mutable std::uint64_t readAgainLeft = 0;
};
} // namespace omv::pdf
