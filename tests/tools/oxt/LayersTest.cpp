// The tool's libraries depend one way: model <- io <- audio, model <- lanes,
// model <- window, and the tool's root over them all. This reads every
// source file of the tool and checks each include against that table.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace
{
struct Layer
{
    std::set<juce::String> toolFolders; // folders of tools/oxt it may include
    std::set<juce::String> kitFolders; // other folders of the kit it may include
    std::set<juce::String> juceModules; // JUCE modules whose headers it may include
};

const std::set<juce::String> dataModules { "juce_core", "juce_data_structures" };

const std::map<juce::String, Layer>& layers()
{
    static const std::map<juce::String, Layer> table {
        { "model", { { "model" }, { "music" }, dataModules } },
        { "io", { { "model", "io" }, { "music" }, { "juce_core", "juce_data_structures", "juce_graphics" } } },
        { "audio", { { "model", "io", "audio" }, {}, { "juce_core", "juce_data_structures", "juce_audio_basics", "juce_audio_formats" } } },
        { "lanes", { { "model", "lanes" }, { "platform" }, { "juce_core", "juce_data_structures", "juce_graphics", "juce_gui_basics" } } },
        { "window", { { "model", "window" }, { "resources" }, { "juce_core", "juce_data_structures", "juce_graphics", "juce_gui_basics" } } },
        { "", { { "", "model", "io", "audio", "lanes", "window" }, { "engine" }, dataModules } },
    };
    return table;
}

/** The folder of tools/oxt a path below it lies in; "" for the tool's root. */
juce::String folderOf (const juce::String& relativePath)
{
    return relativePath.containsChar ('/') ? relativePath.upToFirstOccurrenceOf ("/", false, false) : juce::String();
}
} // namespace

TEST (OxtLayers, EveryIncludeFollowsTheTable)
{
    const juce::File root (QV_OXT_SOURCE);
    const auto files = root.findChildFiles (juce::File::findFiles, true, "*.h;*.cpp");
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        const auto path = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
        const auto layer = layers().find (folderOf (path));
        ASSERT_NE (layer, layers().end()) << path << " lies in a folder without a layer";

        juce::StringArray lines;
        file.readLines (lines);

        for (const auto& line : lines)
        {
            if (! line.trimStart().startsWith ("#include"))
                continue;

            const auto quoted = line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            const auto angled = line.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf ("/", false, false);
            SCOPED_TRACE (path + ": " + line);

            if (quoted.startsWith ("tools/oxt/"))
            {
                EXPECT_TRUE (layer->second.toolFolders.contains (folderOf (quoted.fromFirstOccurrenceOf ("tools/oxt/", false, false))));
            }
            else if (quoted.isNotEmpty())
            {
                EXPECT_TRUE (layer->second.kitFolders.contains (quoted.upToFirstOccurrenceOf ("/", false, false)));
            }
            else if (angled.startsWith ("juce_"))
            {
                EXPECT_TRUE (layer->second.juceModules.contains (angled));
            }
        }
    }
}
