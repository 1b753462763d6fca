#include "tools/tb/TbActions.h"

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
            n->setProperty ("position", note.getPosition());
            n->setProperty ("duration", note.getDuration());
            n->setProperty ("pitch", note.getPitch());
            n->setProperty ("diatonicPitch", note.getDiatonicPitch());
            n->setProperty ("info", note.getInfo());
            notes.add (n);
        }
        auto* bar = new juce::DynamicObject();
        bar->setProperty ("barNumber", StaffBar (barTree).getBarNumber());
        bar->setProperty ("noteList", notes);
        bars.add (bar);
    }

    auto* staffObject = new juce::DynamicObject();
    staffObject->setProperty ("staffNum", staff.getStaffNum());
    staffObject->setProperty ("staffBarList", bars);

    auto* scoreObject = new juce::DynamicObject();
    scoreObject->setProperty ("staffList", juce::Array<juce::var> { juce::var (staffObject) });
    auto* arg = new juce::DynamicObject();
    arg->setProperty ("score", juce::var (scoreObject));
    return arg;
}
} // namespace tb
