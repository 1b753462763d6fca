#include "tools/tb/TbActions.h"

#include "tools/tb/model/PayloadKeys.h"

namespace tb
{
juce::var TbActionWrite::buildArgFromScore (const Score& score)
{
    const auto staffList = score.getTree().getChildWithName (ids::STAFF_LIST);
    const Staff staff (staffList.getChild (0));

    juce::Array<juce::var> bars;
    for (const auto& barTree : staff.findStaffBarList())
    {
        juce::Array<juce::var> notes;
        for (const auto& noteTree : barTree.getChildWithName (ids::NOTE_LIST))
        {
            const Note note (noteTree);
            auto* n = new juce::DynamicObject();
            n->setProperty (keys::position, note.getPosition());
            n->setProperty (keys::duration, note.getDuration());
            n->setProperty (keys::pitch, note.getPitch());
            n->setProperty (keys::diatonicPitch, note.getDiatonicPitch());
            n->setProperty (keys::info, note.getInfo());
            notes.add (n);
        }
        auto* bar = new juce::DynamicObject();
        bar->setProperty (keys::barNumber, StaffBar (barTree).getBarNumber());
        bar->setProperty (keys::noteList, notes);
        bars.add (bar);
    }

    auto* staffObject = new juce::DynamicObject();
    staffObject->setProperty (keys::staffNum, staff.getStaffNum());
    staffObject->setProperty (keys::staffBarList, bars);

    auto* scoreObject = new juce::DynamicObject();
    scoreObject->setProperty (keys::staffList, juce::Array<juce::var> { juce::var (staffObject) });
    auto* arg = new juce::DynamicObject();
    arg->setProperty (keys::score, juce::var (scoreObject));
    return arg;
}
} // namespace tb
