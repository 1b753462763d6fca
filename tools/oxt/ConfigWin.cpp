/*
 * Builds the preferences window around a panel that is filled from the current preferences when
 * the window is made. The buttons and the title bar's close button report to the listener, which
 * decides when the window is deleted. Saving reports PreferencesSaved and then Closed, while
 * cancelling reports Closed alone.
 */
#include "tools/oxt/ConfigWin.h"

#include "engine/action/AppInfo.h"
#include "tools/oxt/iface/IOxtPreferences.h"

namespace oxt
{
ConfigWin::Content::Content (IOxtPreferences& tools, std::function<void (MessageType)> reportTo) : panel (tools), report (std::move (reportTo))
{
    // Added before the buttons, so they lie in front: the panel's bounds reach below their region.
    addAndMakeVisible (panel);
    addAndMakeVisible (cancel);
    addAndMakeVisible (save);
    cancel.onClick = [this] { report (Closed); };
    save.onClick = [this]
    {
        panel.savePreferences();
        // The report of the save may delete the window, and this with it.
        auto reportNow = report;
        reportNow (PreferencesSaved);
        reportNow (Closed);
    };
    panel.loadCurrentValues();
}

juce::Rectangle<int> ConfigWin::Content::getButtonsRegion() const { return { 20, tabRows * 40 + 130, 560, 30 }; }

void ConfigWin::Content::resized()
{
    panel.setBounds (0, 0, getWidth(), getHeight() - 50);
    const auto region = getButtonsRegion();
    cancel.setBounds (360, region.getY(), 60, region.getHeight());
    save.setBounds (430, region.getY(), 150, region.getHeight());
}

ConfigWin::ConfigWin (Listener& l, IOxtPreferences& t)
    : juce::DocumentWindow (appInfo::getAppNameWithVersion() + " - Preferences", juce::Colour (0xfff0f0f0), juce::DocumentWindow::closeButton),
      listener (l),
      tools (t),
      content (t, [this] (MessageType type) { report (type); })
{
    setUsingNativeTitleBar (true);
    // The content is a member, so the window must not delete it.
    setContentNonOwned (&content, false);
}

void ConfigWin::resized()
{
    // The base class fits the content to the window, so the taller bounds have to be set after it.
    juce::DocumentWindow::resized();
    // Taller than the window: only its upper part, down to the buttons, shows.
    content.setBounds (0, 0, getWidth(), tabRows * 40 + 360);
}

void ConfigWin::closeButtonPressed() { report (Closed); }
} // namespace oxt
