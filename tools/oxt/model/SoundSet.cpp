/*
 * Stores the sound set as a name and a play line delay, which loadFromName writes together so that
 * they match.
 */
#include "tools/oxt/model/SoundSet.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
namespace
{
    const juce::String notePerformer { "NotePerformer" };
} // namespace

SoundSet::SoundSet (juce::ValueTree node)
    : tree (std::move (node))
{
}

juce::String SoundSet::getName() const { return tree[ids::name].toString(); }
int SoundSet::getPlayLineDelayMillis() const { return static_cast<int> (tree[ids::playLineDelayMillis]); }
bool SoundSet::isNotePerformer() const { return getName() == notePerformer; }

void SoundSet::loadFromName (const juce::String& name)
{
    // The comparison is case-sensitive, and the given text itself is not kept when it does not
    // match.
    const auto isNp = name == notePerformer;
    tree.setProperty (ids::name, isNp ? notePerformer : juce::String ("default"), nullptr);
    tree.setProperty (ids::playLineDelayMillis, isNp ? 1000 : 0, nullptr);
}
} // namespace oxt
