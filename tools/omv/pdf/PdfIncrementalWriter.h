#pragma once

#include "tools/omv/pdf/PdfDocument.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace omv::pdf
{
/** Saves changes to a loaded PDF as an incremental update: the file's bytes
    stay as they were, and the new and replaced objects, their
    cross-reference section, a trailer and a startxref follow them. When the
    document's tables were incomplete the section lists every object (a page
    that did not read, where its header stands), so the update stands
    alone. The same entries, stored in the same order, always give the same
    bytes.

    The new objects (numbers from the document's object count on, as
    allocate gives them) come first, in the order they were stored, then
    the replaced ones in number order: so a writer that streams hands each
    new object on as it is stored and keeps only its place, and a long
    update's content is never held whole. A new number stored again is
    written again after the first, and the table names the last. */
class PdfIncrementalWriter
{
public:
    /** `doc` must outlive the writer. */
    explicit PdfIncrementalWriter (const PdfDocument& doc);

    /** A new object number (generation 0); a failure "object numbers
        exhausted" past the 32-bit range, which a hostile trailer's Size can
        reach. */
    lang::Outcome<PdfRef> allocate();

    /** Stores an object under ref.num, replacing any entry of that number.
        It is written out at once: the writer keeps its bytes, not the value. */
    void setObject (PdfRef ref, const PdfValue& value);

    /** Stores a stream under ref.num with /Length set to the data's size;
        Filter and DecodeParms are the caller's. Its data are already encoded
        and are kept only as part of the object's bytes. */
    void setStream (PdfRef ref, PdfValue dict, std::string_view data);

    /** Stores a page's new dictionary under the page's reference. A page
        placed directly in a Kids array becomes an object of its own (one
        number per page dictionary, however often it is listed), and the
        object that held it is written again with a reference in its place,
        as other readers repair such trees. Answers the reference the page
        is stored under; a failure, with nothing stored, when no object holds
        the page (noHolder) or no object number is left for it. */
    lang::Outcome<PdfRef> setPage (const PdfPage& page, PdfValue dict);

    /** Whether setPage can store the page: false only for a page placed
        directly in a Kids array that no object holds. */
    bool canStore (const PdfPage& page) const;

    /** setPage's reason for a page that canStore refuses. */
    static constexpr const char* noHolder = "page dictionary held by no object";

    /** The complete updated file; the input itself when nothing was set.
        Not once streaming has begun. */
    std::string write() const;

    /** The same bytes handed to `sink` piece by piece, in order (the
        document's own bytes first), without the whole file in memory. Once
        streaming has begun, `sink` is the one it began with and gets what
        was not handed on yet. */
    void writeTo (const std::function<void (std::string_view)>& sink) const;

    /** Hands the document's own bytes to `sink` now, and each new object
        as it is stored; writeTo (sink) then ends the file. The same bytes
        as without streaming. */
    void beginStreaming (std::function<void (std::string_view)> sink);

private:
    /** One object as written: from its "num gen obj" line through "endobj"
        and its line end. */
    struct Entry
    {
        PdfRef ref;
        std::string bytes;
        size_t size = 0; // of the bytes, kept once they are handed on
    };

    /** Stores an object's bytes where its number belongs. */
    void store (PdfRef ref, std::string bytes);
    /** Hands a new object to the stream and lets go of its bytes. */
    void handOn (Entry& entry);

    /** The holders of direct pages, each a copy with every direct page
        stored by setPage replaced by its reference. */
    std::map<std::int32_t, Entry> rewrittenHolders() const;

    /** What follows the document's bytes: a line end when they lack one,
        the new objects in the order stored, the replaced ones in number
        order, then the table and trailer. */
    struct Layout
    {
        std::map<std::int32_t, Entry> holders;
        std::vector<const Entry*> objects; // the replaced ones
        std::string table;
        size_t size = 0; // of the whole file
    };
    Layout layOut() const;
    bool needsLineEnd() const;
    /** Hands the document's bytes, its line end and the new objects (those
        not handed on already), then what `layout` says follows, to `sink`. */
    void emit (const Layout& layout, const std::function<void (std::string_view)>& sink) const;

    const PdfDocument* doc;
    std::int32_t nextNumber;
    std::int32_t firstNew; // the first number allocate gives
    std::vector<Entry> added; // the new objects, in the order stored
    std::map<std::int32_t, Entry> entries; // the replaced objects
    std::function<void (std::string_view)> stream; // set: streaming has begun
    bool lineEndHanded = false; // with the first object handed on
    std::unordered_map<const PdfValue*, PdfRef> directPages; // a direct page's dictionary in the document, and its new number
    std::set<std::int32_t> holders;
};
} // namespace omv::pdf
