/*
 * Reads and writes the stem and option trees and builds the export argument from them. The
 * wrappers hold handles to shared ValueTree nodes, so setting a property on a Stem that was looked
 * up changes the score itself and reaches its listeners. Writes pass no undo manager, so they
 * leave no undo step.
 */
#include "tools/vd/model/VdState.h"

#include "tools/vd/model/VdConstants.h"

namespace vd
{
juce::String VdState::option (const juce::Identifier& property) const
{
    return tree.getProperty (property, VdConstants::kFormatDefault).toString();
}

VdStemExportStatus VdScoreState::Stem::getExportStatus() const
{
    return VdStemExportStatusText::fromString (tree[ids::exportStatus].toString());
}

void VdScoreState::Stem::setExportStatus (VdStemExportStatus status)
{
    tree.setProperty (ids::exportStatus, VdStemExportStatusText::toString (status), nullptr);
}

int VdScoreState::StemList::generateNextStemId()
{
    // The counter lives in the tree and removing a stem does not lower it: after stems 1 to 3,
    // removing 3 still makes the next id 4.
    const int next = (int) tree.getProperty (ids::stemIdAutoIncr, 0) + 1;
    tree.setProperty (ids::stemIdAutoIncr, next, nullptr);
    return next;
}

void VdScoreState::StemList::appendStem (const Stem& stem)
{
    // Id 0 is how a missing id reads, so such a stem could not be told apart by findStemById.
    if (stem.getTree().hasProperty (ids::id) && stem.getId() != 0)
        tree.appendChild (stem.getTree(), nullptr);
}

juce::Array<VdScoreState::Stem> VdScoreState::StemList::getStems() const
{
    juce::Array<Stem> stems;
    for (const auto& child : tree)
        if (child.hasType (ids::STEM))
            stems.add (Stem (child));
    return stems;
}

VdScoreState::StemList VdScoreState::getOrCreateStemList()
{
    return StemList (tree.getOrCreateChildWithName (ids::STEM_LIST, nullptr));
}

VdScoreState::Stem VdScoreState::findStemById (int id) const
{
    const auto list = tree.getChildWithName (ids::STEM_LIST);
    for (const auto& child : list)
        if (child.hasType (ids::STEM) && (int) child.getProperty (ids::id, 0) == id)
            return Stem (child);
    // The invalid tree is passed explicitly because Stem's default argument would make a new,
    // valid STEM node, which callers would take for a match.
    return Stem (juce::ValueTree());
}

void VdScoreState::replaceWith (const juce::ValueTree& source)
{
    tree.removeAllChildren (nullptr);
    tree.removeAllProperties (nullptr);
    if (! source.isValid())
        return;
    tree.copyPropertiesFrom (source, nullptr);
    // A node can have only one parent, so copies are added and the source keeps its children.
    for (const auto& child : source)
        tree.appendChild (child.createCopy(), nullptr);
}

juce::String VdUtils::stemNameFromShortNameList (const juce::String& names)
{
    if (names.isEmpty())
        return juce::File::createLegalFileName ({});

    // Splitting comes first, as createLegalFileName would drop the "|". "Vln. I|Vc." gives "Vln-I"
    // and "Vc", then "Vln-I_Vc".
    juce::StringArray pieces;
    pieces.addTokens (names, "|", {});
    for (auto& piece : pieces)
        piece = piece.removeCharacters (".").replaceCharacter (' ', '-');
    return juce::File::createLegalFileName (pieces.joinIntoString ("_"));
}

juce::var buildExportArgForStem (const VdState& state, const VdScoreState& scoreState, int stemId)
{
    // The returned var takes over this reference-counted object, as the list's var does with
    // entry.
    auto* arg = new juce::DynamicObject();
    arg->setProperty (ids::exportFolder, scoreState.getExportFolder());

    juce::Array<juce::var> stems;
    if (const auto stem = scoreState.findStemById (stemId); stem.isValid())
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty (ids::id, stem.getId());
        // The host builds a file path from the name: a name read back from a
        // score never reaches it with a separator in it.
        entry->setProperty (ids::name, juce::File::createLegalFileName (stem.getName()));
        stems.add (juce::var (entry));
    }
    arg->setProperty (ids::stemList, stems);
    arg->setProperty (ids::sampleRate, state.getSampleRate());
    arg->setProperty (ids::bitDepth, state.getBitDepth());
    arg->setProperty (ids::bitRate, state.getBitRate());
    arg->setProperty (ids::audioFormat, state.getAudioFormat());
    return arg;
}
juce::String VdUtils::legalStemName (const juce::String& typed)
{
    return juce::File::createLegalFileName (typed);
}
} // namespace vd
