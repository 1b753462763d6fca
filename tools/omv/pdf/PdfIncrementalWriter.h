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
    alone. The same entries always give the same bytes. */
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

    /** The complete updated file; the input itself when nothing was set. */
    std::string write() const;

    /** The same bytes handed to `sink` piece by piece, in order (the
        document's own bytes first), without the whole file in memory. */
    void writeTo (const std::function<void (std::string_view)>& sink) const;

private:
    /** One object as written: from its "num gen obj" line through "endobj"
        and its line end. */
    struct Entry
    {
        PdfRef ref;
        std::string bytes;
    };

    /** The holders of direct pages, each a copy with every direct page
        stored by setPage replaced by its reference. */
    std::map<std::int32_t, Entry> rewrittenHolders() const;

    /** What follows the document's bytes: a line end when they lack one,
        the objects in number order, then the table and trailer. */
    struct Layout
    {
        std::map<std::int32_t, Entry> holders;
        std::vector<const Entry*> objects;
        bool lineEnd = false;
        std::string table;
        size_t size = 0; // of the whole file
    };
    Layout layOut() const;
    /** Hands the document's bytes, then what `layout` says follows them, to `sink`. */
    void emit (const Layout& layout, const std::function<void (std::string_view)>& sink) const;

    const PdfDocument* doc;
    std::int32_t nextNumber;
    std::map<std::int32_t, Entry> entries;
    std::unordered_map<const PdfValue*, PdfRef> directPages; // a direct page's dictionary in the document, and its new number
    std::set<std::int32_t> holders;
};
} // namespace omv::pdf
