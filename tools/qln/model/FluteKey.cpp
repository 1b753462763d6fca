/*
 * Works out from a key's text how far music moves between concert pitch and tablature, splitting
 * the move into an interval within octave 4 and a count of whole octaves. The playable range is
 * fixed and does not depend on the key.
 */
#include "tools/qln/model/FluteKey.h"

#include "music/Utils.h"

namespace qln
{
music::Pitch FluteKey::getPitch() const
{
    auto pitch = music::Pitch::fromString (key);
    if (pitch.getOctave() == 0)
        pitch.setOctave (4);
    return pitch;
}

FluteKey::TransposeIntervalInfo FluteKey::getTransposeIntervalInfo (TransposeDirection direction) const
{
    const auto reference = music::Pitch::fromString ("F#4");
    auto keyPitch = getPitch();
    const auto keyOctave = keyPitch.getOctave();
    // The octave is read before this line overwrites it. For "A3" the interval is taken between
    // F#4 and A4, a minor third, and concertOctaves becomes 3 - 4 = -1.
    keyPitch.setOctave (4);

    TransposeIntervalInfo info;
    info.interval = direction == TransposeDirection::Concert ? music::Interval::fromPitchDistance (reference, keyPitch)
                                                                : music::Interval::fromPitchDistance (keyPitch, reference);
    info.concertOctaves = keyOctave - 4;
    return info;
}

FluteKey::PlayableNotesInfo FluteKey::getPlayableNotesInfo()
{
    const auto low = music::Pitch::fromString ("F#4");
    music::Interval tenth (music::Interval::Degree (10), music::Interval::Und);
    tenth.setTypeSafe (music::Interval::Maj);
    const auto high = music::Utils::transposePitchByInterval (low, tenth);

    PlayableNotesInfo info;
    info.lowestPitch = low.getMidiNumber();
    info.highestPitch = high.getMidiNumber();
    info.uncomfortablePitches = { info.lowestPitch + 1 };
    return info;
}
} // namespace qln
