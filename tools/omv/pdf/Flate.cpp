#include "tools/omv/pdf/Flate.h"

#include <juce_core/juce_core.h>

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
    juce::MemoryOutputStream sink (256);
    {
        juce::GZIPCompressorOutputStream deflater (sink, deflateLevel);
        deflater.write (in.data(), in.size());
        deflater.flush();
    }
    return { static_cast<const char*> (sink.getData()), sink.getDataSize() };
}
} // namespace omv::pdf
