#pragma once

#include "engine/lang/Outcome.h"
#include "tools/omv/pdf/PdfLimits.h"
#include "tools/omv/pdf/PdfValue.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace omv::pdf
{
/** One indirect object. For a stream, value() is its dictionary and the data
    lie in the document's bytes at `streamStart`. */
struct PdfObject
{
    PdfRef ref;
    std::uint64_t offset = 0;
    bool hasStream = false;
    std::uint64_t streamStart = 0;
    std::int64_t streamLength = 0;

    /** The object's value. Every object is read and checked when the
        document loads, but only its place in the bytes is kept: the value
        is read again from there when first asked for, once (safe on several
        threads at once), and stays at the same address while the document
        lives. A long score's many link annotations, which a rounding never
        reads, so cost their place alone. */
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

    const std::string* source = nullptr; // the document's bytes
    std::uint64_t valueStart = 0; // where the value starts, past "num gen obj"
    std::uint64_t valueEnd = 0; // where the object's bytes end: no string or comment of it reads past
    Role role = Role::other;
    mutable std::atomic<PdfValue*> held { nullptr };
};

/** One page, in page-tree order. The pointers point into the document. */
struct PdfPage
{
    PdfRef ref;
    const PdfValue* dict = nullptr;
    /** The page's own Resources, else its nearest ancestor's; may be null. */
    const PdfValue* resources = nullptr;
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
        than PdfError pass to the caller. */
    static lang::Outcome<std::shared_ptr<PdfDocument>> load (std::string bytes);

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
    const PdfValue& getTrailer() const { return trailer; }
    long long getStartXref() const { return startxref; }
    bool getHasXref() const { return hasXref; }
    const std::unordered_map<std::int32_t, PdfObject>& getObjects() const { return objects; }
    const std::vector<PdfPage>& getPages() const { return pages; }

    /** The bytes that the load's reads of objects, trailers and
        cross-reference sections passed over, a read that covers bytes
        another already read counting them again: the measure of the load's
        work. Each object is read within its own bytes, from its header to
        the next object's (a string, hexadecimal string or comment left
        open ends there; one cut there is read again past it while the
        bytes read again stay within a quarter of the file's size), so this
        stays within a small multiple of the file's size however the file
        is broken. */
    std::uint64_t getBytesParsed() const { return bytesParsed; }

    /** The shared null value returned for anything that cannot be found. */
    static const PdfValue& nullValue();

private:
    PdfDocument() = default;

    void parse();
    /** Throws the refusal at the first of `places` that refers to an object
        read, else at the trailer. */
    [[noreturn]] void refuseAt (const char* message, std::initializer_list<const PdfValue*> places) const;
    bool readXrefSection (size_t offset, std::map<int, XrefEntry>& table, PdfValue& sectionTrailer);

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
    bool parseObjectAt (size_t offset, int expectedNum, PdfObject& out) const;
    /** parseObjectAt's read within the bytes before `end`; `cut` tells
        whether the read ran up to `end`, which may have cut it short. */
    bool parseObjectWithin (size_t offset, size_t end, int expectedNum, PdfObject& out, bool& cut) const;
    void scanObjects();
    long long resolveLength (const PdfValue& v) const;
    /** The offset of the first "endstream" at or after `from`, else npos. */
    size_t findEndstream (size_t from) const;
    void buildPages();
    struct PageWalk;
    void walkPageTree (const PdfValue& node, const PdfValue* inheritedResources, PageWalk& walk, int depth, PdfRef holder);
    /** The last indirect object that `v` leads to through references, else `holder`. */
    PdfRef holderOf (const PdfValue& v, PdfRef holder) const;

    std::string data;
    std::size_t headerOffset = 0;
    PdfValue trailer;
    long long startxref = 0;
    bool hasXref = true;
    std::unordered_map<std::int32_t, std::uint64_t> offsets;
    std::unordered_map<std::int32_t, PdfObject> objects;
    std::vector<PdfPage> pages;
    mutable std::vector<size_t> endstreams; // every "endstream" keyword, in file order
    mutable bool endstreamsScanned = false;
    mutable std::vector<size_t> trailerOffsets; // every "trailer" keyword, in file order
    mutable bool trailersScanned = false;
    // Where the objects of the table being read start, ascending: the
    // cross-reference table's offsets, or the headers a scan found.
    std::vector<size_t> objectStarts;
    // The Lengths read straight from an object's bytes, by its number, so
    // that many streams naming one object that does not parse read it once.
    mutable std::unordered_map<std::int32_t, long long> lengthsRead;
    mutable std::uint64_t bytesParsed = 0;
    // The bytes of objects read again past a header that cut them: no more
    // than a quarter of the file's size (64 KiB for a small one) over the
    // whole load.
    mutable std::uint64_t bytesReadAgain = 0;
};
} // namespace omv::pdf
