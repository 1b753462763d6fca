#include "tools/tb/model/ScoreLoader.h"

#include "tools/tb/model/ChordLists.h"

namespace tb
{
namespace
{
int toInt (const juce::var& v)
{
    return v.isString() ? v.toString().getIntValue() : (int) v;
}
} // namespace

bool ScoreLoader::load (const juce::var& reply)
{
    score.clear();
    if (reply.getDynamicObject() == nullptr)
        return false;

    if (const auto* bars = reply["barList"].getArray())
    {
        for (const auto& element : *bars)
        {
            if (element.getDynamicObject() == nullptr)
                continue;
            Bar bar;
            bar.setLength (toInt (element["length"]));
            bar.setBarNumber (toInt (element["barNumber"]));
            score.addBar (bar);
        }
    }

    if (const auto* staves = reply["staffList"].getArray())
    {
        for (const auto& element : *staves)
        {
            if (element.getDynamicObject() == nullptr)
                continue;
            Staff staff;
            staff.setStaffNum (toInt (element["staffNum"]));
            score.addStaff (staff);
            if (const auto* staffBars = element["staffBarList"].getArray())
            {
                for (const auto& barElement : *staffBars)
                {
                    StaffBar staffBar;
                    staff.addStaffBar (staffBar);
                    loadStaffBar (barElement, staffBar);
                }
            }
        }
    }
    return true;
}

bool ScoreLoader::loadStaffBar (const juce::var& element, StaffBar staffBar)
{
    const auto number = element["barNumber"];
    if (number.isInt() || number.isInt64())
        staffBar.setBarNumber ((int) number);

    if (const auto* chords = element["chordList"].getArray())
    {
        for (const auto& c : *chords)
        {
            auto tree = juce::ValueTree (ids::CHORD);
            tree.setProperty (ids::name, c["name"].toString(), nullptr);
            tree.setProperty (ids::chromaticBass, toInt (c["chromaticBass"]), nullptr);
            tree.setProperty (ids::diatonicBass, toInt (c["diatonicBass"]), nullptr);
            tree.setProperty (ids::diatonicRoot, toInt (c["diatonicRoot"]), nullptr);
            tree.setProperty (ids::chromaticRoot, toInt (c["chromaticRoot"]), nullptr);
            tree.setProperty (ids::barId, toInt (element["barNumber"]), nullptr);
            tree.setProperty (ids::pos, toInt (c["pos"]), nullptr);
            if (const auto* pitches = c["pitchList"].getArray())
                tree.setProperty (ids::pitchList, ChordPitchList (*pitches).toString(), nullptr);
            if (const auto* suffixes = c["suffixList"].getArray())
            {
                std::vector<juce::String> texts;
                for (const auto& s : *suffixes)
                    texts.push_back (s.toString());
                tree.setProperty (ids::suffixList, ChordSuffixList::fromSibeliusStringList (texts).toString(), nullptr);
            }
            staffBar.addChord (Chord (tree));
        }
    }
    return true;
}
} // namespace tb
