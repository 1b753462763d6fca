// The headers of a tool's views (the libraries of its ui/, window/ and
// lanes/ folders): the kit's common headers, and juce::File refused in the
// views' own files. A view shows what its tool hands it and asks its tool
// for files, folders and choosers, so a view that names juce::File does not
// compile. Every later File in such a library's sources goes through
// FileOutsideViews: juce::File in any other file (the tool's lower layers,
// whose headers a view includes), a refusal in a view's own.
#pragma once

#include "KitHeaders.h"

namespace qv::views
{
constexpr bool startsWith (const char* text, const char* start)
{
    for (; *start != 0; ++text, ++start)
        if (*text != *start)
            return false;
    return true;
}

constexpr const char* end (const char* text)
{
    while (*text != 0)
        ++text;
    return text;
}

// This header's own path less "cmake/pch/ViewHeaders.h": the source root.
inline constexpr const char* thisHeader = __FILE__;
inline constexpr long rootLength = (end (thisHeader) - thisHeader) - (long) sizeof ("cmake/pch/ViewHeaders.h") + 1;

/** Whether the file (its path as the compiler names it) is a view's:
    tools/<code>/, then a folder ui/, window/ or lanes/ at any depth. */
constexpr bool isViewSource (const char* path)
{
    bool underRoot = rootLength >= 0;
    for (long i = 0; underRoot && i < rootLength; ++i)
        underRoot = path[i] != 0 && path[i] == thisHeader[i];
    if (underRoot)
        path += rootLength;
    if (! startsWith (path, "tools/"))
        return false;
    path += sizeof ("tools/") - 1;
    while (*path != 0 && *path != '/') // the tool's code
        ++path;
    for (; *path != 0; ++path)
        if (*path == '/' && (startsWith (path + 1, "ui/") || startsWith (path + 1, "window/") || startsWith (path + 1, "lanes/")))
            return true;
    return false;
}

template <bool inAView>
struct FileOutsideViews
{
    static_assert (! inAView, "a view names no juce::File: it asks its tool, which keeps the files, folders and choosers");
    using type = juce::File;
};
} // namespace qv::views

namespace juce
{
template <bool inAView>
using FileOutsideViews = typename qv::views::FileOutsideViews<inAView>::type;
} // namespace juce

#define File FileOutsideViews<qv::views::isViewSource (__FILE__)>
