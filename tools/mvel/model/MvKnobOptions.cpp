/*
 * Translates between option numbers, drag offsets and the texts in the state tree. optionForOffset
 * turns a point into an option, select stores that option as a key or an interval, and selectedIn
 * finds the option again from the stored text. The quality buttons change the stored interval and
 * record it as the last pressed one, from which select takes the quality for the next degree. The
 * tree carries all of this; MvDragMemory alone keeps data of its own.
 */
#include "tools/mvel/model/MvKnobOptions.h"

#include <cmath>

namespace mvel
{
namespace
{
    // Both tables are indexed by option and must keep the same order: option 8 is Cb as a key and
    // -7 as a degree.
    const char* const keyNames[MvKnobOptions::numOptions] = { "C", "G", "D", "A", "E", "B", "F#", "C#", "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F" };
    const int degrees[MvKnobOptions::numOptions] = { 0, 1, 2, 3, 4, 5, 6, 7, -7, -6, -5, -4, -3, -2, -1 };

    bool isInterval (const MvState& state) { return state.getTransposingMode() == MvState::TransposingMode::Interval; }
} // namespace

std::optional<int> MvKnobOptions::optionForOffset (int dx, int dy)
{
    if (std::sqrt (static_cast<double> (dx) * dx + static_cast<double> (dy) * dy) <= 10.0)
        return std::nullopt;

    constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
    // With y growing downward atan2 increases clockwise from the right, so a quarter turn is added
    // to put zero at the top. An offset of (50, 0) becomes a quarter turn, 3.75 options, and
    // rounds to 4.
    double angle = std::fmod (std::atan2 (static_cast<double> (dy), static_cast<double> (dx)) + twoPi / 4.0, twoPi);
    // fmod keeps the sign, so points up and to the left come out negative: (-50, -50) gives -45
    // degrees, then 315, which is 13.125 options and picks 13.
    if (angle < 0.0)
        angle += twoPi;
    const double v = angle / (twoPi / numOptions);
    int r = static_cast<int> (std::round (v));
    // From 14.5 on the nearest option is the top again: (-5, -50) gives about 14.76, rounds to 15
    // and becomes 0.
    if (r == numOptions)
        r = 0;
    return ((r % numOptions) + numOptions) % numOptions;
}

std::string MvKnobOptions::keyNameOf (int index)
{
    return index >= 0 && index < numOptions ? keyNames[index] : "";
}

mv::Key MvKnobOptions::keyOf (int index, mv::Key::Type type)
{
    if (index < 0 || index >= numOptions)
        return {};
    return mv::Key::fromName (keyNames[index], type);
}

std::optional<music::Interval::Degree> MvKnobOptions::degreeOf (int index)
{
    if (index < 1 || index >= numOptions)
        return std::nullopt;
    return music::Interval::Degree (degrees[index]);
}

juce::String MvKnobOptions::labelOf (int index, MvState::TransposingMode mode, mv::Key::Type type)
{
    if (mode == MvState::TransposingMode::Interval)
    {
        const auto degree = degreeOf (index);
        return degree ? juce::String (degree->getNumber()) : juce::String (".");
    }
    return juce::String (keyNameOf (index)) + (type == mv::Key::Minor ? "m" : "");
}

void MvKnobOptions::select (MvState state, int index)
{
    auto tree = state.getTree();
    if (isInterval (state))
    {
        if (const auto degree = degreeOf (index))
        {
            music::Interval interval (*degree, music::Interval::Per);
            interval.setTypeSafe (music::Interval::Per);
            // The type alone is taken from the last pressed interval; its degree is ignored.
            if (tree.hasProperty (mv::IDs::lastPressedInterval))
                interval.setTypeSafe (
                    music::Interval::fromString (tree[mv::IDs::lastPressedInterval].toString()).getType());
            tree.setProperty (mv::IDs::selectedInterval, interval.toString(), nullptr);
        }
        else
        {
            // A missing property is how option 0 is stored: selectedIn reads it as 0 and isEnabled
            // turns the quality buttons off.
            tree.removeProperty (mv::IDs::selectedInterval, nullptr);
        }
        return;
    }
    // The type is stored with the key, but buildApplyArg sends just the name from here and takes
    // the type from knobKeyType.
    tree.setProperty (mv::IDs::selectedKey, keyOf (index, state.getKnobKeyType()).toString(), nullptr);
}

std::optional<int> MvKnobOptions::selectedIn (const MvState& state)
{
    const auto tree = state.getTree();
    if (isInterval (state))
    {
        if (! tree.hasProperty (mv::IDs::selectedInterval))
            return 0;
        const auto degree = music::Interval::fromString (tree[mv::IDs::selectedInterval].toString()).getDegree();
        // Option 0 has no degree, and an empty optional equals no degree, so it cannot match here.
        for (int i = 0; i < numOptions; ++i)
            if (degreeOf (i) == degree)
                return i;
        return std::nullopt;
    }
    // A missing selectedKey reads as empty text, which becomes C major and so option 0.
    const auto name = mv::Key::fromString (tree[mv::IDs::selectedKey].toString()).getName();
    for (int i = 0; i < numOptions; ++i)
        if (keyNames[i] == name)
            return i;
    return std::nullopt;
}

bool MvKnobOptions::isSourceKey (const MvState& state, int index)
{
    const auto tree = state.getTree();
    return ! isInterval (state) && tree.hasProperty (mv::IDs::sourceKey) && index >= 0 && index < numOptions
           && mv::Key::fromString (tree[mv::IDs::sourceKey].toString()).getName() == keyNames[index];
}

bool MvDragMemory::onDrag (int index)
{
    // Compared before previous is overwritten. Drags at 4, 4, 5 return false, false, true.
    const bool changed = dragged && index != previous;
    previous = index;
    dragged = true;
    return changed;
}

bool MvQualityButtons::isEnabled (const MvState& state, music::Interval::Type quality)
{
    const auto tree = state.getTree();
    if (! isInterval (state) || ! tree.hasProperty (mv::IDs::selectedInterval))
        return false;
    const bool perfect = music::Interval::fromString (tree[mv::IDs::selectedInterval].toString()).getDegree().isPerfectBased();
    switch (quality)
    {
        case music::Interval::Per:
            return perfect;
        case music::Interval::Maj:
        case music::Interval::Min:
            return ! perfect;
        case music::Interval::Aug:
        case music::Interval::Dim:
            return true;
        case music::Interval::Und:
            break;
    }
    return false;
}

bool MvQualityButtons::isPressed (const MvState& state, music::Interval::Type quality)
{
    // Checking isEnabled first means the interval is parsed only when there is one, and nothing
    // shows pressed in Key mode.
    return isEnabled (state, quality)
           && music::Interval::fromString (state.getTree()[mv::IDs::selectedInterval].toString()).getType() == quality;
}

void MvQualityButtons::press (MvState state, music::Interval::Type quality)
{
    auto tree = state.getTree();
    if (! tree.hasProperty (mv::IDs::selectedInterval))
        return;
    auto interval = music::Interval::fromString (tree[mv::IDs::selectedInterval].toString());
    interval.setTypeSafe (quality);
    tree.setProperty (mv::IDs::selectedInterval, interval.toString(), nullptr);
    // This copy outlives the selection, which option 0 and a new open payload remove.
    tree.setProperty (mv::IDs::lastPressedInterval, interval.toString(), nullptr);
}
} // namespace mvel
