#pragma once

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/model/Track.h"
#include "tools/oxt/track/TrackStyleSvc.h"
#include "ui/widgets/DarkTextEditor.h"

#include <functional>

namespace oxt
{
/** The pop-up panel over a track header in which the user renames the
    track: an audio track's own name, or a staff's full and short names,
    which are written into the model at once and sent to the host as
    "setTrackProps". Every close goes through submitAndClose, so Return and
    a press outside both apply the editors; there is no cancel. It also
    carries the staff's colour and initials overrides through each submit.
    Message thread only. */
class TrackPropsPanel : public juce::Component,
                        private juce::ValueTree::Listener
{
public:
    TrackPropsPanel (Track track, IOxtHostActions& tool, TrackStyleSvc& styleService);
    ~TrackPropsPanel() override;

    /** Called at the end of every submitAndClose; the owner hides the panel. */
    std::function<void()> onClose;

    /** Fills the editors from the model and repaints. */
    void syncFromState();

    /** Applies the editors to the model, sends "setTrackProps" for a staff,
        then calls onClose. */
    void submitAndClose();

    /** Writes the colour and initials editors into the staff's overrides
        (tracks with a staff only). */
    void applyStyleFromEditors();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "|" and ":" shape the "setTrackProps" record, which has no escape:
        a name holding them would split it or aim it at another staff. They
        become "/" and " -". */
    static juce::String cleanRecordName (const juce::String& typed);

    DarkTextEditor nameEditor;
    DarkTextEditor shortNameEditor;
    DarkTextEditor colorEditor;
    DarkTextEditor initialsEditor;
    juce::TextButton resetStyleButton { "Reset style" };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void repaintAncestors();

    IOxtHostActions& tool;
    TrackStyleSvc& styleService;
    Track track;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree trackTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackPropsPanel)
};
} // namespace oxt
