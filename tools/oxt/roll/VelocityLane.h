#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/roll/VelLane.h"
#include "tools/oxt/roll/VelLaneTool.h"
#include "ui/gfx/MessageSender.h"
#include "ui/gui/Tab.h"

namespace oxt
{
class IOxtScore;
class IOxtHostActions;

/** What the velocity tab asks of the key editor window: to show or hide the
    velocity lanes of every staff, or to turn the command-note working mode
    on or off. */
struct KeyEditorHubMsg
{
    enum class Kind
    {
        showVelocityLanes = 0,
        hideVelocityLanes = 1,
        commandNoteModeOn = 2,
        commandNoteModeOff = 3
    };

    Kind kind = Kind::showVelocityLanes;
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
        VelCon (Staff staff, LaneContext context, OxtRoles<IOxtScore, IOxtHostActions> tools);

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
    VelocityLane (Staff staff, LaneContext context, OxtRoles<IOxtScore, IOxtHostActions> tools);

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
