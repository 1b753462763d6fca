// oxtwin: Oxtera's editor window from a shell, one line per call: the time
// display's text, the offset a ruler click scrubs to, the records of the
// hit-point actions, the snap toolbar's combos, and the tracks area's rows.

#include "OxtwinRows.h"

#include "engine/product/Product.h"
#include "tests/tools/support/DriverSupport.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/window/HitPointActions.h"
#include "tools/oxt/window/RulerTool.h"
#include "tools/oxt/window/SnapToolbar.h"
#include "tools/oxt/window/TransportBar.h"

#include <iostream>

using namespace oxt;

namespace
{
// Must stay above the driver: the driver is built from a pointer into this string, and objects in
// one file are initialised in the order they are defined.
const juce::String usage = juce::String ("usage: oxtwin <subcommand> ...\n"
                                         "  time MS                              the time display's text for MS milliseconds\n"
                                         "  scrub METER OFFSET [free]            the offset a click in the ruler's lower stripe at OFFSET\n"
                                         "                                       of a bar in METER (\"6/8\") scrubs to; free: with Control\n"
                                         "  record add LABEL BAR POS             the \"dataStr\" of addHitPoint\n"
                                         "  record edit ID LABEL [BAR POS]       the \"dataStr\" of editHitPoint (a rename, or a move)\n"
                                         "  record delete ID                     the \"dataStr\" of deleteHitPoint\n"
                                         "  snap SETTINGS-JSON [CHOICE]          the resolution and tuplet combos' ids for SNAP_SETTINGS\n"
                                         "                                       properties, then the properties after choosing that\n"
                                         "                                       resolution id\n")
                           + oxtwin::rowsUsage;
const qvdrv::Driver driver { "oxtwin", usage.toRawUTF8() };

/** Prints the record of every action committed through it. */
struct PrintingSender : IProductActionSender
{
    // Stands in for a connection: the record goes to stdout and no reply ever comes back. The flag
    // makes no difference here.
    void sendAction (WebSocketAction& action, bool) override { std::cout << action.getArg()["dataStr"].toString() << "\n"; }
    // Forwards to sendAction, so an action prints its record whichever of the two ways it is sent.
    void sendActionWithPressureLimit (WebSocketAction& action) override { sendAction (action, true); }
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
    void purgePlaybackPendingResponses() override {}
};

int time (const juce::StringArray& args)
{
    if (args.size() != 1)
        return driver.fail ("time needs MS");
    std::cout << TimeDisplay::formatTime (args[0].getIntValue()) << "\n";
    return 0;
}

// Builds a score with a single bar in the given meter, since snapping to a beat needs a bar to
// look the meter up in.
int scrub (const juce::StringArray& args)
{
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "free"))
        return driver.fail ("scrub needs METER OFFSET [free]");
    const auto meter = Meter::fromString (args[0]);
    Score score { juce::ValueTree (ids::SCORE) };
    Bar bar (score.getOrCreateBar (1));
    bar.setMeter (meter.numerator, meter.denominator);
    const Poser pressed (1, args[1].getIntValue());
    // With "free" the pressed position is kept as it is, so "6/8 100 free" prints 100. Otherwise
    // the ruler tool moves it to the start of a beat.
    const auto scrubbed = args.size() == 3 ? pressed : ruler::RulerTool::snapToBeatStart (score, pressed);
    std::cout << scrubbed.getPos() << "\n";
    return 0;
}

// Makes a hit point that belongs to no list, which is enough for editing and deleting: the
// commands name the hit point by its id.
juce::ValueTree hitPointWithId (int id, const juce::String& label)
{
    juce::ValueTree node (ids::HITPOINT);
    node.setProperty (ids::id, id, nullptr);
    node.setProperty (ids::label, label, nullptr);
    return node;
}

