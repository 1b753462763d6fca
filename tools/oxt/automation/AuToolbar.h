#pragma once

#include "ui/gfx/MessageSender.h"
#include "ui/gui/Message.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace oxt
{
class IOxtPreferences;
}

namespace oxt::au
{
/** What the tab bar tells its listeners. The kind is kept in the base's
    number; receivers ignore kinds they do not know. */
class AuToolbarMsg : public gui::Message
{
public:
    enum class Kind
    {
        /** The tab of lane `laneId` was clicked. */
        tabClicked = 1
    };

    AuToolbarMsg() = default;
    AuToolbarMsg (Kind kindToSend, int lane)
        : laneId (lane)
    {
        kind = static_cast<int> (kindToSend);
    }

    Kind getKind() const { return static_cast<Kind> (kind); }

    int laneId = 0;
};

using AuToolbarMsgSender = gfx::MessageSender<AuToolbarMsg>;

/** Hears the tab bar's messages in onAuToolbarMsg. */
class AuToolbarMsgListener : public gfx::MessageListener<AuToolbarMsg>
{
public:
    void onMessage (const AuToolbarMsg& message) override { onAuToolbarMsg (message); }
    virtual void onAuToolbarMsg (const AuToolbarMsg& message) = 0;
};

/** One automation tab: its lane's colour (lighter under the mouse) and
    label; a press runs the click callback. */
class AuTab : public juce::Component
{
public:
    AuTab (int laneId, const juce::String& label, juce::Colour colour);

    std::function<void()> onClick;

    int getLaneId() const { return laneId; }
    const juce::String& getLabel() const { return label; }
    juce::Colour getColour() const { return colour; }
    bool isHover() const { return hover; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    int laneId = 0;
    juce::String label;
    juce::Colour colour { 0xff999999 };
    bool hover = false;
};

/** The automation tab bar: one 40 px tab per shown lane configuration,
    5 px apart, in list order. Only its tabs take clicks. */
class AuToolbar : public juce::Component,
                  public AuToolbarMsgSender
{
public:
    static constexpr int tabWidth = 40;
    static constexpr int tabGap = 5;

    AuToolbar();

    /** Replaces the tabs by the module's shown configurations. */
    void loadTabs (IOxtPreferences& tools);
    void addTab (int laneId, const juce::String& label, juce::Colour colour);

    const std::vector<std::unique_ptr<AuTab>>& getTabs() const { return tabs; }

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    std::vector<std::unique_ptr<AuTab>> tabs;
};
} // namespace oxt::au
