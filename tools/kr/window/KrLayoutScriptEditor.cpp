/*
 * Text flows one way, from the state into the editor: a change of the bound property replaces
 * whatever was typed, and Return only signals onApply.
 */
#include "tools/kr/window/KrLayoutScriptEditor.h"

#include "tools/kr/window/KrFonts.h"

namespace kr
{
KrLayoutScriptEditor::KrLayoutScriptEditor (KrState s)
    : state (s), layoutScript (s.getTree(), ids::layoutScript, {}, [this] (const juce::var&) { syncFromState(); })
{
    setMultiLine (true, true);
    setReturnKeyStartsNewLine (true);
    setScrollbarsShown (true);
    setFont (fonts::scriptEditor());
    setText (state.getLayoutScript(), true);
}

void KrLayoutScriptEditor::syncFromState()
{
    setText (state.getLayoutScript(), true);
}

bool KrLayoutScriptEditor::keyPressed (const juce::KeyPress& key)
{
    // Caught before TextEditor sees it, which would start a new line instead of applying.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (key.getModifiers().isShiftDown())
            insertTextAtCaret ("\n");
        else if (onApply)
            onApply();
        // Return counts as handled even while onApply is empty.
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}
} // namespace kr
