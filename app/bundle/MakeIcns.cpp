// Build step: writes the kit's own icon file (Icon.icns) from the embedded
// kit icon picture, with the same writer the launchers use.

#include "engine/install/StandaloneLaunchers.h"
#include "resources/EmbeddedResources.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: qv_make_icns <output.icns>\n");
        return 2;
    }

    const auto bytes = resources::load ("images/kit-icon.png");
    const auto picture = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
    if (! picture.isValid())
    {
        std::fprintf (stderr, "qv_make_icns: no kit icon picture\n");
        return 1;
    }

    const auto icns = engine::buildIcnsData (picture);
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    out.getParentDirectory().createDirectory();
    return out.replaceWithData (icns.getData(), icns.getSize()) ? 0 : 1;
}
