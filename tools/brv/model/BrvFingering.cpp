/*
 * Reads a fingering from JSON text, edits it in memory and writes it back out as JSON. Reading and
 * writing use the same keys, so fromString can take in what toVar produces. Spots sit in a vector
 * in the order they were added and are matched by a linear search on string and fret together.
 * String modes sit in a map, so they are written in ascending string number whatever order they
 * were set in.
 */
#include "tools/brv/model/BrvFingering.h"

#include "engine/text/OutsideText.h"
#include "tools/brv/model/PayloadKeys.h"

namespace brv
{
BrvFingering BrvFingering::fromString (juce::StringRef text)
{
    BrvFingering f;
    // Text that does not parse becomes a void var, which holds no object, so it leaves by the same
    // early return as an array.
    const auto v = text::parseOutsideJson (juce::String (text)).valueOr ({});
    const auto* o = v.getDynamicObject(); // an array is no fingering
    if (o == nullptr)
        return f;

    if (o->hasProperty (keys::chordName))
        f.chordName = v[keys::chordName].toString();

    // A missing fret number converts to 0, which places the name at the nut.
    if (const auto bass = v[keys::bassNote]; bass.getDynamicObject() != nullptr)
        f.bassNote = BassNote { bass[keys::text].toString(), (int) bass[keys::fretNumber] };

    const auto* modes = v[keys::stringModes].getArray();
    if (modes == nullptr)
        return f;
    for (const auto& m : *modes)
    {
        if (m.getDynamicObject() == nullptr)
            continue;
        const auto mode = m[keys::stringMode].toString();
        // Any other text is stored as an explicit none entry. getStringMode reports it like a
        // missing one, but getStringModes still lists it and toVar writes it with an empty mode. A
        // repeated string number overwrites the earlier entry.
        f.stringModes[(int) m[keys::stringNumber]] = mode == "Muted" ? StringMode::Muted : mode == "Open" ? StringMode::Open : StringMode::none;
    }

    if (const auto* spots = v[keys::spots].getArray())
    {
        for (const auto& s : *spots)
        {
            if (s.getDynamicObject() == nullptr)
                continue;
            Spot spot { (int) s[keys::stringNumber], (int) s[keys::fretNumber], std::nullopt };
            // The key is tested first because a missing value would convert to 0, and "no finger"
            // must stay distinct from finger 0.
            if (s.getDynamicObject()->hasProperty (keys::fingerNumber))
                spot.fingerNumber = (int) s[keys::fingerNumber];
            f.spots.push_back (spot);
        }
    }
    return f;
}

juce::var BrvFingering::toVar() const
{
    // The raw objects made here are reference counted: each is owned by the var that wraps it, on
    // return or when set or added below.
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::chordName, chordName);
    if (bassNote)
    {
        auto* b = new juce::DynamicObject();
        b->setProperty (keys::text, bassNote->text);
        b->setProperty (keys::fretNumber, bassNote->fretNumber);
        o->setProperty (keys::bassNote, b);
    }

    juce::Array<juce::var> modes;
    for (const auto& [number, mode] : stringModes)
    {
        auto* m = new juce::DynamicObject();
        m->setProperty (keys::stringNumber, number);
        m->setProperty (keys::stringMode, mode == StringMode::Open ? "Open" : mode == StringMode::Muted ? "Muted" : "");
        modes.add (m);
    }
    // Written even when empty, because fromString gives up before the spots if this array is
    // absent.
    o->setProperty (keys::stringModes, modes);

    juce::Array<juce::var> spotList;
    for (const auto& s : spots)
    {
        auto* e = new juce::DynamicObject();
        e->setProperty (keys::fretNumber, s.fretNumber);
        e->setProperty (keys::stringNumber, s.stringNumber);
        if (s.fingerNumber)
            e->setProperty (keys::fingerNumber, *s.fingerNumber);
        spotList.add (e);
    }
    o->setProperty (keys::spots, spotList);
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
            // Passing no finger clears the number but keeps the spot.
            s.fingerNumber = fingerNumber;
            return;
        }
    spots.push_back ({ stringNumber, fretNumber, fingerNumber });
}

// The pointer refers into the vector, so adding or removing spots can leave it dangling.
const BrvFingering::Spot* BrvFingering::findSpot (int stringNumber, int fretNumber) const
{
    for (const auto& s : spots)
        if (s.stringNumber == stringNumber && s.fretNumber == fretNumber)
            return &s;
    return nullptr;
}

void BrvFingering::removeSpot (int stringNumber, int fretNumber)
{
    // Erases all matches, since fromString appends spots without looking for duplicates.
    spots.erase (std::remove_if (spots.begin(), spots.end(),
                                 [&] (const Spot& s) { return s.stringNumber == stringNumber && s.fretNumber == fretNumber; }),
                 spots.end());
}
} // namespace brv
