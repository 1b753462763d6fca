#include "tools/kr/window/KrLayoutScriptEditor.h"

#include "tools/kr/window/KrFonts.h"

namespace kr
{
KrLayoutScriptEditor::KrLayoutScriptEditor (KrState s) : state (s), tree (s.getTree())
{
    setMultiLine (true, true);
    setReturnKeyStartsNewLine (true);
    setScrollbarsShown (true);
    setFont (fonts::scriptEditor());
    setText (state.getLayoutScript(), true);
    tree.addListener (this);
}

KrLayoutScriptEditor::~KrLayoutScriptEditor()
{
    tree.removeListener (this);
}

void KrLayoutScriptEditor::syncFromState()
{
    setText (state.getLayoutScript(), true);
}

bool KrLayoutScriptEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (key.getModifiers().isShiftDown())
            insertTextAtCaret ("\n");
        else if (onApply)
            onApply();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

void KrLayoutScriptEditor::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && property == ids::layoutScript)
        syncFromState();
}
} // namespace kr
