#pragma once

#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/model/MediaRegistry.h"

#include <optional>

namespace oxt
{
/** SCORE_META_DATA: what the tool stores inside the host score for the whole
    score, the key editor state and the media registry. */
class ScoreMetaData
{
public:
    explicit ScoreMetaData (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** KEY_EDITOR_STATE, created when missing, with its defaults filled. */
    KeyEditorState getOrCreateKeyEditorState();

    /** MEDIA_REGISTRY, created when missing, with no base folder: "local"
        media resolve to no file through it. */
    MediaRegistry getOrCreateMediaRegistry();
    std::optional<MediaRegistry> findMediaRegistry() const;

private:
    juce::ValueTree tree;
};
} // namespace oxt
