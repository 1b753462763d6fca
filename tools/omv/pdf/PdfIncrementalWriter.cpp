#include "tools/omv/pdf/PdfIncrementalWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

namespace omv::pdf
{
PdfIncrementalWriter::PdfIncrementalWriter (const PdfDocument& document)
    : doc (&document), nextNumber (std::max (1, document.getObjectCount())), firstNew (nextNumber)
{
}

lang::Outcome<PdfRef> PdfIncrementalWriter::allocate()
{
    // A hostile trailer can claim a Size at the top of the range; counting
    // past it would wrap to negative object numbers.
    if (nextNumber == std::numeric_limits<std::int32_t>::max())
        return lang::Outcome<PdfRef>::failure ("object numbers exhausted");
    return PdfRef { nextNumber++, 0 };
}

namespace
{
    std::string objectHeader (PdfRef ref) { return std::to_string (ref.num) + " " + std::to_string (ref.gen) + " obj\n"; }
} // namespace

void PdfIncrementalWriter::store (PdfRef ref, std::string bytes)
{
    const auto size = bytes.size();
    if (ref.num < firstNew)
    {
        entries[ref.num] = Entry { ref, std::move (bytes), size };
        return;
    }
    added.push_back (Entry { ref, std::move (bytes), size });
    if (stream)
        handOn (added.back());
}

void PdfIncrementalWriter::handOn (Entry& entry)
{
    // The line end the document may lack goes with the first object, so
    // that a run that stores nothing hands on the document alone.
    if (! lineEndHanded && needsLineEnd())
        stream ("\n");
    lineEndHanded = true;
    stream (entry.bytes);
    std::string().swap (entry.bytes);
}

void PdfIncrementalWriter::setObject (PdfRef ref, const PdfValue& value)
{
    store (ref, objectHeader (ref) + value.serialize() + "\nendobj\n");
}

void PdfIncrementalWriter::setStream (PdfRef ref, PdfValue dict, std::string_view data)
{
    dict.set ("Length", PdfValue::makeNumber (static_cast<double> (data.size())));
    auto bytes = objectHeader (ref) + dict.serialize();
    bytes.reserve (bytes.size() + data.size() + 32);
    bytes += "\nstream\n";
    bytes += data;
    bytes += "\nendstream\nendobj\n";
    store (ref, std::move (bytes));
}

bool PdfIncrementalWriter::needsLineEnd() const
{
    const std::string_view old (doc->getData());
    return old.empty() || (old.back() != '\n' && old.back() != '\r');
}

void PdfIncrementalWriter::beginStreaming (std::function<void (std::string_view)> sink)
{
    stream = std::move (sink);
    stream (doc->getData());
    for (auto& entry : added)
        handOn (entry);
}

lang::Outcome<PdfRef> PdfIncrementalWriter::setPage (const PdfPage& page, PdfValue dict)
{
    if (! page.direct)
    {
        setObject (page.ref, dict);
        return page.ref;
    }
    if (! canStore (page))
        return lang::Outcome<PdfRef>::failure (noHolder);
    auto found = directPages.find (page.dict);
    if (found == directPages.end())
    {
        const auto allocated = allocate();
        if (! allocated.ok())
            return allocated;
        found = directPages.emplace (page.dict, allocated.get()).first;
    }
    setObject (found->second, dict);
    holders.insert (page.holder.num);
    return found->second;
}

bool PdfIncrementalWriter::canStore (const PdfPage& page) const
{
    if (! page.direct)
        return true;
    const auto* holder = doc->getObject (page.holder.num);
    return holder != nullptr && ! holder->hasStream;
}

namespace
{
    // Walks a value and its copy side by side, putting a reference in the
    // copy wherever the value holds a page dictionary that became an object.
    void referDirectPages (const PdfValue& original, PdfValue& copy, const std::unordered_map<const PdfValue*, PdfRef>& pages)
    {
        if (const auto found = pages.find (&original); found != pages.end())
        {
            copy = PdfValue::makeRef (found->second);
            return;
        }
        for (size_t i = 0; i < original.items.size(); ++i)
            referDirectPages (original.items[i], copy.items[i], pages);
        for (size_t i = 0; i < original.entries.size(); ++i)
            referDirectPages (original.entries[i].second, copy.entries[i].second, pages);
    }
} // namespace

std::map<std::int32_t, PdfIncrementalWriter::Entry> PdfIncrementalWriter::rewrittenHolders() const
{
    std::map<std::int32_t, Entry> rewritten;
    for (const auto num : holders)
    {
        const auto* holder = doc->getObject (num);
        auto copy = holder->value();
        referDirectPages (holder->value(), copy, directPages);
        auto bytes = objectHeader (holder->ref) + copy.serialize() + "\nendobj\n";
        const auto size = bytes.size();
        rewritten[num] = Entry { holder->ref, std::move (bytes), size };
    }
    return rewritten;
}

PdfIncrementalWriter::Layout PdfIncrementalWriter::layOut() const
{
    Layout layout;
    const std::string_view old (doc->getData());

    // An entry the caller stored under a holder's number wins over the copy.
    layout.holders = rewrittenHolders();
    std::map<std::int32_t, const Entry*> toWrite;
    for (const auto& [num, entry] : entries)
        toWrite[num] = &entry;
    for (const auto& [num, entry] : layout.holders)
        toWrite.emplace (num, &entry);

    struct Row
    {
        unsigned long long offset;
        int gen;
    };
    // Offsets in the file count from its header, past any bytes before it.
    const auto base = doc->getHeaderOffset();
    std::map<std::int32_t, Row> rows;
    const bool standalone = ! doc->getHasXref();
    if (standalone)
    {
        for (const auto& object : doc->getObjects())
            rows[object.ref.num] = { static_cast<unsigned long long> (object.offset - base), object.ref.gen };
        // A page that did not read is listed where its header stands, so
        // that a reader of the update finds it there as it found it before.
        for (const auto& page : doc->getUnreadablePages())
            if (page.unlisted)
                rows.emplace (page.ref.num, Row { static_cast<unsigned long long> (page.at - base), page.ref.gen });
    }

    // Every object's place is known before anything is written, so the
    // table is made first and the file can be handed on in order.
    size_t at = old.size() + (needsLineEnd() ? 1 : 0);
    for (const auto& entry : added)
    {
        rows[entry.ref.num] = { static_cast<unsigned long long> (at - base), entry.ref.gen };
        at += entry.size;
    }
    for (const auto& [num, entry] : toWrite)
    {
        rows[num] = { static_cast<unsigned long long> (at - base), entry->ref.gen };
        layout.objects.push_back (entry);
        at += entry->size;
    }

    const auto xrefOffset = at - base;
    auto& table = layout.table;
    table = "xref\n";
    if (standalone)
        rows[0] = { 0, 65535 };

    for (auto run = rows.begin(); run != rows.end();)
    {
        auto end = std::next (run);
        auto expected = static_cast<long long> (run->first) + 1;
        while (end != rows.end() && end->first == expected)
        {
            ++end;
            ++expected;
        }
        table += std::to_string (run->first) + " " + std::to_string (std::distance (run, end)) + "\n";
        for (auto row = run; row != end; ++row)
        {
            const bool freeHead = standalone && row->first == 0;
            char line[64];
            std::snprintf (line, sizeof (line), "%010llu %05d %c \n", freeHead ? 0ULL : row->second.offset, freeHead ? 65535 : row->second.gen, freeHead ? 'f' : 'n');
            table += line;
        }
        run = end;
    }

    auto trailer = doc->getTrailer().kind == PdfValue::Dict ? doc->getTrailer() : PdfValue::makeDict();
    trailer.remove ("Prev");
    trailer.remove ("XRefStm");
    trailer.set ("Size", PdfValue::makeNumber (nextNumber));
    if (! standalone)
        trailer.set ("Prev", PdfValue::makeNumber (static_cast<double> (doc->getStartXref())));

    table += "trailer\n";
    table += trailer.serialize();
    table += "\nstartxref\n";
    table += std::to_string (xrefOffset);
    table += "\n%%EOF\n";
    layout.size = at + table.size();
    return layout;
}

void PdfIncrementalWriter::emit (const Layout& layout, const std::function<void (std::string_view)>& sink) const
{
    if (! stream)
    {
        sink (doc->getData());
        if (needsLineEnd())
            sink ("\n");
        for (const auto& entry : added)
            sink (entry.bytes);
    }
    else if (! lineEndHanded && needsLineEnd())
        sink ("\n");
    for (const auto* entry : layout.objects)
        sink (entry->bytes);
    sink (layout.table);
}

void PdfIncrementalWriter::writeTo (const std::function<void (std::string_view)>& sink) const
{
    if (entries.empty() && added.empty())
    {
        if (! stream)
            sink (doc->getData());
    }
    else
        emit (layOut(), sink);
}

std::string PdfIncrementalWriter::write() const
{
    if (entries.empty() && added.empty())
        return doc->getData();
    // Reserved once, at the exact size: a larger file is never grown
    // through a copy of itself.
    const auto layout = layOut();
    std::string out;
    out.reserve (layout.size);
    emit (layout, [&out] (std::string_view piece) { out += piece; });
    return out;
}
} // namespace omv::pdf
