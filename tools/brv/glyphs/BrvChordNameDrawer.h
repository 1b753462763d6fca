#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brv
{
/** Lays chord names out with real fonts: sharps and flats from the music
    font "Opus Std" (the system's fallback serves where it is missing), the
    extension after the root and before the slash of a bass smaller and
    raised (a slash before a figure, as in "6/9", is the extension's). No
    state. Message thread. */
class BrvChordNameDrawer
{
public:
    /** One character as placed: its font, and where its baseline starts. */
    struct PlacedCharacter
    {
        juce::juce_wchar character;
        juce::Font font;
        float x, y;
    };

    /** The characters of the text laid out at font height h. */
    static std::vector<PlacedCharacter> layOut (const juce::String& text, float h);

    /** The outlines of the laid-out text (baseline at y 0). */
    static juce::Path buildPath (const juce::String& text, float height);

    /** How many leading characters form the root: the letter, then any "#"
        or "b", then an "m" that does not start "min" or "maj"; 0 for the
        mark of no chord ("N.C.", music::Utils::isNoChordName), which has
        none and is set as one text, nothing raised. */
    static int getRootTextLength (const juce::String& text);

    /** The text font and the sign font at height h. */
    static juce::Font textFont (float h);
    static juce::Font signFont (float h);
};
} // namespace brv
