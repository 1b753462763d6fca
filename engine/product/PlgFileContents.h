#pragma once

#include <juce_core/juce_core.h>

namespace resources
{
struct Resource;
}

/** A host plug-in text stored in the program as gzip-compressed bytes,
    expanded on every call (nothing is cached). */
class PlgFileContents
{
public:
    PlgFileContents (const void* gzipData, size_t numBytes);

    /** Over an embedded resource by name (for example "sibelius/KWE.plg");
        an unknown name gives an empty text. */
    static PlgFileContents fromResource (const char* resourceName);

    /** The expanded text: UTF-8, or UTF-16 when it starts with a UTF-16 mark.
        Corrupt data gives what could be expanded, possibly nothing. */
    juce::String get() const;

private:
    const void* data;
    size_t size;
    bool compressed = true;
};
