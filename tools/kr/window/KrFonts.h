#pragma once

#include <juce_graphics/juce_graphics.h>

/** Kelvra's own text face, beside the kit's named styles: the layout script
    is edited in a monospace face the style table does not hold. */
namespace kr::fonts
{
/** The layout script editor's face, "Courier New" 14 (JUCE height); the look
    and feel maps it to the kit's embedded monospace face. */
inline juce::Font scriptEditor() { return juce::Font ("Courier New", 14.0f, juce::Font::plain); }
} // namespace kr::fonts
