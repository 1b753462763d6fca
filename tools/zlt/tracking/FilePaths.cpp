/*
 * Decides which path texts name files, and which of those are MIDI files, in two ways: a path in
 * valid UTF-8 goes through juce::File, while one that is not is judged by its raw bytes alone.
 * isRefusedName chooses between the two and is asked before a juce::File is built from the text.
 */
#include "tools/zlt/tracking/FilePaths.h"

#include "platform/SafeFiles.h"

#include <cstring>

namespace zlt::paths
{
namespace
{
// A relative path gives the empty File, which never exists on disk, so callers need no check of
// their own.
juce::File fileAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Whether the bytes end in the suffix, in any case of its ASCII letters.
bool endsWithIgnoringCase (const juce::String& path, const char* suffix)
{
    // The size is in bytes, not characters, to match the raw pointer below. Only the path's
    // letters are lowered, so the suffix must be given in lower case.
    const auto size = path.getNumBytesAsUTF8();
    const auto length = std::strlen (suffix);
    if (size < length)
        return false;
    const auto* end = path.toRawUTF8() + size - length;
    for (size_t i = 0; i < length; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) end[i]) != (juce::juce_wchar) suffix[i])
            return false;
    return true;
}
} // namespace

bool isRefusedName (const juce::String& path)
{
    return platform::files::notUtf8Reason (path).isNotEmpty();
}

juce::File fileOf (const juce::String& path)
{
    if (! path.startsWithChar ('/'))
        return {};
    return isRefusedName (path) ? juce::File::createFileWithoutCheckingPath (path) : juce::File (path);
}

bool isFile (const juce::String& path)
{
    return ! isRefusedName (path) && fileAt (path).existsAsFile();
}

juce::String midiPath (const juce::String& path)
{
    if (isRefusedName (path))
        return path.startsWithChar ('/') && (endsWithIgnoringCase (path, ".mid") || endsWithIgnoringCase (path, ".midi")) ? path : juce::String();
    const auto file = fileAt (path);
    const auto extension = file.getFileExtension().toLowerCase();
    return file != juce::File() && (extension == ".mid" || extension == ".midi") ? file.getFullPathName() : juce::String();
}
} // namespace zlt::paths
