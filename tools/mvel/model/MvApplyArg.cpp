#include "tools/mvel/model/MvApplyArg.h"

#include "music/Interval.h"
#include "music/Utils.h"

namespace mvel
{
namespace
{
    // A key's place on the circle of fifths (sharps positive, flats negative).
    int fifthsOfKey (const music::Pitch& tonic, bool major)
    {
        constexpr int letterFifths[] = { 0, 2, 4, -1, 1, 3, 5 }; // C D E F G A B
        const int diatonic = tonic.getDiatonicNumber();
        const int accidentals = tonic.getMidiNumber() - music::Pitch::fromDiatonicNumberAndAcc (diatonic, 0).getMidiNumber();
        return letterFifths[((diatonic % 7) + 7) % 7] + 7 * accidentals - (major ? 0 : 3);
    }

    // "Maj" of "-Maj3": the quality alone, as the host plug-in reads it.
    juce::String qualityName (const music::Interval& interval)
    {
        return interval.toString().removeCharacters ("-0123456789");
    }
} // namespace

music::Pitch spellKeyWithinSevenAccidentals (const music::Pitch& tonic, bool major)
{
    const int fifths = fifthsOfKey (tonic, major);
    // D# major (nine sharps) is written Eb major, Fb major (eight flats) E major.
    if (fifths > 7)
        return music::Pitch::fromDiatonicNumberAndMidiNumber (tonic.getDiatonicNumber() + 1, tonic.getMidiNumber());
    if (fifths < -7)
        return music::Pitch::fromDiatonicNumberAndMidiNumber (tonic.getDiatonicNumber() - 1, tonic.getMidiNumber());
    return tonic;
}

juce::String subActionName (ApplySubAction sub)
{
    switch (sub)
    {
        case ApplySubAction::InsertSignature:
            return "InsertSignature";
        case ApplySubAction::Play:
            return "Play";
        case ApplySubAction::TransposeMusic:
            break;
    }
    return "TransposeMusic";
}

juce::var buildApplyArg (const MvState& state, ApplySubAction sub)
{
    const auto tree = state.getTree();
    auto* arg = new juce::DynamicObject();
    const juce::var result (arg);

    // Every property first, so that the order is fixed whatever is filled in.
    arg->setProperty (mv::IDs::subAction, subActionName (sub));
    arg->setProperty (mv::IDs::trWrittenSig, state.getFlag (mv::IDs::transposeWrittenSignatures) ? "1" : "0");
    arg->setProperty (mv::IDs::autoPlay, state.getFlag (mv::IDs::autoPlay) ? "1" : "0");
    arg->setProperty (mv::IDs::mode, "K");
    for (const auto* id : { &mv::IDs::destKeyName, &mv::IDs::destKeyType, &mv::IDs::itvType, &mv::IDs::itvDegree, &mv::IDs::itvUpward, &mv::IDs::itvQuality })
        arg->setProperty (*id, juce::String());

    if (state.getTransposingMode() == MvState::TransposingMode::Interval)
    {
        arg->setProperty (mv::IDs::mode, "I");
        if (tree.hasProperty (mv::IDs::selectedInterval))
        {
            const auto interval = music::Interval::fromString (tree[mv::IDs::selectedInterval].toString());
            arg->setProperty (mv::IDs::itvType, interval.getTypeInHostFormat());
            arg->setProperty (mv::IDs::itvDegree, juce::String (interval.getDegree().getZeroBased()));
            arg->setProperty (mv::IDs::itvUpward, interval.isDownward() ? "0" : "1");
            arg->setProperty (mv::IDs::itvQuality, qualityName (interval));
            if (sub == ApplySubAction::InsertSignature)
            {
                const auto source = mv::Key::fromString (tree[mv::IDs::sourceKey].toString());
                // Only the name is sent; octave 4 keeps the tonic's diatonic
                // number positive for any step of up to an octave down and
                // its respelling (numbers below 0 truncate to C).
                const auto tonic = music::Pitch::fromString (juce::String (source.getName()) + "4");
                const auto moved = music::Utils::transposePitchByInterval (tonic, interval);
                arg->setProperty (mv::IDs::destKeyName,
                                  spellKeyWithinSevenAccidentals (moved, source.getType() == mv::Key::Major).toStringNoOctave());
            }
        }
    }
    else
    {
        const auto key = tree.hasProperty (mv::IDs::selectedKey)
                             ? mv::Key::fromString (tree[mv::IDs::selectedKey].toString())
                             : mv::Key();
        arg->setProperty (mv::IDs::destKeyName, juce::String (key.getName()));
        arg->setProperty (mv::IDs::destKeyType, state.getKnobKeyType() == mv::Key::Minor ? "Minor" : "Major");
    }
    return result;
}
} // namespace mvel
