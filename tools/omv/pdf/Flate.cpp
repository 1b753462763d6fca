#include "tools/omv/pdf/Flate.h"

#include <juce_core/juce_core.h>
#include <libdeflate.h>

#include <memory>
#include <new>

namespace omv::pdf
{
bool inflateData (std::string_view in, std::string& out, std::size_t maxBytes, bool* pastBound)
{
    out.clear();
    if (pastBound != nullptr)
        *pastBound = false;
    if (in.empty())
        return true;

    juce::MemoryInputStream source (in.data(), in.size(), false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

    char chunk[limits::inflateChunkBytes];
    for (;;)
    {
        const int got = inflater.read (chunk, static_cast<int> (sizeof (chunk)));
        if (got <= 0)
            break;
        if (out.size() + static_cast<std::size_t> (got) > maxBytes)
        {
            out.clear();
            out.shrink_to_fit();
            if (pastBound != nullptr)
                *pastBound = true;
            return false;
        }
        out.append (chunk, static_cast<std::size_t> (got));
    }
    return ! out.empty();
}

namespace
{
    // A thread's compressor, kept for its next stream: making one costs
    // two thirds of a megabyte, more than a page's stream deflates to.
    libdeflate_compressor& threadCompressor()
    {
        struct Kept
        {
            libdeflate_compressor* compressor = libdeflate_alloc_compressor (deflateLevel);
            ~Kept() { libdeflate_free_compressor (compressor); }
        };
        thread_local Kept kept;
        if (kept.compressor == nullptr)
            throw std::bad_alloc();
        return *kept.compressor;
    }
} // namespace

std::string deflateData (std::string_view in)
{
    // One call over the whole input into room for what content usually
    // deflates to, then, for input that does not shrink so, into room for
    // the worst case; the result is kept at its own size, since the writer
    // may hold it until the update is written.
    auto& compressor = threadCompressor();
    std::string out (in.size() / 2 + 64, '\0');
    auto written = libdeflate_zlib_compress (&compressor, in.data(), in.size(), out.data(), out.size());
    if (written == 0)
    {
        out.resize (libdeflate_zlib_compress_bound (&compressor, in.size()));
        written = libdeflate_zlib_compress (&compressor, in.data(), in.size(), out.data(), out.size());
    }
    out.resize (written);
    out.shrink_to_fit();
    return out;
}
} // namespace omv::pdf
