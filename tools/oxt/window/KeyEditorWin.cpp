#include "tools/oxt/window/KeyEditorWin.h"

#include "tools/oxt/IOxtera.h"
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
KeyEditorHub::KeyEditorHub (KeyEditorContext& context, IOxtera& tool)
    : editor (context, tool.getTransport(), tool)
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
      hub (std::make_unique<KeyEditorHub> (context, tools))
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
