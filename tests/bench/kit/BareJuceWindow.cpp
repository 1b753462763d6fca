// The floor of a first launch: a JUCE application that opens a window, lets
// the message loop show it, and quits. With --idle it keeps the window open
// and does nothing until it is ended: the floor of an idle kit's wake-ups.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class BareWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "bare-juce-window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        window = std::make_unique<juce::DocumentWindow> ("bare", juce::Colours::grey, juce::DocumentWindow::allButtons);
        window->setSize (400, 300);
        window->setVisible (true);
        if (! commandLine.contains ("--idle"))
            juce::MessageManager::callAsync ([] { quit(); });
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareWindowApp)
