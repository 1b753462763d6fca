#include "tools/brv/model/BrvFingering.h"

#include "engine/text/OutsideText.h"

namespace brv
{
BrvFingering BrvFingering::fromString (juce::StringRef text)
{
    BrvFingering f;
    const auto v = text::parseOutsideJson (juce::String (text)).valueOr ({});
    const auto* o = v.getDynamicObject(); // an array is no fingering
    if (o == nullptr)
        return f;

    if (o->hasProperty ("chordName"))
        f.chordName = v["chordName"].toString();

    if (const auto bass = v["bassNote"]; bass.getDynamicObject() != nullptr)
        f.bassNote = BassNote { bass["text"].toString(), (int) bass["fretNumber"] };

    const auto* modes = v["stringModes"].getArray();
    if (modes == nullptr)
        return f;
    for (const auto& m : *modes)
    {
        if (m.getDynamicObject() == nullptr)
            continue;
        const auto mode = m["stringMode"].toString();
        f.stringModes[(int) m["stringNumber"]] = mode == "Muted" ? StringMode::Muted : mode == "Open" ? StringMode::Open : StringMode::none;
    }

    if (const auto* spots = v["spots"].getArray())
    {
        for (const auto& s : *spots)
        {
            if (s.getDynamicObject() == nullptr)
                continue;
            Spot spot { (int) s["stringNumber"], (int) s["fretNumber"], std::nullopt };
            if (s.getDynamicObject()->hasProperty ("fingerNumber"))
                spot.fingerNumber = (int) s["fingerNumber"];
            f.spots.push_back (spot);
        }
    }
    return f;
}

juce::var BrvFingering::toVar() const
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("chordName", chordName);
    if (bassNote)
    {
        auto* b = new juce::DynamicObject();
        b->setProperty ("text", bassNote->text);
        b->setProperty ("fretNumber", bassNote->fretNumber);
        o->setProperty ("bassNote", b);
    }

    juce::Array<juce::var> modes;
    for (const auto& [number, mode] : stringModes)
    {
        auto* m = new juce::DynamicObject();
        m->setProperty ("stringNumber", number);
        m->setProperty ("stringMode", mode == StringMode::Open ? "Open" : mode == StringMode::Muted ? "Muted" : "");
        modes.add (m);
    }
    o->setProperty ("stringModes", modes);

    juce::Array<juce::var> spotList;
    for (const auto& s : spots)
    {
        auto* e = new juce::DynamicObject();
        e->setProperty ("fretNumber", s.fretNumber);
        e->setProperty ("stringNumber", s.stringNumber);
        if (s.fingerNumber)
            e->setProperty ("fingerNumber", *s.fingerNumber);
        spotList.add (e);
    }
    o->setProperty ("spots", spotList);
    return o;
}

juce::String BrvFingering::toString() const { return juce::JSON::toString (toVar(), false, 15); }

void BrvFingering::setStringMode (int stringNumber, StringMode mode)
{
    if (mode == StringMode::none)
        stringModes.erase (stringNumber);
    else
        stringModes[stringNumber] = mode;
}

BrvFingering::StringMode BrvFingering::getStringMode (int stringNumber) const
{
    const auto found = stringModes.find (stringNumber);
    return found == stringModes.end() ? StringMode::none : found->second;
}

void BrvFingering::addOrUpdateSpot (int stringNumber, int fretNumber, std::optional<int> fingerNumber)
{
    for (auto& s : spots)
        if (s.stringNumber == stringNumber && s.fretNumber == fretNumber)
        {
            s.fingerNumber = fingerNumber;
            return;
        }
    spots.push_back ({ stringNumber, fretNumber, fingerNumber });
}

const BrvFingering::Spot* BrvFingering::findSpot (int stringNumber, int fretNumber) const
{
    for (const auto& s : spots)
        if (s.stringNumber == stringNumber && s.fretNumber == fretNumber)
            return &s;
    return nullptr;
}

void BrvFingering::removeSpot (int stringNumber, int fretNumber)
{
    spots.erase (std::remove_if (spots.begin(), spots.end(),
                                 [&] (const Spot& s) { return s.stringNumber == stringNumber && s.fretNumber == fretNumber; }),
                 spots.end());
}
} // namespace brv
