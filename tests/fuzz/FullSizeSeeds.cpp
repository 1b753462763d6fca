/*
 * Turns small seeds into one input close to a wanted size. fullSizeSeed has judge sort each
 * non-empty seed into a Form with a weight, orders the candidates, and takes the first that grow
 * can enlarge within the limit. Each grower copies the part of its format that may repeat and then
 * corrects the lengths or offsets that describe it, so the result still parses deep into a reader.
 * A grower may give up or overshoot; grow turns both into no result and the next candidate is
 * tried. Candidates point at the caller's seeds, which must stay in place meanwhile.
 */
#include "tests/fuzz/FullSizeSeeds.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace qvfuzz
{
namespace
{
using Bytes = juce::MemoryBlock;

const char* charsOf (const Bytes& b) { return static_cast<const char*> (b.getData()); }

// The length is compared first, so memcmp never reads past a seed shorter than the prefix.
bool startsWith (const Bytes& b, const char* prefix)
{
    const auto n = std::strlen (prefix);
    return b.getSize() >= n && std::memcmp (b.getData(), prefix, n) == 0;
}

Bytes bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

// The first character that is not a blank, or 0.
char firstNonBlank (const Bytes& b)
{
    // The cast through uint8 keeps bytes from 0x80 up from being sign-extended into a bogus wide
    // character.
    for (size_t i = 0; i < b.getSize(); ++i)
        if (! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (juce::uint8) charsOf (b)[i]))
            return charsOf (b)[i];
    // A seed whose first non-blank byte is zero gives the same answer; callers only compare with
    // an opening bracket, so the two need no telling apart.
    return 0;
}

// The seed repeated whole, as often as it fits (at least once, cut to fit).
Bytes repeated (const Bytes& seed, size_t bytes, const char* between = "")
{
    // With a 3-byte seed, a 1-byte separator and room for 10, this writes 3 + 1 + 3 = 7 bytes and
    // stops, since another separator and copy would reach 11.
    Bytes out;
    const auto gap = std::strlen (between);
    if (seed.getSize() == 0)
        return out;
    // copyFrom clips to the block's present size instead of growing it, so the block gets its full
    // size here and is trimmed to what was used at the end.
    out.ensureSize (bytes);
    size_t used = 0;
    do
    {
        // Only the first copy can be cut: later ones are made after the check below has found room
        // for a whole seed.
        const auto take = std::min (seed.getSize(), bytes - used);
        out.copyFrom (seed.getData(), (int) used, take);
        used += take;
        // Separator and next copy are weighed together, so the result never ends in a dangling
        // separator.
        if (used + gap + seed.getSize() > bytes)
            break;
        out.copyFrom (between, (int) used, gap);
        used += gap;
    } while (used < bytes);
    out.setSize (used);
    return out;
}

//==============================================================================
// JSON: the elements of the longest array, repeated.
juce::Array<juce::var>* longestArray (juce::var& value)
{
    // Points into the caller's value, not at a copy, so that growing the array changes that value;
    // stays null when there is no array at all.
    juce::Array<juce::var>* best = nullptr;
    const std::function<void (juce::var&)> visit = [&] (juce::var& v)
    {
        if (auto* array = v.getArray())
        {
            // The strict comparison keeps the first array met among equals, an outer one before
            // those inside it.
            if (best == nullptr || array->size() > best->size())
                best = array;
            for (auto& element : *array)
                visit (element);
        }
        else if (auto* object = v.getDynamicObject())
        {
            auto& properties = object->getProperties();
            for (int i = 0; i < properties.size(); ++i)
                visit (*properties.getVarPointerAt (i));
        }
    };
    visit (value);
    return best;
}

std::optional<juce::var> jsonOf (const Bytes& seed)
{
    // A cheap screen before the parser: a bare number or quoted string is left to be judged as
    // text.
    const auto first = firstNonBlank (seed);
    if (first != '{' && first != '[')
        return std::nullopt;
    juce::var value;
    if (juce::JSON::parse (juce::String::fromUTF8 (charsOf (seed), (int) seed.getSize()), value).failed())
        return std::nullopt;
    return value;
}

// One line, so that elements are parted by just ", " with no indentation; the cost sum in
// grownJson depends on that.
juce::String jsonText (const juce::var& value) { return juce::JSON::toString (value, true, 15); }

// Needs a value with a non-empty array somewhere, which judge checks before it chooses Form::json;
// otherwise the pointer below would be null or the modulo would divide by zero.
Bytes grownJson (juce::var value, size_t bytes)
{
    // Copies of a var share their arrays and objects, so without the deep clone the candidate's
    // own JSON would grow too. The array has to be looked up after this, in the clone.
    value = value.clone();
    auto* array = longestArray (value);
    // A copy of the list, because the array itself grows, and may move its storage, while its
    // first elements are being repeated.
    const auto original = *array;
    // Each element added costs its text and the ", " before it.
    std::vector<size_t> costs;
    for (const auto& element : original)
        costs.push_back (jsonText (element).getNumBytesAsUTF8() + 2);
    auto size = jsonText (value).getNumBytesAsUTF8();
    // The size is summed, not measured by writing the whole text each time. Elements of 10 and 18
    // bytes make a 32-byte array and cost 12 and 20; with room for 70 the size goes to 44, then
    // 64, and stops because 76 is too much. It stops at the first element that does not fit, even
    // if a shorter one follows.
    for (int i = 0; size + costs[(size_t) i] <= bytes; i = (i + 1) % original.size())
    {
        array->add (original[i]);
        size += costs[(size_t) i];
    }
    return bytesOf (jsonText (value));
}

//==============================================================================
// XML: the children of the fullest element, repeated.
juce::XmlElement* fullestElement (juce::XmlElement& root)
{
    // Starting from the root means there is always an answer, even for a document without
    // children.
    juce::XmlElement* best = &root;
    const std::function<void (juce::XmlElement&)> visit = [&] (juce::XmlElement& e)
    {
        if (e.getNumChildElements() > best->getNumChildElements())
            best = &e;
        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (root);
    return best;
}

std::optional<Bytes> grownXml (const Bytes& seed, size_t bytes)
{
    // judge has already parsed this same text with success, so root is not null here.
    auto root = juce::parseXML (juce::String::fromUTF8 (charsOf (seed), (int) seed.getSize()));
    auto* parent = fullestElement (*root);
    // Deep copies taken before anything is added, so each round adds the first set of children and
    // not a doubled one.
    std::vector<std::unique_ptr<juce::XmlElement>> originals;
    for (auto* child : parent->getChildIterator())
        originals.push_back (std::make_unique<juce::XmlElement> (*child));

    // Writes out the whole document to measure it, which is why it is called twice and not once a
    // round.
    const auto sizeNow = [&root] { return root->toString().getNumBytesAsUTF8(); };
    const auto addRound = [&]
    {
        // The parent takes ownership of each new element.
        for (const auto& child : originals)
            parent->addChildElement (new juce::XmlElement (*child));
    };
    // Every round adds the same text, so one measured round says how many fit.
    const auto before = sizeNow();
    addRound();
    const auto perRound = sizeNow() - before;
    // A childless element adds nothing, and would make the division below one by zero.
    if (perRound == 0 || before + perRound > bytes)
        return std::nullopt;
    // The measured round stays in the document, so it counts as the first. From 300 bytes with 200
    // a round and room for 1000, 700 / 200 gives 3 rounds: two more are added, making 900.
    for (auto rounds = (bytes - before) / perRound; rounds > 1; --rounds)
        addRound();
    return bytesOf (root->toString());
}

//==============================================================================
juce::uint32 bigEndian32 (const juce::uint8* p) { return (juce::uint32) p[0] << 24 | (juce::uint32) p[1] << 16 | (juce::uint32) p[2] << 8 | p[3]; }

void putBigEndian32 (juce::uint8* p, juce::uint32 v)
{
    p[0] = (juce::uint8) (v >> 24);
    p[1] = (juce::uint8) (v >> 16);
    p[2] = (juce::uint8) (v >> 8);
    p[3] = (juce::uint8) v;
}

// MIDI: the events of the longest track, repeated before its end.
std::optional<Bytes> grownMidi (const Bytes& seed, size_t bytes)
{
    const auto* data = static_cast<const juce::uint8*> (seed.getData());
    const auto size = seed.getSize();
    size_t longest = 0, longestLength = 0;
    // The header chunk has the same layout as a track, four bytes of name and four of length, so
    // one walk from the start covers both.
    for (size_t at = 0; at + 8 <= size;)
    {
        const auto length = bigEndian32 (data + at + 4);
        // A chunk that runs past the file ends the walk, but a track found before it can still be
        // grown.
        if (at + 8 + length > size)
            break;
        if (std::memcmp (data + at, "MTrk", 4) == 0 && length > longestLength)
        {
            longest = at;
            longestLength = length;
        }
        at += 8 + length;
    }
    if (longestLength == 0)
        return std::nullopt;

    // The track ends "00 FF 2F 00" (no time, end of track) when it is whole.
    const auto* track = data + longest + 8;
    static const juce::uint8 end[] = { 0x00, 0xff, 0x2f, 0x00 };
    const bool whole = longestLength >= 4 && std::memcmp (track + longestLength - 4, end, 4) == 0;
    // The end mark is left out of what repeats and written once after the last copy; inside the
    // repeats it would end the track after the first.
    const auto body = whole ? longestLength - 4 : longestLength;
    if (body == 0)
        return std::nullopt;
    const auto around = size - longestLength;
    // Stops at 0 where the subtraction would wrap. A 100-byte file with a whole 44-byte track has
    // 56 bytes around it and a body of 40: for 1000 bytes the budget is 940, so 23 copies, and the
    // file comes to 56 + 920 + 4 = 980.
    const auto budget = bytes > around + (whole ? 4 : 0) ? bytes - around - (whole ? 4 : 0) : 0;
    // At least one copy is written even when it is too large for the limit; grow then drops the
    // result.
    const auto copies = std::max<size_t> (1, budget / body);

    juce::MemoryOutputStream out;
    out.preallocate (bytes); // it grows a megabyte at a time, each time a copy of the whole
    // Everything up to and including the name "MTrk"; the track's old length is replaced by the
    // one written next.
    out.write (data, longest + 4);
    juce::uint8 length[4];
    putBigEndian32 (length, (juce::uint32) std::min<size_t> (copies * body + (whole ? 4 : 0), 0xffffffffu));
    out.write (length, 4);
    for (size_t i = 0; i < copies; ++i)
        out.write (track, body);
    if (whole)
        out.write (end, 4);
    // Whatever followed the track, later tracks included, is kept unchanged.
    out.write (track + longestLength, size - (longest + 8 + longestLength));
    return out.getMemoryBlock();
}

//==============================================================================
// WAV: the samples of its data chunk, repeated.
std::optional<Bytes> grownWav (const Bytes& seed, size_t bytes)
{
    const auto* data = static_cast<const juce::uint8*> (seed.getData());
    const auto size = seed.getSize();
    const auto littleEndian32 = [] (const juce::uint8* p) { return (juce::uint32) p[0] | (juce::uint32) p[1] << 8 | (juce::uint32) p[2] << 16 | (juce::uint32) p[3] << 24; };
    // Chunks start after the 12 bytes of "RIFF", size and "WAVE", which judge has checked are
    // there.
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto length = littleEndian32 (data + at + 4);
        if (at + 8 + length > size)
            return std::nullopt;
        if (std::memcmp (data + at, "data", 4) == 0 && length > 0)
        {
            const auto around = size - length;
            // A 144-byte file with 100 bytes of samples has 44 around them: for 1000 bytes, 956 /
            // 100 gives 9 copies and a file of 944.
            const auto copies = std::max<size_t> (1, (bytes > around ? bytes - around : 0) / length);
            // Sized once: appending copy by copy reallocates the whole file
            // each time, which the sanitizer's realloc always copies.
            const auto after = size - (at + 8 + length);
            Bytes out (at + 8 + copies * length + after);
            auto* o = static_cast<juce::uint8*> (out.getData());
            std::memcpy (o, data, at + 8);
            for (size_t i = 0; i < copies; ++i)
                std::memcpy (o + at + 8 + i * length, data + at + 8, length);
            std::memcpy (o + at + 8 + copies * length, data + at + 8 + length, after);
            // Writes little-endian, and holds a value too large for the 32-bit field at its
            // maximum so that it does not wrap to a small one.
            const auto put = [] (juce::uint8* p, juce::uint64 v)
            {
                const auto w = (juce::uint32) std::min<juce::uint64> (v, 0xffffffffu);
                p[0] = (juce::uint8) w;
                p[1] = (juce::uint8) (w >> 8);
                p[2] = (juce::uint8) (w >> 16);
                p[3] = (juce::uint8) (w >> 24);
            };
            put (o + at + 4, (juce::uint64) copies * length);
            // The RIFF size leaves out its own field and the name before it, 8 bytes in all.
            put (o + 4, out.getSize() - 8);
            return out;
        }
        // Chunks are padded to an even length, and the pad byte is not counted in the length
        // field: one of 5 bytes is stepped over as 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

//==============================================================================
// A peaks file ("SCPK"): the same levels over a longer sound, one peak for
// every samplesPerPeak samples, each level's bytes repeated.
std::optional<Bytes> grownPeaks (const Bytes& seed, size_t bytes)
{
    constexpr size_t headerBytes = 48;
    const auto* data = static_cast<const juce::uint8*> (seed.getData());
    if (seed.getSize() < headerBytes)
        return std::nullopt;
    const auto get32 = [data] (size_t at)
    {
        juce::int32 v;
        // Copied out bytewise because the offset into the seed need not be aligned for an int32.
        std::memcpy (&v, data + at, 4);
        return v;
    };
    struct Level
    {
        juce::int32 samplesPerPeak;
        const juce::uint8* mins;
        const juce::uint8* maxs;
        size_t count;
    };
    std::vector<Level> levels;
    size_t at = headerBytes;
    // The last four bytes of the header hold the number of levels.
    for (int i = 0; i < get32 (headerBytes - 4); ++i)
    {
        if (at + 8 > seed.getSize())
            return std::nullopt;
        const auto samplesPerPeak = get32 (at);
        const auto count = (size_t) get32 (at + 4);
        if (samplesPerPeak <= 0 || count == 0 || at + 8 + 2 * count > seed.getSize())
            return std::nullopt;
        // A level stores all its minimums and then all its maximums, one byte each; the pointers
        // refer to the seed's own memory.
        levels.push_back ({ samplesPerPeak, data + at + 8, data + at + 8 + count, count });
        at += 8 + 2 * count;
    }
    if (levels.empty())
        return std::nullopt;

    // The file size for a sound of the given length. Peak counts round up, so that a part-filled
    // last peak is kept: 1000 samples at 256 a peak need 4 peaks, which take 8 + 2 * 4 = 16 bytes.
    const auto sizeFor = [&levels] (juce::int64 length)
    {
        size_t total = headerBytes;
        for (const auto& level : levels)
            total += 8 + 2 * (size_t) ((length + level.samplesPerPeak - 1) / level.samplesPerPeak);
        return total;
    };
    // The finest level holds most of the bytes: start from it, then step back to fit.
    auto length = (juce::int64) ((bytes - headerBytes) / 2) * levels.front().samplesPerPeak;
    // The starting length ignores the level headers and coarser levels, so it overshoots. Steps of
    // a thousandth keep the search short, and the minimum step of 1 makes sure it ends.
    while (length > 1 && sizeFor (length) > bytes)
        length -= std::max<juce::int64> (1, length / 1000);

    juce::MemoryOutputStream out;
    out.preallocate (bytes);
    out.write (data, headerBytes);
    for (const auto& level : levels)
    {
        // Must round as sizeFor does, or the file would not have the size just fitted.
        const auto count = (juce::int32) ((length + level.samplesPerPeak - 1) / level.samplesPerPeak);
        out.write (&level.samplesPerPeak, 4);
        out.write (&count, 4);
        // Minimums and maximums repeat separately, so the two halves stay apart. For 10 peaks from
        // a level of 4, each side is written as 4, 4 and 2.
        for (const auto* side : { level.mins, level.maxs })
            for (juce::int32 i = 0; i < count; i += (juce::int32) level.count)
                out.write (side, std::min<size_t> (level.count, (size_t) (count - i)));
    }
    auto grown = out.getMemoryBlock();
    // The header was copied from the seed and still holds the old length, which would not match
    // the new peak counts.
    std::memcpy (static_cast<char*> (grown.getData()) + 20, &length, 8); // the sound's length in samples
    return grown;
}

//==============================================================================
// A PDF of as many pages as fit, each with a content stream of strokes, a
// box and a filled curve, and a cross-reference table of every object.
Bytes pdfOfPages (size_t bytes)
{
    static const char* content = "q 2 w 1 J 1 j 72 72 m 540 72 l 540 720 l S\n"
                                 "100 100 200 50 re f\n"
                                 "300 300 m 320 360 380 360 400 300 c 380 240 320 240 300 300 c f\n"
                                 "BT /F1 12 Tf 72 700 Td (page) Tj ET Q\n";
    const auto contentLength = std::strlen (content);

    const auto write = [&] (size_t pages)
    {
        // Some 500 bytes a page: sized once, as a stream that grows a
        // megabyte at a time copies the whole file each time.
        juce::MemoryOutputStream out;
        out.preallocate (pages * 640 + 4096);
        // Object 1 is the catalog, 2 the page tree, and page i takes 3 + 2i with its stream right
        // after. Two pages use objects 3 to 6, so 7 slots with the unused slot 0.
        std::vector<size_t> offsets (3 + 2 * pages, 0);
        out << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
        for (size_t i = 0; i < pages; ++i)
        {
            const auto page = 3 + 2 * i, stream = page + 1;
            // The position is noted just before an object is written, as the cross-reference table
            // must give the exact byte where it begins.
            offsets[page] = (size_t) out.getPosition();
            out << (int) page << " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " << (int) stream
                << " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>\nendobj\n";
            offsets[stream] = (size_t) out.getPosition();
            out << (int) stream << " 0 obj\n<< /Length " << (int) contentLength << " >>\nstream\n" << content << "endstream\nendobj\n";
        }
        // Objects 2 and 1 come after the pages; their order in the file is free because readers
        // find them through the table.
        offsets[2] = (size_t) out.getPosition();
        out << "2 0 obj\n<< /Type /Pages /Count " << (int) pages << " /Kids [";
        for (size_t i = 0; i < pages; ++i)
            out << (int) (3 + 2 * i) << " 0 R ";
        out << "] >>\nendobj\n";
        offsets[1] = (size_t) out.getPosition();
        out << "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
        const auto xref = out.getPosition();
        out << "xref\n0 " << (int) offsets.size() << "\n0000000000 65535 f \n";
        // Entries have a fixed width of 20 bytes, so the offset is padded to ten digits and a
        // space stands before the newline.
        for (size_t i = 1; i < offsets.size(); ++i)
            out << juce::String ((juce::int64) offsets[i]).paddedLeft ('0', 10) << " 00000 n \n";
        out << "trailer\n<< /Size " << (int) offsets.size() << " /Root 1 0 R >>\nstartxref\n" << (juce::int64) xref << "\n%%EOF\n";
        return out.getMemoryBlock();
    };
    // Every page costs about the same: one measured says how many fit.
    const auto one = write (1).getSize(), two = write (2).getSize();
    // The first page carries the fixed parts, so only further pages are divided out. If one page
    // took 900 bytes and two 1500, 5000 would allow 4100 / 600 = 6 more, 7 in all. A limit below
    // one page still gives 1.
    auto pages = std::max<size_t> (1, (bytes - std::min (bytes, one)) / (two - one) + 1);
    for (;;)
    {
        auto pdf = write (pages);
        // Object numbers gain digits as pages are added, so the estimate can be slightly high;
        // about a hundredth of the pages is dropped until the file fits. A single page is returned
        // whatever its size.
        if (pdf.getSize() <= bytes || pages == 1)
            return pdf;
        pages -= std::max<size_t> (1, pages / 100);
    }
}

//==============================================================================
enum class Form
{
    // The order is a ranking: fullSizeSeed tries later values first, so where a new form is placed
    // decides what it is preferred to.
    bytes,
    text,
    json,
    xml,
    midi,
    wav,
    peaks,
    pdf
};

// Borrows its seed through a pointer and must not outlive it.
struct Candidate
{
    Form form = Form::bytes;
    size_t weight = 0; // among seeds of one form, the heaviest repeats best
    const Bytes* seed = nullptr;
    // Set for whatever parsed as JSON, even when the form falls back to text; grow reads it just
    // for Form::json.
    std::optional<juce::var> json;
};

// Signatures are compared before anything is parsed, so a binary seed never reaches the JSON or
// XML parser once its signature matches.
Candidate judge (const Bytes& seed)
{
    Candidate c;
    c.seed = &seed;
    c.weight = seed.getSize();
    if (startsWith (seed, "MThd"))
        c.form = Form::midi;
    else if (startsWith (seed, "%PDF"))
        c.form = Form::pdf;
    else if (startsWith (seed, "SCPK"))
        c.form = Form::peaks;
    else if (startsWith (seed, "RIFF") && seed.getSize() >= 12 && std::memcmp (charsOf (seed) + 8, "WAVE", 4) == 0)
        c.form = Form::wav;
    else if (auto json = jsonOf (seed))
    {
        c.json = json;
        if (auto* array = longestArray (*json); array != nullptr && ! array->isEmpty())
        {
            c.form = Form::json;
            // Counts elements where other forms count bytes. The units never mix, as weights are
            // compared only within one form.
            c.weight = (size_t) array->size();
        }
        else
            c.form = Form::text;
    }
    else if (firstNonBlank (seed) == '<' && juce::parseXML (juce::String::fromUTF8 (charsOf (seed), (int) seed.getSize())) != nullptr)
        c.form = Form::xml;
    else if (juce::CharPointer_UTF8::isValidString (charsOf (seed), (int) seed.getSize())
             && std::memchr (seed.getData(), 0, seed.getSize()) == nullptr)
        c.form = Form::text;
    // A seed that matched no branch, such as one with a zero byte or invalid UTF-8, still has the
    // default Form::bytes.
    return c;
}

// The seed grown in its form; none when its form would not grow (a track
// or chunk whose length runs past the file, say).
std::optional<Bytes> grow (const Candidate& c, size_t bytes)
{
    const auto& seed = *c.seed;
    std::optional<Bytes> grown;
    switch (c.form)
    {
        case Form::json: grown = grownJson (*c.json, bytes); break;
        case Form::xml: grown = grownXml (seed, bytes); break;
        case Form::midi: grown = grownMidi (seed, bytes); break;
        case Form::wav: grown = grownWav (seed, bytes); break;
        case Form::peaks: grown = grownPeaks (seed, bytes); break;
        // The seed's content is not used: its presence alone calls for a generated PDF.
        case Form::pdf: grown = pdfOfPages (bytes); break;
        case Form::text:
        {
            // Without a newline between copies, the last line of one would run into the first line
            // of the next.
            const bool endsLine = seed.getSize() > 0 && (charsOf (seed)[seed.getSize() - 1] == '\n');
            grown = repeated (seed, bytes, endsLine ? "" : "\n");
            break;
        }
        case Form::bytes: grown = repeated (seed, bytes); break;
    }
    // The one place that enforces the limit for all forms, since several growers write at least
    // one copy or page even when it is too large.
    if (grown && grown->getSize() > bytes)
        return std::nullopt;
    return grown;
}
} // namespace

juce::MemoryBlock fullSizeSeed (const std::vector<juce::MemoryBlock>& seeds, size_t bytes)
{
    // Each candidate keeps the address of an element of seeds, so the loop must go by reference; a
    // copy would leave the pointer dangling.
    std::vector<Candidate> candidates;
    for (const auto& seed : seeds)
        if (seed.getSize() > 0)
            candidates.push_back (judge (seed));
    // The form that repeats best first, and in one form the heaviest seed.
    std::stable_sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b)
                      { return a.form != b.form ? a.form > b.form : a.weight > b.weight; });
    // Equal candidates keep the order of the seeds, so the same input gives the same choice. When
    // one does not grow, a lighter seed of its form comes next, then the lower forms.
    for (const auto& candidate : candidates)
        if (auto grown = grow (candidate, bytes))
            return std::move (*grown);
    // Reached when there was no seed with content, or none could be grown within the limit.
    return {};
}

std::vector<juce::MemoryBlock> seedsIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    // The order in which a folder lists its files depends on the file system; sorting keeps the
    // chosen seed the same on every machine.
    files.sort();
    std::vector<juce::MemoryBlock> seeds;
    // A file that cannot be read is left out without an error.
    for (const auto& file : files)
        if (juce::MemoryBlock bytes; file.loadFileAsData (bytes))
            seeds.push_back (std::move (bytes));
    return seeds;
}
} // namespace qvfuzz
