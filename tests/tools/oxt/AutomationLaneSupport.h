#pragma once

#include "RollTestSupport.h"

#include "tools/oxt/automation/AuCon.h"
#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/model/Ids.h"

namespace oxt::test
{
/** The default automation lanes of one staff over four bars of 1024 ticks,
    206 px high (194 px between the margins) and 800 px wide; a bar is
    160 px. Lane ids: 1 MOD, 2 EXP (11), 3 VOL, 4 PAN (10), 5 SUS, 6 BND. */
struct AuFixture
{
    AuFixture()
    {
        staff = tools.addBarsAndStaff (4);
        tools.score.setLastPoser (Poser (4, 1023));
        tools.auMod.loadDefaultPref();
        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        con = std::make_unique<au::AuCon> (staff, tools, LaneContext (tools.score, state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings())));
        con->setSize (800, 206);
    }

    au::AuLane& lane (int id = 2) { return *con->getLane (id); }
    au::AuLaneTool& tool (int id = 2) { return *con->getTool (id); }
    Curve curve (int id = 2) { return lane (id).getCurve(); }

    void useNotePerformer() { tools.score.getOrCreateSoundSet().loadFromName ("NotePerformer"); }

    juce::MouseEvent event (au::AuLane& target, float x, float y, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &target, &target, now, { x, y }, now, 1, false);
    }

    /** A gesture through the lane's own mouse routing: press at the first
        point, drag through the others, release at the last. */
    void gesture (const std::vector<juce::Point<float>>& all, juce::ModifierKeys mods, int id = 2)
    {
        auto& l = lane (id);
        l.mouseDown (event (l, all.front().x, all.front().y, mods));
        for (size_t i = 1; i < all.size(); ++i)
            l.mouseDrag (event (l, all[i].x, all[i].y, mods));
        l.mouseUp (event (l, all.back().x, all.back().y, mods));
    }

    /** The curve as "bar,pos,val,R|J" entries. */
    juce::String nodes (int id = 2)
    {
        juce::StringArray out;
        for (const auto& child : curve (id).getValueTree())
        {
            const Node node (child);
            out.add (juce::String (node.getBarId()) + "," + juce::String (node.getPos()) + "," + juce::String (node.getVal())
                     + (node.getType() == Node::Ramp ? "R" : node.getType() == Node::Jump ? "J" : "?"));
        }
        return out.joinIntoString (" ");
    }

    juce::Image paint (int id = 2)
    {
        juce::Image image (juce::Image::ARGB, 800, 206, true);
        juce::Graphics g (image);
        lane (id).paintEntireComponent (g, false);
        return image;
    }

    std::vector<SentAction>& sent() { return tools.sender.sent; }

    FakeOxtera tools;
    Staff staff { juce::ValueTree (ids::STAFF) };
    std::unique_ptr<au::AuCon> con;
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
// The kit's Control is Ctrl with Alt on this platform.
inline const juce::ModifierKeys controlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier };
} // namespace oxt::test
