/*
 * Wraps child nodes of the metadata tree; the two creating getters add a missing child and pass no
 * undo manager, so that creation is not an undoable step.
 */
#include "tools/oxt/model/ScoreMetaData.h"

#include "tools/oxt/model/FindChild.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
ScoreMetaData::ScoreMetaData (juce::ValueTree node)
    : tree (std::move (node))
{
}

KeyEditorState ScoreMetaData::getOrCreateKeyEditorState()
{
    return KeyEditorState (tree.getOrCreateChildWithName (ids::KEY_EDITOR_STATE, nullptr));
}

MediaRegistry ScoreMetaData::getOrCreateMediaRegistry()
{
    return MediaRegistry (tree.getOrCreateChildWithName (ids::MEDIA_REGISTRY, nullptr));
}

std::optional<MediaRegistry> ScoreMetaData::findMediaRegistry() const
{
    return findChild<MediaRegistry> (tree, ids::MEDIA_REGISTRY);
}
} // namespace oxt
