#include "ui/gfx/Fonts.h"

#include "resources/EmbeddedResources.h"

#include <map>
#include <mutex>

namespace
{
// The faces the kit asks for and the open faces that stand in for them,
// each stored under its own name beside its licence (resources/fonts).
constexpr Fonts::StandIn kStandIns[] = {
    { "Tahoma", false, "DejaVuSans.ttf" },
    { "Tahoma", true, "DejaVuSans-Bold.ttf" },
    { "Helvetica Neue", false, "LiberationSans-Regular.ttf" },
    { "Helvetica Neue", true, "LiberationSans-Bold.ttf" },
    { "Consolas", false, "LiberationMono-Regular.ttf" },
    { "Consolas", true, "LiberationMono-Bold.ttf" },
    // The layout script editor's face is no more present than Consolas.
    { "Courier New", false, "LiberationMono-Regular.ttf" },
    { "Courier New", true, "LiberationMono-Bold.ttf" },
    { "Rounds Black", true, "Comfortaa-Bold.ttf" },
    { "Poppins", true, "Manrope-Bold.ttf" },
    // The notation program's music faces: FreeSerif holds the Unicode
    // musical symbols (clefs, accidentals, quarter tones).
    { "Opus Std", false, "FreeSerif.otf" },
    { "Opus Special Std", false, "FreeSerif.otf" },
};

bool isBoldStyle (const juce::String& styleName)
{
    return styleName.containsIgnoreCase ("Bold") || styleName.containsIgnoreCase ("Black")
           || styleName.containsIgnoreCase ("Heavy");
}

// One typeface per file, created on first use and kept for the process.
juce::Typeface::Ptr typefaceOfFile (const char* file)
{
    static std::mutex lock;
    static std::map<std::string, juce::Typeface::Ptr> made;
    const std::lock_guard<std::mutex> guard (lock);
    if (const auto found = made.find (file); found != made.end())
        return found->second;

    const auto bytes = resources::load (std::string ("fonts/") + file);
    // A missing resource is a broken build, not a user error: say so loudly
    // in debug builds; callers fall back to JUCE's own face otherwise.
    jassert (! bytes.empty());
    juce::Typeface::Ptr typeface;
    if (! bytes.empty())
        typeface = juce::Typeface::createSystemTypefaceFor (bytes.data(), bytes.size());
    made[file] = typeface;
    return typeface;
}
} // namespace

std::span<const Fonts::StandIn> Fonts::standIns() { return kStandIns; }

juce::Font Fonts::getRoundsBlack()
{
    const auto typeface = findSubstitute ("Rounds Black", "Bold");
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

juce::Font Fonts::getPoppinsBold()
{
    const auto typeface = findSubstitute ("Poppins", "Bold");
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

juce::Typeface::Ptr Fonts::findSubstitute (const juce::String& faceName, const juce::String& styleName)
{
    const bool bold = isBoldStyle (styleName);
    const StandIn* any = nullptr;
    for (const auto& row : kStandIns)
    {
        if (faceName != row.face)
            continue;
        if (row.bold == bold)
            return typefaceOfFile (row.file);
        any = &row;
    }
    return any != nullptr ? typefaceOfFile (any->file) : nullptr;
}
