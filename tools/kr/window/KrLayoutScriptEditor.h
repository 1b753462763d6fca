#pragma once

#include "tools/kr/model/KrState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kr
{
/** The layout script editor: shows the state's script and follows every
    change of it (typing does not write back). Return applies, Shift-Return
    breaks the line. Message thread. */
class KrLayoutScriptEditor : public juce::TextEditor,
                             private juce::ValueTree::Listener
{
public:
    explicit KrLayoutScriptEditor (KrState state);
    ~KrLayoutScriptEditor() override;

    /** Called by Return; empty until the window sets it. */
    std::function<void()> onApply;

    /** Replaces the text with the state's script (empty when absent). */
    void syncFromState();

    bool keyPressed (const juce::KeyPress& key) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    KrState state;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KrLayoutScriptEditor)
};
} // namespace kr
