#pragma once

#include "tools/omv/pdf/PdfDocument.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace omv::pdf
{
/** Saves changes to a loaded PDF as an incremental update: the file's bytes
    stay as they were, and the new and replaced objects, their
    cross-reference section, a trailer and a startxref follow them. When the
    document's tables were incomplete the section lists every object, so the
    update stands alone. The same entries always give the same bytes. */
class PdfIncrementalWriter
{
public:
    /** One object to write; `data` is already encoded by the caller. */
    struct Entry
    {
        PdfRef ref;
        PdfValue value;
        bool isStream = false;
        std::string data;
    };

    /** `doc` must outlive the writer. */
    explicit PdfIncrementalWriter (const PdfDocument& doc);

    /** A new object number (generation 0); throws PdfError "object numbers
        exhausted" past the 32-bit range. */
    PdfRef allocate();

    /** Stores an object under ref.num, replacing any entry of that number. */
    void setObject (PdfRef ref, PdfValue value);

    /** Stores a stream under ref.num with /Length set to the data's size;
        Filter and DecodeParms are the caller's. */
    void setStream (PdfRef ref, PdfValue dict, std::string data);

    /** Stores a page's new dictionary under the page's reference. A page
        placed directly in a Kids array becomes an object of its own (one
        number per page dictionary, however often it is listed), and the
        object that held it is written again with a reference in its place,
        as other readers repair such trees. False, with nothing stored, when
        no object holds the page. */
    bool setPage (const PdfPage& page, PdfValue dict);

    /** Whether setPage can store the page: false only for a page placed
        directly in a Kids array that no object holds. */
    bool canStore (const PdfPage& page) const;

    /** The complete updated file; the input itself when nothing was set. */
    std::string write() const;

private:
    /** The holders of direct pages, each a copy with every direct page
        stored by setPage replaced by its reference. */
    std::map<std::int32_t, Entry> rewrittenHolders() const;

    const PdfDocument* doc;
    std::int32_t nextNumber;
    std::map<std::int32_t, Entry> entries;
    std::unordered_map<const PdfValue*, PdfRef> directPages; // a direct page's dictionary in the document, and its new number
    std::set<std::int32_t> holders;
};
} // namespace omv::pdf
