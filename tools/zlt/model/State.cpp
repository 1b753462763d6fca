/*
 * Reads and writes the clip, the snap setting and the library node in one ValueTree, passing null
 * for the undo manager. The clip lives there as text and is parsed on each read. Migration and the
 * snap default can run again without further effect.
 */
#include "tools/zlt/model/State.h"

#include "tools/zlt/model/ClipText.h"
#include "tools/zlt/payload/SnapSettings.h"
#include "tools/zlt/payload/TransferMode.h"

namespace zlt
{
const juce::Identifier State::ZLT_STATE { "ZLT_STATE" };
const juce::Identifier State::transferMode { "transferMode" };
const juce::Identifier State::includeAutomation { "includeAutomation" };
const juce::Identifier State::snapSettings { "snapSettings" };
const juce::Identifier State::chipContent { "chipContent" };
const juce::Identifier State::importFileToWatch { "importFileToWatch" };
const juce::Identifier State::chipFile { "chipFile" };
const juce::Identifier State::exportChipContent { "exportChipContent" };
const juce::Identifier State::importChipContent { "importChipContent" };

void State::setChipContentVar (const juce::var& clip)
{
    tree.setProperty (chipContent, clipToText (clip), nullptr);
}

juce::var State::getChipContentVar() const
{
    return clipFromText (tree[chipContent].toString());
}

void State::migrateLegacyChipContent()
{
    // A clip already in chipContent wins, and the legacy texts are then dropped without being
    // looked at.
    if (tree[chipContent].toString().isEmpty())
    {
        const auto exportClipText = tree[exportChipContent].toString();
        const auto importClipText = tree[importChipContent].toString();
        // The stored direction only sets which text is tried first: Import with an empty import
        // text still takes the export text.
        const auto mode = TransferMode::fromString (tree[transferMode].toString());
        juce::String chosen;
        if (mode == TransferMode::Import && importClipText.isNotEmpty())
            chosen = importClipText;
        else if (exportClipText.isNotEmpty())
            chosen = exportClipText;
        else
            chosen = importClipText;
        if (chosen.isNotEmpty())
            tree.setProperty (chipContent, chosen, nullptr);
    }
    // Removal has to follow the reads above, or the legacy clips would be lost.
    tree.removeProperty (exportChipContent, nullptr);
    tree.removeProperty (importChipContent, nullptr);
}

void State::ensureSnapSettingsDefault()
{
    if (! tree.hasProperty (snapSettings))
        tree.setProperty (snapSettings, SnapSettings {}.toString(), nullptr);
}

ClipLibrary State::getOrCreateClipLibrary()
{
    auto library = tree.getChildWithName (ClipLibrary::CLIP_LIBRARY);
    if (! library.isValid())
    {
        library = juce::ValueTree (ClipLibrary::CLIP_LIBRARY);
        tree.appendChild (library, nullptr);
    }
    // The wrapper refers to the node inside this tree, so edits through it change the state.
    return ClipLibrary (library);
}
} // namespace zlt
