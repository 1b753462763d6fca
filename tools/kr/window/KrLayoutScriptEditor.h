#pragma once

#include "tools/kr/model/KrState.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kr
{
/** The layout script editor: shows the state's script and follows every
    change of it (typing does not write back). Return applies, Shift-Return
    breaks the line. Message thread. */
class KrLayoutScriptEditor : public juce::TextEditor
{
public:
    explicit KrLayoutScriptEditor (KrState state);

    /** Called by Return; empty until the window sets it. */
    std::function<void()> onApply;

    /** Replaces the text with the state's script (empty when absent). */
    void syncFromState();

    bool keyPressed (const juce::KeyPress& key) override;

private:
    KrState state;
    gui::BoundProperty<juce::var> layoutScript; // the state's, which the editor shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KrLayoutScriptEditor)
};
} // namespace kr
