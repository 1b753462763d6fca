#include "tests/tools/oxt/FakeOxtera.h"

#include "tools/brv/window/BrvGadget.h"
#include "tools/lv/window/LvPedalboard.h"
#include "tools/mvel/window/MvIntervalTypeWidget.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/track/BtnMute.h"
#include "tools/qln/window/QlnDiagramBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// One widget that mirrors a property of its own tree, with a child node
// below that tree carrying a property of the same name. `outOfStep` gives
// the widget a look no state of its tree gives it; a widget that hears its
// property follows the tree again and drops that look.
struct Row
{
    const char* what;
    std::function<void()> outOfStep;
    std::function<bool()> showsOutOfStep;
    std::function<void()> changeChild; // the same-named property of a foreign child
    std::function<void()> changeOwn;   // the property the widget mirrors
    std::shared_ptr<void> keep;         // the widget and whatever it needs
};

juce::ValueTree withChild (juce::ValueTree tree)
{
    tree.appendChild (juce::ValueTree ("CHILD"), nullptr);
    return tree;
}

Row lyrvanePedals()
{
    auto tree = withChild (juce::ValueTree ("LV_STATE"));
    tree.setProperty (lv::ids::pedaling, "-------", nullptr);
    auto board = std::make_shared<lv::LvPedalboard> (lv::LvState (tree));
    return { "Lyrvane's pedal sliders",
             [board] { board->getSlider ("D").setPosition (lv::LvPedalPosition::Flat); },
             [board] { return board->getSlider ("D").getPosition() == lv::LvPedalPosition::Flat; },
             [tree] { tree.getChild (0).setProperty (lv::ids::pedaling, "bbbbbbb", nullptr); },
             [tree]() mutable { tree.setProperty (lv::ids::pedaling, "-#-----", nullptr); },
             board };
}

Row brevonSizes()
{
    auto tree = withChild (juce::ValueTree ("BRV_STATE"));
    auto sizes = std::make_shared<brv::BrvDiagramSizeWidget> (brv::BrvState (tree));
    const auto nonePressed = [sizes] { return ! sizes->getSmall().isPressed() && ! sizes->getMid().isPressed() && ! sizes->getBig().isPressed(); };
    return { "Brevon's diagram sizes",
             [sizes] { sizes->getMid().setPressed (false); },
             nonePressed,
             [tree] { tree.getChild (0).setProperty (brv::ids::diagramSize, "Big", nullptr); },
             [tree]() mutable { tree.setProperty (brv::ids::diagramSize, "Small", nullptr); },
             sizes };
}

Row quellanFluteType()
{
    auto tree = withChild (juce::ValueTree ("QLN_STATE"));
    auto type = std::make_shared<qln::QlnFluteTypeWidget> (qln::QlnState (tree));
    return { "Quellan's flute type",
             [type] { type->getFiveHole().setPressed (false); type->getSixHole().setPressed (false); },
             [type] { return ! type->getFiveHole().isPressed() && ! type->getSixHole().isPressed(); },
             [tree] { tree.getChild (0).setProperty (qln::ids::fluteType, "SixHole", nullptr); },
             [tree]() mutable { tree.setProperty (qln::ids::fluteType, "SixHole", nullptr); },
             type };
}

Row morvelQualities()
{
    auto tree = withChild (juce::ValueTree ("MV_STATE"));
    auto qualities = std::make_shared<mvel::MvIntervalTypeWidget> (mvel::MvState (tree));
    const auto allPressed = [qualities]
    {
        for (int row = 0; row < 5; ++row)
            if (! qualities->getButton (row).isPressed())
                return false;
        return true;
    };
    return { "Morvel's interval qualities",
             [qualities]
             {
                 for (int row = 0; row < 5; ++row)
                     qualities->getButton (row).setPressed (true);
             },
             allPressed,
             [tree] { tree.getChild (0).setProperty (mv::IDs::transposingMode, "Interval", nullptr); },
             [tree] { mvel::MvState (tree).setTransposingMode (mvel::MvState::TransposingMode::Interval); },
             qualities };
}

// A notation track's mute lives on its staff, below the track: that child
// counts, a further child of the track does not.
Row oxteraMute()
{
    struct Kept
    {
        oxt::test::FakeOxtera tools;
        std::unique_ptr<oxt::header::BtnMute> mute;
    };
    auto kept = std::make_shared<Kept>();
    oxt::Staff staff (kept->tools.score.getOrCreateStaff (1));
    auto track = *oxt::Track::fromStaff (staff);
    auto trackTree = track.getValueTree();
    trackTree.appendChild (juce::ValueTree ("CHILD"), nullptr);
    kept->mute = std::make_unique<oxt::header::BtnMute> (track, kept->tools);
    auto* mute = kept->mute.get();
    return { "Oxtera's mute button",
             [mute] { mute->isOn = true; },
             [mute] { return mute->isOn; },
             [trackTree] { trackTree.getChildWithName ("CHILD").setProperty (oxt::ids::mute, "muted", nullptr); },
             [staff]() mutable { staff.setMute (oxt::Staff::HalfMuted); },
             kept };
}
} // namespace

// The listeners these widgets used to have heard a property by its name
// alone, so a child node carrying the same name moved them back into step
// with their own tree; now only their own tree (or the child that holds
// the property, as a notation track's staff) counts.
TEST (ToolListeners, AChildsPropertyOfTheSameNameLeavesTheWidgetAlone)
{
    const std::function<Row()> rows[] = { lyrvanePedals, brevonSizes, quellanFluteType, morvelQualities, oxteraMute };
    for (const auto& make : rows)
    {
        auto row = make();
        SCOPED_TRACE (row.what);
        row.outOfStep();
        ASSERT_TRUE (row.showsOutOfStep());
        row.changeChild();
        EXPECT_TRUE (row.showsOutOfStep()) << "a child's property moved the widget";
        row.changeOwn();
        EXPECT_FALSE (row.showsOutOfStep()) << "the widget's own property did not reach it";
    }
}
