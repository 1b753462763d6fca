#pragma once

#include "tools/oxt/roll/VelLane.h"
#include "tools/oxt/roll/VelLaneTool.h"
#include "ui/gfx/MessageSender.h"
#include "ui/gui/Tab.h"

namespace oxt
{
/** What the velocity tab asks of the key editor window: kind 0 shows the
    velocity lanes of every staff, kind 1 hides them; 2 and 3 turn the
    command-note working mode on and off. */
struct KeyEditorHubMsg
{
    int kind = 0;
};

using KeyEditorHubMsgSender = gfx::MessageSender<KeyEditorHubMsg>;

/** Hears the hub's messages in onKeyEditorHubMsg. */
class KeyEditorHubMsgListener : public gfx::MessageListener<KeyEditorHubMsg>
{
public:
    void onMessage (const KeyEditorHubMsg& message) override { onKeyEditorHubMsg (message); }
    virtual void onKeyEditorHubMsg (const KeyEditorHubMsg& message) = 0;
};

namespace ve
{
    /** The velocity lane with its tool; the tool goes before the lane. */
    class VelCon : public juce::Component
    {
    public:
        VelCon (Staff staff, LaneContext context, IOxtera& tools);

        VelLane& getLane() { return lane; }
        VelLaneTool& getTool() { return tool; }
        void resized() override { lane.setBounds (getLocalBounds()); }

    private:
        VelLane lane;
        VelLaneTool tool;
    };

    /** The "Ve" tab: toggles the velocity lanes of every staff. */
    class VelTab : public gui::Tab,
                   public KeyEditorHubMsgSender
    {
    public:
        VelTab();

        void mouseDown (const juce::MouseEvent&) override { toggleState(); }
        void stateChanged (State newState) override;
        void paintTabContent (juce::Graphics& g, juce::Rectangle<float>& area) override;
    };
} // namespace ve

/** The velocity lane's shell in a track row; its VelCon starts hidden and
    the row shows it with the shell. */
class VelocityLane : public juce::Component
{
public:
    VelocityLane (Staff staff, LaneContext context, IOxtera& tools);

    ve::VelCon& getVelCon() { return con; }
    void resized() override { con.setBounds (getLocalBounds()); }

private:
    ve::VelCon con;
};

/** The velocity part of a track header. */
class VelocityLaneHeader : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff444444)); }
};
} // namespace oxt
