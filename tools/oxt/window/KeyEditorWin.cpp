#include "tools/oxt/window/KeyEditorWin.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
KeyEditorContext::KeyEditorContext (Score s, TrackStyleSvc& styles)
    : score (s),
      keyEditorState (score.getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
      trackStyles (styles)
{
}

//==============================================================================
KeyEditor::KeyEditor (KeyEditorContext& c)
    : context (c)
{
}

void KeyEditor::centerContentVertically() {}
void KeyEditor::scrollToActiveRegion() {}
void KeyEditor::restoreUiState() {}

void KeyEditor::setTempoCurveLoadingOverlayVisible (bool visible)
{
    overlayVisible = visible;
    repaint();
}

void KeyEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2b2b2b));
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawText (context.getScore().getTitle(), getLocalBounds().reduced (8), juce::Justification::topLeft, true);
}

//==============================================================================
KeyEditorHub::KeyEditorHub (KeyEditorContext& context)
    : editor (context)
{
    addAndMakeVisible (editor);
}

void KeyEditorHub::refreshPreferences() {}

void KeyEditorHub::resized() { editor.setBounds (getLocalBounds()); }

//==============================================================================
KeyEditorWin::KeyEditorWin (IOxtera& t, KeyEditorContext c)
    : juce::DocumentWindow ("Oxtera", juce::Colour (0xff2b2b2b), juce::DocumentWindow::allButtons),
      tools (t),
      context (std::move (c)),
      hub (std::make_unique<KeyEditorHub> (context))
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setContentNonOwned (hub.get(), false);
    setSize (600, 400);
}

KeyEditorWin::~KeyEditorWin()
{
    clearContentComponent();
}

void KeyEditorWin::closeButtonPressed() { sendMessage ({ 0 }); }
} // namespace oxt
