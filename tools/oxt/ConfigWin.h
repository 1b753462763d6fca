#pragma once

#include "tools/oxt/automation/AuPref.h"
#include "tools/oxt/iface/AppMsg.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
class IOxtPreferences;

/** The preferences window: the "Automation Tabs" panel with "Cancel" and
    "Save Preferences". Nothing reaches the preferences until the save. */
class ConfigWin : public juce::DocumentWindow,
                  public AppMsgSender
{
public:
    enum MessageType
    {
        Closed = 0,
        PreferencesSaved = 1
    };

    using Listener = gfx::MessageListener<MessageType>;

    /** The panel, its two buttons, and the "buttons" region below it; the
        buttons' reports go to `report`. */
    class Content : public juce::Component
    {
    public:
        Content (IOxtPreferences& tools, std::function<void (MessageType)> report);

        au::pref::AuPref& getPanel() { return panel; }
        juce::TextButton& getCancelButton() { return cancel; }
        juce::TextButton& getSaveButton() { return save; }
        juce::Rectangle<int> getButtonsRegion() const;

        void resized() override;

    private:
        au::pref::AuPref panel;
        juce::TextButton cancel { "Cancel" };
        juce::TextButton save { "Save Preferences" };
        std::function<void (MessageType)> report;
    };

    ConfigWin (Listener& listener, IOxtPreferences& tools);

    static constexpr int tabRows = au::AuMod::maxTabs;

    int getDefaultHeight() const { return tabRows * 40 + 180; }

    Content& getContent() { return content; }

    void closeButtonPressed() override;
    void resized() override;

private:
    void report (MessageType type) { listener.onMessage (type); }

    Listener& listener;
    IOxtPreferences& tools;
    Content content;
};
} // namespace oxt
