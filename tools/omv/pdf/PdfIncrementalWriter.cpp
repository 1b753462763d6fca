#include "tools/omv/pdf/PdfIncrementalWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

namespace omv::pdf
{
PdfIncrementalWriter::PdfIncrementalWriter (const PdfDocument& document)
    : doc (&document), nextNumber (std::max (1, document.getObjectCount()))
{
}

PdfRef PdfIncrementalWriter::allocate()
{
    // A hostile trailer can claim a Size at the top of the range; counting
    // past it would wrap to negative object numbers.
    if (nextNumber == std::numeric_limits<std::int32_t>::max())
        throw PdfError ("object numbers exhausted");
    return { nextNumber++, 0 };
}

void PdfIncrementalWriter::setObject (PdfRef ref, PdfValue value)
{
    entries[ref.num] = Entry { ref, std::move (value), false, {} };
}

void PdfIncrementalWriter::setStream (PdfRef ref, PdfValue dict, std::string data)
{
    dict.set ("Length", PdfValue::makeNumber (static_cast<double> (data.size())));
    entries[ref.num] = Entry { ref, std::move (dict), true, std::move (data) };
}

bool PdfIncrementalWriter::setPage (const PdfPage& page, PdfValue dict)
{
    if (! page.direct)
    {
        setObject (page.ref, std::move (dict));
        return true;
    }
    if (! canStore (page))
        return false;
    auto [slot, added] = directPages.try_emplace (page.dict);
    if (added)
        slot->second = allocate();
    setObject (slot->second, std::move (dict));
    holders.insert (page.holder.num);
    return true;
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
        auto copy = holder->value;
        referDirectPages (holder->value, copy, directPages);
        rewritten[num] = Entry { holder->ref, std::move (copy), false, {} };
    }
    return rewritten;
}

std::string PdfIncrementalWriter::write() const
{
    const auto& old = doc->getData();
    if (entries.empty())
        return old;

    // An entry the caller stored under a holder's number wins over the copy.
    const auto holderEntries = rewrittenHolders();
    std::map<std::int32_t, const Entry*> toWrite;
    for (const auto& [num, entry] : entries)
        toWrite[num] = &entry;
    for (const auto& [num, entry] : holderEntries)
        toWrite.emplace (num, &entry);

    std::string out;
    size_t capacity = old.size() + 1024;
    for (const auto& [num, entry] : toWrite)
        capacity += 256 + entry->data.size();
    out.reserve (capacity);

    out.append (old);
    if (out.empty() || (out.back() != '\n' && out.back() != '\r'))
        out += '\n';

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
        for (const auto& [num, object] : doc->getObjects())
            rows[num] = { static_cast<unsigned long long> (object.offset - base), object.ref.gen };

    for (const auto& [num, entry] : toWrite)
    {
        rows[num] = { static_cast<unsigned long long> (out.size() - base), entry->ref.gen };
        out += std::to_string (entry->ref.num) + " " + std::to_string (entry->ref.gen) + " obj\n";
        out += entry->value.serialize();
        if (entry->isStream)
        {
            out += "\nstream\n";
            out += entry->data;
            out += "\nendstream";
        }
        out += "\nendobj\n";
    }

    const auto xrefOffset = out.size() - base;
    out += "xref\n";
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
        out += std::to_string (run->first) + " " + std::to_string (std::distance (run, end)) + "\n";
        for (auto row = run; row != end; ++row)
        {
            const bool freeHead = standalone && row->first == 0;
            char line[64];
            std::snprintf (line, sizeof (line), "%010llu %05d %c \n", freeHead ? 0ULL : row->second.offset, freeHead ? 65535 : row->second.gen, freeHead ? 'f' : 'n');
            out += line;
        }
        run = end;
    }

    auto trailer = doc->getTrailer().kind == PdfValue::Dict ? doc->getTrailer() : PdfValue::makeDict();
    trailer.remove ("Prev");
    trailer.remove ("XRefStm");
    trailer.set ("Size", PdfValue::makeNumber (nextNumber));
    if (! standalone)
        trailer.set ("Prev", PdfValue::makeNumber (static_cast<double> (doc->getStartXref())));

    out += "trailer\n";
    out += trailer.serialize();
    out += "\nstartxref\n";
    out += std::to_string (xrefOffset);
    out += "\n%%EOF\n";
    return out;
}
} // namespace omv::pdf
