#include "tests/support/TestSupport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/MediaRegistry.h"

#include <gtest/gtest.h>

// The sidecar comes with the score, from anyone: a "local" media path used
// to resolve wherever it led, so "../../.ssh/id_rsa" or an absolute path
// named a file outside the score's folder for the audio layer to open.
TEST (OxtHardening, ALocalMediaPathStaysInsideItsBaseFolder)
{
    qvtest::TempFolder folder;
    const auto base = folder / "Score.qvan";
    oxt::MediaRegistry registry (juce::ValueTree (oxt::ids::MEDIA_REGISTRY), base);

    struct Case
    {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        { "media/take 1.wav", true },
        { "./x.wav", true },
        { "media/../x.wav", true },
        { "../x.wav", false },
        { "media/../../x.wav", false },
        { "/etc/passwd", false },
        { "~/x.wav", false },
        { "", false },
        { "..", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        registry.getValueTree().removeAllChildren (nullptr);
        registry.getValueTree().appendChild (juce::ValueTree (oxt::ids::MEDIA_ITEM)
                                                 .setProperty (oxt::ids::mediaId, "m", nullptr)
                                                 .setProperty (oxt::ids::location, "local", nullptr)
                                                 .setProperty (oxt::ids::path, c.path, nullptr),
                                             nullptr);
        const auto file = registry.resolveFile ("m");
        EXPECT_EQ (file != juce::File(), c.inside) << file.getFullPathName();
        if (c.inside)
        {
            EXPECT_TRUE (file.isAChildOf (base));
        }
    }
}
