#include "tools/omv/pdf/Flate.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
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

std::string deflateData (std::string_view in)
{
    // zlib at the parameters JUCE's compressor stream gives it (window 2^15,
    // memory level 8, the default strategy), fed the whole input and then
    // finished, so the bytes are the same; the output grows in place rather
    // than through a stream and a copy. Rounded content deflates to about a
    // third of its size.
    z_stream stream {};
    if (deflateInit2 (&stream, deflateLevel, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::string out;
    out.resize (in.size() / 3 + 64);
    size_t written = 0;
    size_t fed = 0;
    for (int flush = Z_NO_FLUSH;;)
    {
        if (stream.avail_in == 0 && fed < in.size())
        {
            const auto piece = std::min<size_t> (in.size() - fed, std::numeric_limits<uInt>::max());
            stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (in.data() + fed));
            stream.avail_in = static_cast<uInt> (piece);
            fed += piece;
        }
        if (written == out.size())
            out.resize (out.size() + out.size() / 2 + 64);
        stream.next_out = reinterpret_cast<Bytef*> (out.data() + written);
        stream.avail_out = static_cast<uInt> (std::min<size_t> (out.size() - written, std::numeric_limits<uInt>::max()));
        const auto room = stream.avail_out;
        const int result = deflate (&stream, flush);
        written += room - stream.avail_out;
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
        {
            deflateEnd (&stream);
            throw std::bad_alloc();
        }
        if (flush == Z_NO_FLUSH && stream.avail_in == 0 && fed == in.size())
            flush = Z_FINISH;
    }
    deflateEnd (&stream);
    out.resize (written);
    return out;
}
} // namespace omv::pdf