int record (const juce::StringArray& args)
{
    PrintingSender sender;
    // JUCE returns an empty string for an index past the end, so calling this without arguments
    // matches no kind and ends in the usage error.
    const auto kind = args[0];
    if (kind == "add" && args.size() == 4)
    {
        HitPointList list { juce::ValueTree (ids::HITPOINTLIST) };
        actions::AddHitPoint add;
        add.begin();
        // The label is set on the new hit point's tree before the commit, because the sender
        // prints the record as the action is committed. A label set later would be missing from
        // it.
        add.addHitPoint (HitPointList (list.getValueTree()), Poser (args[2].getIntValue(), args[3].getIntValue()))
            .getValueTree()
            .setProperty (ids::label, args[1], nullptr);
        add.commit (sender);
        return 0;
    }
    // "edit 7 Verse" makes three arguments and renames; "edit 7 Verse 2 128" makes five and also
    // moves the hit point to bar 2, position 128. Four would be a bar without a position and fall
    // through to the error.
    if (kind == "edit" && (args.size() == 3 || args.size() == 5))
    {
        const HitPoint hitPoint (hitPointWithId (args[1].getIntValue(), {}));
        actions::EditHitPoint edit;
        edit.begin();
        // The hit point was made with an empty label, and the new one is handed over separately.
        // It is passed on for a move as well, so a move has to repeat the label.
        edit.updateHitPoint (hitPoint, args[2]);
        if (args.size() == 5)
            edit.updateHitPointPoser (hitPoint, Poser (args[3].getIntValue(), args[4].getIntValue()));
        edit.commit (sender);
        return 0;
    }
    if (kind == "delete" && args.size() == 2)
    {
        actions::DeleteHitPoint deletion;
        deletion.begin();
        deletion.setHitPoint (HitPoint (hitPointWithId (args[1].getIntValue(), {})));
        deletion.commit (sender);
        return 0;
    }
    return driver.fail ("record needs add LABEL BAR POS, edit ID LABEL [BAR POS] or delete ID");
}

juce::String propertiesOf (const juce::ValueTree& tree)
{
    // The var built below takes over this reference-counted object and frees it, so there is no
    // delete here.
    auto* object = new juce::DynamicObject();
    for (int i = 0; i < tree.getNumProperties(); ++i)
        object->setProperty (tree.getPropertyName (i), tree[tree.getPropertyName (i)]);
    // The last argument puts the JSON on a single line, in keeping with the tool's one line per
    // answer.
    return juce::JSON::toString (juce::var (object), true);
}

int snap (const juce::StringArray& args)
{
    if (args.isEmpty() || args.size() > 2)
        return driver.fail ("snap needs SETTINGS-JSON [CHOICE]");
    const auto settings = juce::JSON::parse (args[0]);
    // Malformed JSON also ends here, since it parses to a value that is no object. The check must
    // come before getDynamicObject is dereferenced.
    if (! settings.isObject())
        return driver.fail ("SETTINGS-JSON is not an object");
    juce::ValueTree tree (ids::SNAP_SETTINGS);
    for (const auto& property : settings.getDynamicObject()->getProperties())
        tree.setProperty (property.name, property.value, nullptr);

    // A ValueTree is a handle to shared data, so what the widget changes through its settings
    // shows up in tree, which is printed at the end.
    SnapSettingsWidget widget { SnapSettings (tree) };
    std::cout << widget.getResolutionCombo().getSelectedId() << " " << widget.getTupletCombo().getSelectedId() << "\n";
    if (args.size() == 2)
    {
        // The combo reports only a pick that differs from what it shows.
        auto& combo = widget.getResolutionCombo();
        // Calls the handler directly in place of a click. A choice equal to the one shown is
        // skipped, and the properties are then printed unchanged.
        if (args[1] != combo.getSelectedId() && combo.onChange)
            combo.onChange (args[1]);
        std::cout << propertiesOf (tree) << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE has to be set up before a handler creates the toolbar widget, and must stay so until
    // dispatch returns.
    juce::ScopedJuceInitialiser_GUI juce;
    return driver.dispatch (argc, argv, { { "time", time }, { "scrub", scrub }, { "record", record }, { "snap", snap }, { "rows", oxtwin::rows } });
}
