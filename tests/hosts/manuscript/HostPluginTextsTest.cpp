#include "resources/EmbeddedResources.h"
#include "platform/TextDecoding.h"
#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
// The kit's Sibelius plug-ins load and pass the checker together, as Sibelius
// would load them from the kit root. A plug-in with one syntax error would
// not load in Sibelius at all.
TEST (HostPluginTexts, EveryPluginTheKitCarriesChecksClean)
{
    Session session;
    juce::StringArray loaded;
    for (const auto& name : resources::list ("sibelius/"))
    {
        const auto fileName = juce::String (name).fromLastOccurrenceOf ("/", false, false);
        if (! fileName.endsWithIgnoreCase (".plg"))
            continue;
        const auto bytes = resources::load (name);
        const auto errors = session.load (fileName.upToLastOccurrenceOf (".", false, false),
                                          platform::decodeText (bytes.data(), bytes.size()));
        for (const auto& error : errors)
            ADD_FAILURE() << error.toString();
        loaded.add (fileName);
    }

    for (const auto& error : session.check())
        ADD_FAILURE() << error.toString();

    // Once the engine plug-in is in the source tree, an empty list means the
    // texts were not embedded, not that there is nothing to check.
    if (juce::File (QV_SOURCE_DIR).getChildFile ("resources/sibelius/KWE.plg").existsAsFile())
    {
        EXPECT_NE (resources::find ("sibelius/KWE.plg"), nullptr);
        EXPECT_TRUE (loaded.contains ("KWE.plg"));
    }
}

TEST (HostPluginTexts, TheSamplesCheckAsTheyShould)
{
    const auto samples = juce::File (QV_MANUSCRIPT_DIR).getChildFile ("samples");
    Session session;
    for (const auto* good : { "Sample.plg", "SampleLibrary.plg" })
        for (const auto& error : session.loadFile (samples.getChildFile (good)))
            ADD_FAILURE() << error.toString();
    for (const auto& error : session.check())
        ADD_FAILURE() << error.toString();

    const auto errors = session.loadFile (samples.getChildFile ("Broken.plg"));
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].toString(), "Broken.plg:6:9: Run: 'else if' is refused: write else { if (...) { ... } }");
}
} // namespace
