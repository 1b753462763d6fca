#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

/** The typefaces the kit carries inside the program. The faces its text
    styles and tools name (Tahoma, Helvetica Neue, Consolas, Courier New,
    the two display faces, the notation program's music faces) are not on
    these machines; each is stood in for by an open face stored under its
    own file name, and one table says which file stands in for which face. */
class Fonts
{
public:
    /** One row of the table: the face (and weight) the kit asks for, and the
        embedded file, below "fonts/", that stands in for it. */
    struct StandIn
    {
        const char* face;
        bool bold;
        const char* file;
    };

    /** Every face the kit asks for, with its stand-in. */
    static std::span<const StandIn> standIns();

    /** The rounded display face ("Rounds Black"), at the font's default
        height. The typeface is created once, on the first call, and kept
        for the process. */
    static juce::Font getRoundsBlack();

    /** The bold geometric display face ("Poppins" bold), at the font's default height. */
    static juce::Font getPoppinsBold();

    /** The embedded typeface that stands in for a face of that name, bold
        when the style names a bold weight (a face with only one weight gives
        it for both); null for any face not in the table. Typefaces are
        created on first use and kept for the process. */
    static juce::Typeface::Ptr findSubstitute (const juce::String& faceName, const juce::String& styleName);
};
