/*
 * Turns an embedded resource into text on demand, holding only a pointer to the stored bytes and
 * whether they need expanding.
 */
#include "engine/product/PlgFileContents.h"

#include "resources/EmbeddedResources.h"

PlgFileContents::PlgFileContents (const void* gzipData, size_t numBytes)
    : data (gzipData), size (numBytes)
{
}

PlgFileContents PlgFileContents::fromResource (const char* resourceName)
{
    if (const auto* r = resources::find (resourceName))
    {
        PlgFileContents c (r->data, r->storedSize);
        c.compressed = r->compressed; // tiny texts are stored as they are
        return c;
    }
    // No data and size 0 make get() return an empty text, so callers need no check for an unknown
    // name.
    return PlgFileContents (nullptr, 0);
}

juce::String PlgFileContents::get() const
{
    if (data == nullptr || size == 0)
        return {};

    if (! compressed)
        return juce::String::createStringFromData (data, (int) size);

    // Reads the stored bytes in place, without copying; the decompressor must not delete this
    // stream, which lives on the stack.
    juce::MemoryInputStream stored (data, size, false);
    juce::GZIPDecompressorInputStream expanded (&stored, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return expanded.readEntireStreamAsString();
}
