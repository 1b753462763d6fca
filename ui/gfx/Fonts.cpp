#include "ui/gfx/Fonts.h"

#include "resources/EmbeddedResources.h"

namespace
{
juce::Typeface::Ptr createEmbeddedTypeface (std::string_view resourceName)
{
    const auto bytes = resources::load (resourceName);
    // A missing resource is a broken build, not a user error: say so loudly
    // in debug builds; callers fall back to JUCE's own face otherwise.
    jassert (! bytes.empty());
    if (bytes.empty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (bytes.data(), bytes.size());
}

bool isBoldStyle (const juce::String& styleName)
{
    return styleName.containsIgnoreCase ("Bold") || styleName.containsIgnoreCase ("Black")
           || styleName.containsIgnoreCase ("Heavy");
}
} // namespace

juce::Font Fonts::getRoundsBlack()
{
    static const juce::Typeface::Ptr typeface = createEmbeddedTypeface ("fonts/Rounds_Black.ttf");
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

juce::Font Fonts::getPoppinsBold()
{
    static const juce::Typeface::Ptr typeface = createEmbeddedTypeface ("fonts/PoppinsBold.ttf");
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

juce::Typeface::Ptr Fonts::findSubstitute (const juce::String& faceName, const juce::String& styleName)
{
    const bool bold = isBoldStyle (styleName);

    if (faceName == "Tahoma")
    {
        static const juce::Typeface::Ptr regular = createEmbeddedTypeface ("fonts/Tahoma.ttf");
        static const juce::Typeface::Ptr boldFace = createEmbeddedTypeface ("fonts/Tahoma-Bold.ttf");
        return bold ? boldFace : regular;
    }

    if (faceName == "Helvetica Neue")
    {
        static const juce::Typeface::Ptr regular = createEmbeddedTypeface ("fonts/HelveticaNeue.ttf");
        static const juce::Typeface::Ptr boldFace = createEmbeddedTypeface ("fonts/HelveticaNeue-Bold.ttf");
        return bold ? boldFace : regular;
    }

    // Courier New (the layout script editor's face) is no more present than
    // Consolas: both take the embedded monospace face.
    if (faceName == "Consolas" || faceName == "Courier New")
    {
        static const juce::Typeface::Ptr regular = createEmbeddedTypeface ("fonts/Consolas.ttf");
        static const juce::Typeface::Ptr boldFace = createEmbeddedTypeface ("fonts/Consolas-Bold.ttf");
        return bold ? boldFace : regular;
    }

    return nullptr;
}
