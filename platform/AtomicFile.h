#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** Replaces a file's whole content so that a crash or a kill at any moment
    leaves either the old bytes or the new ones: the bytes go to a hidden
    temporary file in the same folder, are flushed to the disk, and the
    temporary file is renamed over the target (the folder is synced too).
    Creates the parent folder when missing. False, with the target
    untouched, when any step fails. Any thread. */
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size);

/** The same for text already encoded as UTF-8. */
bool replaceFileAtomically (const juce::File& target, const juce::String& utf8Text);
} // namespace platform
