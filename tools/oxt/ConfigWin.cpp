#include "tools/oxt/ConfigWin.h"

namespace oxt
{
ConfigWin::ConfigWin (Listener& l, IOxtera& t)
    : juce::DocumentWindow ("Oxtera Preferences", juce::Colour (0xfff0f0f0), juce::DocumentWindow::closeButton),
      listener (l),
      tools (t)
{
    setUsingNativeTitleBar (true);
}

void ConfigWin::closeButtonPressed() { listener.onMessage (Closed); }
} // namespace oxt
